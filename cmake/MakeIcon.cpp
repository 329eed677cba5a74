// Makes a Windows icon file (.ico) of PNG images, as Windows reads them
// since Vista: the icon directory, an entry for each image, then each
// PNG's own bytes. One image of each size, smallest first, so that the
// Start menu, the list of installed programs and a scaled display each
// take the one drawn for them.
//   zort-make-icon OUTPUT.ico IMAGE.png...
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

void PutU16(std::vector<unsigned char>& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

std::uint32_t BigEndian32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

struct Image {
    std::vector<unsigned char> png;
    std::uint32_t width = 0, height = 0;
};

// A PNG's bytes and its size from its IHDR chunk; false, said, when it is
// no PNG or no icon's size.
bool Read(const char* path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    image.png.assign(std::istreambuf_iterator<char>(in), {});
    constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (image.png.size() < 24 ||
        !std::equal(std::begin(kSignature), std::end(kSignature), image.png.begin())) {
        std::cerr << "zort-make-icon: " << path << ": not a PNG image\n";
        return false;
    }
    image.width = BigEndian32(image.png, 16);
    image.height = BigEndian32(image.png, 20);
    if (image.width == 0 || image.height == 0 || image.width > 256 || image.height > 256) {
        std::cerr << "zort-make-icon: " << path << ": an icon is 1 to 256 pixels a side\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: zort-make-icon OUTPUT.ico IMAGE.png...\n";
        return 2;
    }
    std::vector<Image> images(static_cast<std::size_t>(argc - 2));
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!Read(argv[i + 2], images[i]))
            return 1;
    }
    std::vector<unsigned char> icon;
    PutU16(icon, 0); // reserved
    PutU16(icon, 1); // an icon
    PutU16(icon, static_cast<std::uint32_t>(images.size()));
    std::uint32_t at = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (const Image& image : images) {
        icon.push_back(static_cast<unsigned char>(image.width % 256)); // 256 is written as 0
        icon.push_back(static_cast<unsigned char>(image.height % 256));
        icon.push_back(0); // no palette
        icon.push_back(0); // reserved
        PutU16(icon, 1);   // colour planes
        PutU16(icon, 32);  // bits a pixel
        PutU32(icon, static_cast<std::uint32_t>(image.png.size()));
        PutU32(icon, at); // where the image starts
        at += static_cast<std::uint32_t>(image.png.size());
    }
    for (const Image& image : images)
        icon.insert(icon.end(), image.png.begin(), image.png.end());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(icon.data()),
              static_cast<std::streamsize>(icon.size()));
    if (!out) {
        std::cerr << "zort-make-icon: " << argv[1] << ": cannot write\n";
        return 1;
    }
    return 0;
}
