#pragma once

#include "ExceptionText.h"

#include "Kalvio/FullFrame.h"
#include "Kalvio/PackedFrame.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace ycbcrtest
{

using vnttest::messageOf;

using ByteList = std::vector<std::uint8_t>;
// The channel values of one pixel in the format's own channel order.
using Pixel = std::vector<double>;

double const NaN = std::numeric_limits<double>::quiet_NaN();
double const Inf = std::numeric_limits<double>::infinity();

// A full frame of rows x cols pixels, given row after row.
std::unique_ptr<Vantrel::FullFrame> fullFrame(Vantrel::FrameFormat const& format, int rows, int cols,
                                              std::vector<Pixel> const& pixels);

// A packed frame of rows x cols pixels over a copy of the bytes.
std::unique_ptr<Vantrel::PackedFrame> packedFrame(Vantrel::FrameFormat const& format, int rows, int cols,
                                                  ByteList const& bytes);

// The bytes of a matrix, row after row, without padding.
ByteList bytesOf(cv::Mat const& image);

// The pixels of a full matrix, row after row.
std::vector<Pixel> pixelsOf(cv::Mat const& image);

// Expects a full frame to hold exactly these pixels, bit for bit: compared
// as values (readable) and as bytes (which tell -0 from +0).
void expectPixels(Vantrel::ImageFrame const& frame, std::vector<Pixel> const& expected);

// Rows of items (pixels or bytes), each row repeated times side by side.
template <typename Item>
std::vector<Item> repeatedAcross(std::vector<Item> const& items, int rows, int times)
{
    std::vector<Item> result;
    std::size_t const rowLength = items.size() / static_cast<std::size_t>(rows);
    for (std::size_t first = 0; first < items.size(); first += rowLength)
    {
        for (int copy = 0; copy < times; ++copy)
        {
            result.insert(result.end(), items.begin() + static_cast<std::ptrdiff_t>(first),
                          items.begin() + static_cast<std::ptrdiff_t>(first + rowLength));
        }
    }
    return result;
}

// A plain reading of the codec rules, one pixel at a time: channel
// positions come from the full format's channel-format name, full scales
// from its channel type, the layout from the packed format's name.
ByteList referenceEncode(cv::Mat const& source, Vantrel::FrameFormat const& sourceFormat,
                      Vantrel::FrameFormat const& destination);
std::vector<Pixel> referenceDecode(ByteList const& packed, int rows, int cols, Vantrel::FrameFormat const& source,
                                   Vantrel::FrameFormat const& destination);

} // namespace ycbcrtest
