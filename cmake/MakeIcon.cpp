// Makes a Windows icon file (.ico) of one PNG image, as Windows reads them
// since Vista: the icon directory, then the PNG's own bytes.
//   zort-make-icon ARTWORK.png OUTPUT.ico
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

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zort-make-icon ARTWORK.png OUTPUT.ico\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> png{std::istreambuf_iterator<char>(in), {}};
    // The signature, then the IHDR chunk with the width and the height.
    constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin())) {
        std::cerr << "zort-make-icon: " << argv[1] << ": not a PNG image\n";
        return 1;
    }
    const std::uint32_t width = BigEndian32(png, 16);
    const std::uint32_t height = BigEndian32(png, 20);
    if (width == 0 || height == 0 || width > 256 || height > 256) {
        std::cerr << "zort-make-icon: " << argv[1] << ": an icon is 1 to 256 pixels a side\n";
        return 1;
    }
    std::vector<unsigned char> icon;
    PutU16(icon, 0);                                         // reserved
    PutU16(icon, 1);                                         // an icon
    PutU16(icon, 1);                                         // one image
    icon.push_back(static_cast<unsigned char>(width % 256)); // 256 is written as 0
    icon.push_back(static_cast<unsigned char>(height % 256));
    icon.push_back(0); // no palette
    icon.push_back(0); // reserved
    PutU16(icon, 1);   // colour planes
    PutU16(icon, 32);  // bits a pixel
    PutU32(icon, static_cast<std::uint32_t>(png.size()));
    PutU32(icon, 6 + 16); // where the image starts
    icon.insert(icon.end(), png.begin(), png.end());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(icon.data()),
              static_cast<std::streamsize>(icon.size()));
    if (!out) {
        std::cerr << "zort-make-icon: " << argv[2] << ": cannot write\n";
        return 1;
    }
    return 0;
}
