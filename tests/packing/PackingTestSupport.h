#pragma once

#include "ExceptionText.h"

#include "Kalvio/FullFrame.h"
#include "Kalvio/PackedFrame.h"

#include <opencv2/core/mat.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

// Frames built from plain numbers, frames read back as plain numbers, and the
// packing rules restated the way a reader of them would work them out: bit
// by bit and in exact integer arithmetic, apart from the code under test.
namespace PackingTest
{

using vnttest::messageOf;

using ByteVector = std::vector<unsigned char>;
// SampleVector of a full frame in storage order, pixel after pixel, row after row.
using SampleVector = std::vector<double>;

std::unique_ptr<Vantrel::FullFrame> fullFrame(Vantrel::FrameFormat const& format, int rows, int cols,
                                              SampleVector const& samples);
std::unique_ptr<Vantrel::PackedFrame> packedFrame(Vantrel::FrameFormat const& format, int rows, int cols,
                                                  ByteVector const& bytes);
SampleVector samplesOf(cv::Mat const& image);
ByteVector bytesOf(cv::Mat const& image);

// The four bytes of a DPX-filled word as memory and files hold them.
ByteVector littleEndian(std::uint32_t word);

std::string nameOf(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination);

enum class Layout
{
    DpxFilled,  // one 32-bit word per pixel
    DpxPacked,  // nine bytes per two pixels, filled from the least significant bit
    Smpte2110,  // nine bytes per two pixels, a bit stream from the most significant bit
};

Layout layoutOf(Vantrel::FrameFormat const& packed);
int componentBits(Layout layout);
int pixelsPerElement(Layout layout);
int bytesPerElement(Layout layout);

// 255, 1023, 4095, 32768, 65535, or 1 for float.
double channelMaximum(Vantrel::ChannelType type);

// Where the packed format's first, second and third component sit in a
// pixel of the full format: the positions of the packed format's first three
// letters (R, G, B or B, G, R) in the full format's channel names.
std::array<int, 3> positionsInFullPixel(Vantrel::FrameFormat const& full, Vantrel::FrameFormat const& packed);

// The component a sample of the given channel type packs to, for a layout
// whose largest component is 2^bits - 1.
unsigned expectedComponent(double sample, Vantrel::ChannelType type, int bits);

// The element a layout makes of one or two pixels' components (3 or 6), and
// the components it holds, bit by bit from the layout's description.
ByteVector expectedElement(Layout layout, std::vector<unsigned> const& components);
std::vector<unsigned> componentsOf(Layout layout, unsigned char const* element);

// The sample a component of the given bits unpacks to in a channel of the
// given type.
double expectedSample(unsigned component, int bits, Vantrel::ChannelType type);

} // namespace PackingTest
