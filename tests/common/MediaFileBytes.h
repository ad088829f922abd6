#pragma once

#include <cstdint>
#include <vector>

namespace vnttest
{

// A media file laid out by hand, byte for byte as the format describes it:
// the media header (its 20-byte extension from major version 2 on), the frame
// header with its own size, then the pixel bytes as given. Tests build their
// expectations and hostile files from this, never from the writer's code.
inline std::vector<std::uint8_t> mediaFileBytes(std::uint32_t code, unsigned width, unsigned height,
                                                unsigned frameWidth, unsigned frameHeight,
                                                std::vector<std::uint8_t> const& pixels, char const* magic = "9vn ",
                                                unsigned majorVersion = 1)
{
    std::vector<std::uint8_t> file(magic, magic + 4);
    auto put = [&file](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
        {
            file.push_back(static_cast<std::uint8_t>(value >> (8 * i) & 0xFF));
        }
    };
    put(1, 1);  // frame count
    put(1, 1);  // target frame count
    put(majorVersion, 1);
    put(0, 1);  // minor version
    put(code, 4);
    put(width, 2);
    put(0, 2);
    put(height, 2);
    put(0, 2);
    if (majorVersion > 1)
    {
        put(0, 4);
        file.resize(file.size() + 16, 0);
    }
    put(frameWidth, 2);
    put(1, 2);  // flags
    put(frameHeight, 2);
    put(0, 2);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

} // namespace vnttest
