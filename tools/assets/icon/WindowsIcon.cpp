#include "tools/assets/icon/WindowsIcon.h"

#include "tools/assets/icon/Icon.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Morvu::assets {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF), put16(out, v >> 16);
}

// One image: a 40-byte bitmap header whose height counts the colour rows and
// the mask rows, the BGRA rows bottom first, then the 1-bit mask (1 =
// transparent) with rows padded to four bytes.
std::vector<uint8_t> iconImage(int size)
{
    const IconPicture icon = paintIcon(size);
    const uint32_t maskRow = (uint32_t(size) + 31) / 32 * 4;
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, uint32_t(size));
    put32(out, 2 * uint32_t(size));
    put16(out, 1);  // planes
    put16(out, 32); // bits a pixel
    put32(out, 0);  // uncompressed
    put32(out, uint32_t(size) * uint32_t(size) * 4 + maskRow * uint32_t(size));
    for (int i = 0; i < 4; ++i)
        put32(out, 0); // resolution and palette: unused
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const Rgb& c = icon.colour.at(x, y);
            out.insert(out.end(), {toByte(c.b), toByte(c.g), toByte(c.r), toByte(icon.alpha.at(x, y))});
        }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < size; ++x)
            if (toByte(icon.alpha.at(x, y)) == 0)
                row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

} // namespace

std::vector<uint8_t> windowsIconBytes()
{
    constexpr uint32_t Count = std::size(WindowsIconSizes);
    std::vector<uint8_t> directory, images;
    put16(directory, 0);
    put16(directory, 1); // an icon, not a cursor
    put16(directory, Count);
    for (const int size : WindowsIconSizes) {
        const std::vector<uint8_t> image = iconImage(size);
        directory.push_back(uint8_t(size)); // 256 is written as 0
        directory.push_back(uint8_t(size));
        directory.push_back(0); // no palette
        directory.push_back(0);
        put16(directory, 1);
        put16(directory, 32);
        put32(directory, uint32_t(image.size()));
        put32(directory, 6 + 16 * Count + uint32_t(images.size()));
        images.insert(images.end(), image.begin(), image.end());
    }
    directory.insert(directory.end(), images.begin(), images.end());
    return directory;
}

void writeWindowsIcon(const std::filesystem::path& path)
{
    const std::vector<uint8_t> bytes = windowsIconBytes();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace Morvu::assets
