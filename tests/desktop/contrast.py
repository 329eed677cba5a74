#!/usr/bin/python3
"""The contrast of texts in a screenshot, as WCAG 2 defines it.

    contrast.py IMAGE.ppm NAME:X,Y,W,H...

For each region: the background is its most common colour, the text the
colour that stands out most from it. Prints each region's ratio; exit 1
when one is below 4.5:1 (or holds no text at all).
"""
import collections
import sys

MINIMUM = 4.5


def read_ppm(path):
    with open(path, "rb") as image:
        data = image.read()
    fields = []
    at = 0
    while len(fields) < 4:  # magic, width, height, maximum
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit(f"{path}: not an 8-bit binary PPM image")
    return int(fields[1]), int(fields[2]), data[at + 1:]


def linear(channel):
    c = channel / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb):
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


def main():
    width, height, pixels = read_ppm(sys.argv[1])
    failed = False
    for region in sys.argv[2:]:
        name, box = region.split(":")
        x, y, w, h = (int(v) for v in box.split(","))
        colours = collections.Counter()
        for row in range(y, min(y + h, height)):
            for column in range(x, min(x + w, width)):
                at = 3 * (row * width + column)
                colours[tuple(pixels[at:at + 3])] += 1
        background = colours.most_common(1)[0][0]
        text = max(colours, key=lambda colour: contrast(colour, background))
        ratio = contrast(text, background)
        print(f"{name}: text #{bytes(text).hex()} on #{bytes(background).hex()}: {ratio:.2f}:1")
        failed = failed or ratio < MINIMUM
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
