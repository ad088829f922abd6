/*
 * Builds full frames from plain sample vectors and packed frames from plain bytes, and reads
 * images back as samples or raw bytes. It also restates each packing layout independently. placeOf
 * maps every component bit to a byte and bit of an element, expectedElement and componentsOf pack
 * and unpack through it bit by bit, and expectedComponent and expectedSample give the value
 * conversions in exact integer arithmetic. layoutOf reads a packed format's name, and
 * componentBits, pixelsPerElement and bytesPerElement size the elements of that layout.
 */
#include "PackingTestSupport.h"


#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace PackingTest
{
namespace
{

// Writes samples in storage order, row after row, casting each to Sample. Taking ptr per row skips
// any padding between rows. samples.at throws if the vector runs short, but fullFrame checks the
// count first.
template <typename Sample>
void store(cv::Mat& image, SampleVector const& samples)
{
    std::size_t next = 0;
    for (int row = 0; row < image.rows; ++row)
    {
        Sample* out = image.ptr<Sample>(row);
        for (int i = 0; i < image.cols * image.channels(); ++i)
        {
            out[i] = static_cast<Sample>(samples.at(next++));
        }
    }
}

// Appends each row's cols × channels samples after whatever samples already holds, leaving out any
// row padding.
template <typename Sample>
void load(cv::Mat const& image, SampleVector& samples)
{
    for (int row = 0; row < image.rows; ++row)
    {
        Sample const* in = image.ptr<Sample>(row);
        samples.insert(samples.end(), in, in + image.cols * image.channels());
    }
}

// Where bit j of component k lies in an element: in a DPX-filled word, in a
// 72-bit little-endian number, or in a bit stream.
struct BitPlace
{
    int byte;
    int bit; // 0 is the least significant
};

BitPlace placeOf(Layout layout, int k, int j)
{
    switch (layout)
    {
    case Layout::DpxFilled:
    {
        // A DPX-filled word is stored little-endian, so bit n of the word sits in byte n/8. For
        // example, k=0, j=0 gives n=22, which is byte 2, bit 6. Bits 0 and 1 are never placed.
        int const n = 22 - 10 * k + j; // c0 in bits 31..22, c1 in 21..12, c2 in 11..2
        return {n / 8, n % 8};
    }
    case Layout::DpxPacked:
    {
        // Components follow one another from the least significant bit of a 72-bit little-endian
        // number. For example, k=1, j=0 gives n=12, which is byte 1, bit 4.
        int const n = 12 * k + j;
        return {n / 8, n % 8};
    }
    case Layout::Smpte2110:
    {
        // For example, k=0, j=11 is position 0, which is byte 0, bit 7. k=1, j=0 is position 23,
        // which is byte 2, bit 0.
        int const position = 12 * k + (11 - j); // from the stream's start, most significant bit first
        return {position / 8, 7 - position % 8};
    }
    }
    // Reached only for a layout value outside the three enumerators.
    throw std::invalid_argument("unknown layout");
}

} // namespace

std::unique_ptr<Vantrel::FullFrame> fullFrame(Vantrel::FrameFormat const& format, int rows, int cols,
                                              SampleVector const& samples)
{
    auto frame = Vantrel::FullFrame::create(format, rows, cols);
    cv::Mat image = frame->image();
    // The count must equal pixels × channels; one row of two pixels in a four-channel format needs
    // 8 samples.
    if (samples.size() != image.total() * static_cast<std::size_t>(image.channels()))
    {
        throw std::invalid_argument("wrong sample count for " + Vantrel::FrameFormat::toString(format));
    }
    // Only 8-bit unsigned, 16-bit unsigned and 32-bit float images are filled; any other depth
    // throws.
    switch (image.depth())
    {
    case CV_8U: store<std::uint8_t>(image, samples); break;
    case CV_16U: store<std::uint16_t>(image, samples); break;
    case CV_32F: store<float>(image, samples); break;
    default: throw std::invalid_argument("no samples of this depth");
    }
    return frame;
}

std::unique_ptr<Vantrel::PackedFrame> packedFrame(Vantrel::FrameFormat const& format, int rows, int cols,
                                                  ByteVector const& bytes)
{
    return std::make_unique<Vantrel::PackedFrame>(format, rows, cols, bytes);
}

SampleVector samplesOf(cv::Mat const& image)
{
    SampleVector samples;
    switch (image.depth())
    {
    case CV_8U: load<std::uint8_t>(image, samples); break;
    case CV_16U: load<std::uint16_t>(image, samples); break;
    case CV_32F: load<float>(image, samples); break;
    default: throw std::invalid_argument("no samples of this depth");
    }
    return samples;
}

ByteVector bytesOf(cv::Mat const& image)
{
    ByteVector bytes;
    for (int row = 0; row < image.rows; ++row)
    {
        unsigned char const* in = image.ptr<unsigned char>(row);
        // elemSize counts the bytes of a whole pixel, all channels included, so each row
        // contributes its raw bytes without padding.
        bytes.insert(bytes.end(), in, in + image.cols * image.elemSize());
    }
    return bytes;
}

ByteVector littleEndian(std::uint32_t word)
{
    return {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
            static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
}

std::string nameOf(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination)
{
    return Vantrel::FrameFormat::toString(source) + " -> " + Vantrel::FrameFormat::toString(destination);
}

Layout layoutOf(Vantrel::FrameFormat const& packed)
{
    // Drops the three order letters (RGB or BGR) and matches the rest; substr throws if the name
    // is shorter than three characters.
    std::string const layout = packed.channelFormat.substr(3);
    if (layout == "-DPX-FILLED") return Layout::DpxFilled;
    if (layout == "-DPX-PACKED") return Layout::DpxPacked;
    if (layout == "-SMPTE-2110") return Layout::Smpte2110;
    throw std::invalid_argument("not a packed RGB layout: " + packed.channelFormat);
}

int componentBits(Layout layout)
{
    return layout == Layout::DpxFilled ? 10 : 12;
}

int pixelsPerElement(Layout layout)
{
    return layout == Layout::DpxFilled ? 1 : 2;
}

int bytesPerElement(Layout layout)
{
    return layout == Layout::DpxFilled ? 4 : 9;
}

double channelMaximum(Vantrel::ChannelType type)
{
    switch (type)
    {
    case Vantrel::ChannelType::U8: return 255;
    case Vantrel::ChannelType::U10: return 1023;
    case Vantrel::ChannelType::U12: return 4095;
    // U15plus1 tops out at 32768, one above a 15-bit maximum.
    case Vantrel::ChannelType::U15plus1: return 32768;
    case Vantrel::ChannelType::U16: return 65535;
    case Vantrel::ChannelType::F32: return 1;
    }
    throw std::invalid_argument("unknown channel type");
}

std::array<int, 3> positionsInFullPixel(Vantrel::FrameFormat const& full, Vantrel::FrameFormat const& packed)
{
    std::array<int, 3> positions{};
    for (int k = 0; k < 3; ++k)
    {
        // For example, packed BGR against full RGBA gives {2, 1, 0}.
        positions[k] = static_cast<int>(full.channelFormat.find(packed.channelFormat[k]));
    }
    return positions;
}

unsigned expectedComponent(double sample, Vantrel::ChannelType type, int bits)
{
    // For example, 10 bits give 1023.
    std::uint64_t const pMax = (1u << bits) - 1;
    if (type == Vantrel::ChannelType::F32)
    {
        // Float samples are scaled to pMax. NaN and non-positive values give 0, values at or above
        // pMax clamp, and the rest round half up, so 0.5 at 10 bits gives 511.5 and then 512.
        double const x = sample * static_cast<double>(pMax);
        if (std::isnan(x) || x <= 0)
        {
            return 0;
        }
        return x >= static_cast<double>(pMax) ? pMax : static_cast<unsigned>(std::floor(x + 0.5));
    }
    auto const v = static_cast<std::uint64_t>(sample);
    auto const inMax = static_cast<std::uint64_t>(channelMaximum(type));
    // With equal ranges, such as U10 into 10 bits, the value is only reduced modulo pMax+1.
    if (inMax == pMax)
    {
        return static_cast<unsigned>(v % (pMax + 1)); // only the low bits have room
    }
    // Values at or above inMax saturate. Below it, U8 128 into 10 bits gives
    // (2·128·1023+255)/(2·255) = 262143/510 = 514.
    if (v >= inMax)
    {
        return static_cast<unsigned>(pMax);
    }
    // v * pMax / inMax to the nearest integer, a half rounded up.
    return static_cast<unsigned>((2 * v * pMax + inMax) / (2 * inMax));
}

ByteVector expectedElement(Layout layout, std::vector<unsigned> const& components)
{
    // The element starts zeroed, so only set bits are ORed in; the two low DPX-filled bits stay 0.
    // Three components fill one pixel and six fill two.
    ByteVector element(static_cast<std::size_t>(bytesPerElement(layout)), 0);
    for (int k = 0; k < static_cast<int>(components.size()); ++k)
    {
        for (int j = 0; j < componentBits(layout); ++j)
        {
            if (components[static_cast<std::size_t>(k)] >> j & 1u)
            {
                BitPlace const place = placeOf(layout, k, j);
                element[static_cast<std::size_t>(place.byte)] |= static_cast<unsigned char>(1u << place.bit);
            }
        }
    }
    return element;
}

std::vector<unsigned> componentsOf(Layout layout, unsigned char const* element)
{
    // Always reads 3 × pixelsPerElement components, so element must hold bytesPerElement bytes.
    std::vector<unsigned> components(static_cast<std::size_t>(3 * pixelsPerElement(layout)), 0);
    for (int k = 0; k < static_cast<int>(components.size()); ++k)
    {
        for (int j = 0; j < componentBits(layout); ++j)
        {
            BitPlace const place = placeOf(layout, k, j);
            components[static_cast<std::size_t>(k)] |= (element[place.byte] >> place.bit & 1u) << j;
        }
    }
    return components;
}

double expectedSample(unsigned component, int bits, Vantrel::ChannelType type)
{
    // For example, 12 bits give 4095.
    std::uint64_t const lMax = (1u << bits) - 1;
    if (type == Vantrel::ChannelType::U8)
    {
        // For example, a 12-bit 0x0F8 shifted right by 4 gives 15.
        return component >> (bits - 8); // the top eight bits, not rounded
    }
    if (type == Vantrel::ChannelType::F32)
    {
        // Rounded to float precision to match what a float image stores.
        return static_cast<float>(component / static_cast<double>(lMax));
    }
    // For example, 10-bit 512 into U16 gives (2·512·65535+1023)/2046 = 32800.
    auto const outMax = static_cast<std::uint64_t>(channelMaximum(type));
    // component * outMax / lMax to the nearest integer; lMax is odd, so there is no half.
    return static_cast<double>((2 * component * outMax + lMax) / (2 * lMax));
}

} // namespace PackingTest
