/*
 * Builds and reads test frames backed by OpenCV, and holds a per-pixel reference encoder and
 * decoder for the four packed YCbCr layouts. fullFrame, pixelsOf and bytesOf move Pixel values and
 * raw bytes in and out of frames through sampleAt and setSample, which handle 8-bit, 16-bit and
 * float samples. referenceEncode normalises each source channel to 0..1, converts it with yccAt
 * and quantises it with code, writing the same byte orders the encoder tests spell out by hand.
 * referenceDecode unpacks each layout and, through decodedPixel, builds pixels in a destination
 * format's channel order and range.
 */
#include "YCbCrTestSupport.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace ycbcrtest
{
namespace
{

// Reads one sample from an interleaved image as a double: within a row, channel c of column col
// sits at col * channels + c, so column 2, channel 1 of a 3-channel image is element 7. Depths
// other than 8-bit unsigned, 16-bit unsigned and 32-bit float throw.
double sampleAt(cv::Mat const& image, int row, int col, int channel)
{
    int const i = col * image.channels() + channel;
    switch (image.depth())
    {
    case CV_8U:
        return image.ptr<std::uint8_t>(row)[i];
    case CV_16U:
        return image.ptr<std::uint16_t>(row)[i];
    case CV_32F:
        return image.ptr<float>(row)[i];
    default:
        throw std::logic_error("unexpected depth");
    }
}

// Writes by plain cast, so integer values must already be within the depth's range, and any
// fractional part is dropped.
void setSample(cv::Mat& image, int row, int col, int channel, double value)
{
    int const i = col * image.channels() + channel;
    switch (image.depth())
    {
    case CV_8U:
        image.ptr<std::uint8_t>(row)[i] = static_cast<std::uint8_t>(value);
        break;
    case CV_16U:
        image.ptr<std::uint16_t>(row)[i] = static_cast<std::uint16_t>(value);
        break;
    case CV_32F:
        image.ptr<float>(row)[i] = static_cast<float>(value);
        break;
    default:
        throw std::logic_error("unexpected depth");
    }
}

// The integer that stands for 1.0 in each channel type; float samples are already on a 0..1 scale.
double fullScale(Vantrel::ChannelType type)
{
    switch (type)
    {
    case Vantrel::ChannelType::U8:
        return 255;
    case Vantrel::ChannelType::U10:
        return 1023;
    case Vantrel::ChannelType::U12:
        return 4095;
    case Vantrel::ChannelType::U15plus1:
        return 32768;
    case Vantrel::ChannelType::U16:
        return 65535;
    case Vantrel::ChannelType::F32:
        return 1;
    }
    // Reached only for a value outside the listed enumerators.
    throw std::logic_error("unexpected channel type");
}

// Where a channel letter ('B', 'G', 'R', 'A') sits in "BGRA", "ARGB", ...; -1 when absent.
int positionOf(Vantrel::FrameFormat const& format, char letter)
{
    // channelFormat is searched as text, so this works for any order string; a format without
    // alpha gives -1 for 'A'.
    std::size_t const found = format.channelFormat.find(letter);
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

// One source sample in 0..1: floats clamped (NaN kept), integers divided by
// their full scale, at most 1.
double normalised(cv::Mat const& image, Vantrel::FrameFormat const& format, int row, int col, char letter)
{
    double const x = sampleAt(image, row, col, positionOf(format, letter));
    if (format.channelType == Vantrel::ChannelType::F32)
    {
        // Both comparisons are false for NaN, so NaN passes through and later becomes code 0;
        // infinities clamp like any other out-of-range float.
        return x < 0 ? 0.0 : x > 1 ? 1.0 : x;
    }
    // Integer samples are never negative, so only the top needs a cap: a U15plus1 sample of 40000
    // gives 40000 / 32768, which is capped to 1.
    return std::min(x / fullScale(format.channelType), 1.0);
}

struct Ycc
{
    double y, cb, cr;
};

// The additions are grouped explicitly so the rounding order is fixed; for greys, Cb and Cr sit at
// 0.5, where one rounding step can move the 8-bit code from 128 to 127.
Ycc yccAt(cv::Mat const& image, Vantrel::FrameFormat const& format, int row, int col)
{
    double const b = normalised(image, format, row, col, 'B');
    double const g = normalised(image, format, row, col, 'G');
    double const r = normalised(image, format, row, col, 'R');
    return {(0.299 * r + 0.587 * g) + 0.114 * b, ((0.5 * b - 0.168736 * r) - 0.331264 * g) + 0.5,
            ((0.5 * r - 0.418688 * g) - 0.081312 * b) + 0.5};
}

// Rounds half up: 0.5 at 255 gives trunc(128.0) = 128, and 0.299 at 255 gives trunc(76.745) = 76.
// NaN gives 0 instead of reaching the cast.
std::uint32_t code(double v, int max)
{
    return std::isnan(v) ? 0u : static_cast<std::uint32_t>(std::trunc(v * max + 0.5));
}

// Little-endian, lowest byte first, so 0x803FFFFF is appended as FF FF 3F 80.
void appendWord(ByteList& bytes, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
}

std::uint32_t wordAt(ByteList const& bytes, std::size_t at)
{
    // Reads four bytes back, low byte first. The last byte is widened to 32 bits before the shift
    // by 24, because shifting the int it would otherwise be promoted to could overflow for bytes
    // of 0x80 and above.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// A decoded pixel in the destination's channel order; alpha NaN: not in the
// data, so full scale.
Pixel decodedPixel(double y, double cb, double cr, double alpha, Vantrel::FrameFormat const& destination)
{
    // Inverse full-range equations, with Cb and Cr taken back from their offset of 0.5.
    double const b = 1.772 * (cb - 0.5) + y;
    double const g = (y - 0.34414 * (cb - 0.5)) - 0.71414 * (cr - 0.5);
    double const r = 1.402 * (cr - 0.5) + y;
    double const max = fullScale(destination.channelType);
    // Float destinations clamp to 0..1 and round to float precision; integer ones scale, clamp to
    // 0..max and round half up, so 0.5 in U8 gives trunc(127.5 + 0.5) = 128.
    auto const quantised = [&](double v) -> double
    {
        if (destination.channelType == Vantrel::ChannelType::F32)
        {
            return v < 0 ? 0.0 : v > 1 ? 1.0 : static_cast<float>(v);
        }
        double const x = v * max;
        return x < 0 ? 0.0 : x > max ? max : std::trunc(x + 0.5);
    };
    // Sized by the number of channel letters, so three for BGR and four when the format has A.
    Pixel pixel(destination.channelFormat.size());
    pixel[positionOf(destination, 'B')] = quantised(b);
    pixel[positionOf(destination, 'G')] = quantised(g);
    pixel[positionOf(destination, 'R')] = quantised(r);
    if (positionOf(destination, 'A') >= 0)
    {
        pixel[positionOf(destination, 'A')] = std::isnan(alpha) ? max : quantised(alpha);
    }
    return pixel;
}

} // namespace

// Pixels are read row after row, as pixels[row * cols + col]. at() throws if the list or a Pixel
// is shorter than the frame needs, and any values beyond the image's channel count are ignored.
std::unique_ptr<Vantrel::FullFrame> fullFrame(Vantrel::FrameFormat const& format, int rows, int cols,
                                              std::vector<Pixel> const& pixels)
{
    auto frame = Vantrel::FullFrame::create(format, rows, cols);
    cv::Mat image = frame->image();
    for (int row = 0; row < rows; ++row)
    {
        for (int col = 0; col < cols; ++col)
        {
            Pixel const& pixel = pixels.at(static_cast<std::size_t>(row * cols + col));
            for (int channel = 0; channel < image.channels(); ++channel)
            {
                setSample(image, row, col, channel, pixel.at(static_cast<std::size_t>(channel)));
            }
        }
    }
    return frame;
}

std::unique_ptr<Vantrel::PackedFrame> packedFrame(Vantrel::FrameFormat const& format, int rows, int cols,
                                                  ByteList const& bytes)
{
    return std::make_unique<Vantrel::PackedFrame>(format, rows, cols,
                                                  std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

ByteList bytesOf(cv::Mat const& image)
{
    ByteList bytes;
    // Only cols * elemSize bytes of each row are copied, which leaves out any padding the Mat's
    // step adds between rows, so results compare by pixel content alone.
    std::size_t const rowBytes = image.cols * image.elemSize();
    for (int row = 0; row < image.rows; ++row)
    {
        bytes.insert(bytes.end(), image.ptr(row), image.ptr(row) + rowBytes);
    }
    return bytes;
}

// Each Pixel lists its samples in the image's stored channel order.
std::vector<Pixel> pixelsOf(cv::Mat const& image)
{
    std::vector<Pixel> pixels;
    for (int row = 0; row < image.rows; ++row)
    {
        for (int col = 0; col < image.cols; ++col)
        {
            Pixel pixel;
            for (int channel = 0; channel < image.channels(); ++channel)
            {
                pixel.push_back(sampleAt(image, row, col, channel));
            }
            pixels.push_back(pixel);
        }
    }
    return pixels;
}

void expectPixels(Vantrel::ImageFrame const& frame, std::vector<Pixel> const& expected)
{
    EXPECT_EQ(pixelsOf(frame.image()), expected);
    // The byte comparison also separates values that are equal as doubles but stored differently,
    // such as -0.0 and 0.0.
    EXPECT_EQ(bytesOf(frame.image()), bytesOf(fullFrame(frame.format(), frame.rows(), frame.cols(), expected)->image()));
}

// Columns must be even, and so must rows for 9VN-420, since pixels are taken in pairs or in 2x2
// blocks.
ByteList referenceEncode(cv::Mat const& source, Vantrel::FrameFormat const& sourceFormat,
                      Vantrel::FrameFormat const& destination)
{
    ByteList bytes;
    std::string const& layout = destination.channelFormat;
    if (layout == "9VN-420")
    {
        for (int row = 0; row < source.rows; row += 2)
        {
            for (int col = 0; col < source.cols; col += 2)
            {
                Ycc const p[4] = {yccAt(source, sourceFormat, row, col), yccAt(source, sourceFormat, row, col + 1),
                                  yccAt(source, sourceFormat, row + 1, col),
                                  yccAt(source, sourceFormat, row + 1, col + 1)};
                // The four values are added in a fixed order before the quarter is taken, so the
                // mean always rounds the same way.
                bytes.push_back(static_cast<std::uint8_t>(code((((p[0].cb + p[1].cb) + p[2].cb) + p[3].cb) * 0.25, 255)));
                bytes.push_back(static_cast<std::uint8_t>(code((((p[0].cr + p[1].cr) + p[2].cr) + p[3].cr) * 0.25, 255)));
                for (Ycc const& pixel : p)
                {
                    bytes.push_back(static_cast<std::uint8_t>(code(pixel.y, 255)));
                }
            }
        }
        return bytes;
    }
    for (int row = 0; row < source.rows; ++row)
    {
        for (int col = 0; col < source.cols; col += 2)
        {
            Ycc const p0 = yccAt(source, sourceFormat, row, col);
            Ycc const p1 = yccAt(source, sourceFormat, row, col + 1);
            if (layout == "YUYV-422")
            {
                // Written as Y0, mean Cb, Y1, mean Cr.
                for (double v : {p0.y, (p0.cb + p1.cb) * 0.5, p1.y, (p0.cr + p1.cr) * 0.5})
                {
                    bytes.push_back(static_cast<std::uint8_t>(code(v, 255)));
                }
            }
            else if (layout == "9VN-422")
            {
                std::uint32_t const cb = code((p0.cb + p1.cb) * 0.5, 1023);
                std::uint32_t const y0 = code(p0.y, 1023);
                std::uint32_t const cr = code((p0.cr + p1.cr) * 0.5, 1023);
                std::uint32_t const y1 = code(p1.y, 1023);
                // The high eight bits of each code come first, then one byte of all four low-bit
                // pairs: Cb's in bits 7-6, Y0's in 5-4, Cr's in 3-2 and Y1's in 1-0.
                bytes.insert(bytes.end(), {static_cast<std::uint8_t>(cb / 4), static_cast<std::uint8_t>(y0 / 4),
                                           static_cast<std::uint8_t>(cr / 4), static_cast<std::uint8_t>(y1 / 4),
                                           static_cast<std::uint8_t>(cb % 4 * 64 + y0 % 4 * 16 + cr % 4 * 4 + y1 % 4)});
            }
            else if (layout == "9VN-4224-HYBRID")
            {
                // Alpha takes 10 bits and Y takes 12, and the chroma comes from the first pixel
                // alone, not from a mean of the pair.
                std::uint32_t const a0 = code(normalised(source, sourceFormat, row, col, 'A'), 1023);
                std::uint32_t const a1 = code(normalised(source, sourceFormat, row, col + 1, 'A'), 1023);
                appendWord(bytes, code(p0.cr, 1023) * (1u << 22) + code(p1.y, 4095) * (1u << 10) + a1);
                appendWord(bytes, a0 * (1u << 22) + code(p0.y, 4095) * (1u << 10) + code(p0.cb, 1023));
            }
            else
            {
                // Any other layout name throws instead of producing bytes.
                throw std::logic_error("no reference for " + layout);
            }
        }
    }
    return bytes;
}

// Every pixel of a pair or block shares its chroma; layouts without alpha pass NaN, so any A
// channel in the destination is set to full scale.
std::vector<Pixel> referenceDecode(ByteList const& packed, int rows, int cols, Vantrel::FrameFormat const& source,
                                   Vantrel::FrameFormat const& destination)
{
    std::vector<Pixel> pixels(static_cast<std::size_t>(rows * cols));
    // Indexes the output row after row.
    auto const at = [&](int row, int col) -> Pixel& { return pixels[static_cast<std::size_t>(row * cols + col)]; };
    std::string const& layout = source.channelFormat;
    std::size_t next = 0;
    if (layout == "9VN-420")
    {
        for (int row = 0; row < rows; row += 2)
        {
            for (int col = 0; col < cols; col += 2, next += 6)
            {
                double const cb = packed[next] / 255.0;
                double const cr = packed[next + 1] / 255.0;
                at(row, col) = decodedPixel(packed[next + 2] / 255.0, cb, cr, NaN, destination);
                at(row, col + 1) = decodedPixel(packed[next + 3] / 255.0, cb, cr, NaN, destination);
                at(row + 1, col) = decodedPixel(packed[next + 4] / 255.0, cb, cr, NaN, destination);
                at(row + 1, col + 1) = decodedPixel(packed[next + 5] / 255.0, cb, cr, NaN, destination);
            }
        }
        return pixels;
    }
    for (int row = 0; row < rows; ++row)
    {
        for (int col = 0; col < cols; col += 2)
        {
            if (layout == "YUYV-422")
            {
                double const cb = packed[next + 1] / 255.0;
                double const cr = packed[next + 3] / 255.0;
                at(row, col) = decodedPixel(packed[next] / 255.0, cb, cr, NaN, destination);
                at(row, col + 1) = decodedPixel(packed[next + 2] / 255.0, cb, cr, NaN, destination);
                next += 4;
            }
            else if (layout == "9VN-422" && destination.channelType == Vantrel::ChannelType::U8)
            {
                double const cb = packed[next] / 255.0;
                double const cr = packed[next + 2] / 255.0;
                at(row, col) = decodedPixel(packed[next + 1] / 255.0, cb, cr, NaN, destination);
                at(row, col + 1) = decodedPixel(packed[next + 3] / 255.0, cb, cr, NaN, destination);
                next += 5;
            }
            else if (layout == "9VN-422")
            {
                // The fifth byte's low bits are put back: Cb from bits 7-6, Y0 from 5-4, Cr from
                // 3-2 and Y1 from 1-0, with each code being its high byte * 4 plus its two bits.
                std::uint8_t const low = packed[next + 4];
                double const cb = (packed[next] * 4 + low / 64) / 1023.0;
                double const cr = (packed[next + 2] * 4 + low / 4 % 4) / 1023.0;
                at(row, col) = decodedPixel((packed[next + 1] * 4 + low / 16 % 4) / 1023.0, cb, cr, NaN, destination);
                at(row, col + 1) = decodedPixel((packed[next + 3] * 4 + low % 4) / 1023.0, cb, cr, NaN, destination);
                next += 5;
            }
            else if (layout == "9VN-4224-HYBRID")
            {
                std::uint32_t const word0 = wordAt(packed, next);
                std::uint32_t const word1 = wordAt(packed, next + 4);
                // Unpacks the fields referenceEncode placed: Cb in word1's low 10 bits, Cr in
                // word0's top 10, each Y in bits 10 to 21 and each alpha in the remaining 10 bits.
                // Opaque white's word0 of 0x803FFFFF gives Cr 512, Y 4095 and alpha 1023.
                double const cb = word1 % 1024 / 1023.0;
                double const cr = word0 / (1u << 22) / 1023.0;
                at(row, col) = decodedPixel(word1 / 1024 % 4096 / 4095.0, cb, cr, word1 / (1u << 22) / 1023.0,
                                            destination);
                at(row, col + 1) = decodedPixel(word0 / 1024 % 4096 / 4095.0, cb, cr, word0 % 1024 / 1023.0,
                                                destination);
                next += 8;
            }
            else
            {
                throw std::logic_error("no reference for " + layout);
            }
        }
    }
    return pixels;
}

} // namespace ycbcrtest
