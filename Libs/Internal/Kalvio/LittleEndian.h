#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace Kalvio
{

// Integers of the media file, written and read byte by byte, least
// significant first, whatever the host's own byte order.
struct LittleEndian
{
    template <typename Unsigned>
    static void write(std::ostream& out, Unsigned value)
    {
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        {
            out.put(static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xFF));
        }
    }

    static void writeZeros(std::ostream& out, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            out.put('\0');
        }
    }

    template <typename Unsigned>
    static Unsigned read(unsigned char const* bytes)
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        {
            value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
        }
        return static_cast<Unsigned>(value);
    }
};

} // namespace Kalvio
