#pragma once

#include "ExceptionText.h"

#include "Kalvio/FullFrame.h"
#include "Kalvio/IFrameFilter.h"
#include "Kalvio/IFrame.h"
#include "Kalvio/ITextureFrame.h"

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PipelineTest
{

using vnttest::messageOf;

// A full frame of rows x cols pixels, every pixel holding the given channel values.
std::unique_ptr<Vantrel::FullFrame> uniformFrame(Vantrel::FrameFormat const& format, int rows, int cols,
                                                 std::vector<double> const& pixel);

// The channel values of one pixel, as doubles.
std::vector<double> pixelAt(cv::Mat const& image, int row, int col);

// The class name of a pipeline filter ("ConvertBitDepth", ...), or "unknown".
std::string filterKind(IFrameFilter const& filter);

// The filter kinds of a list of filters, joined by " + ".
std::string chainOf(std::vector<IFrameFilter*> const& filters);

// A frame that is neither an image nor a texture frame.
class PlainFrame : public Vantrel::IFrame
{
public:
    explicit PlainFrame(Vantrel::FrameFormat format) : m_format(std::move(format)) {}
    Vantrel::FrameFormat format() const override { return m_format; }
    int rows() const override { return 1; }
    int cols() const override { return 1; }

    int conversions = 0;

private:
    Vantrel::FrameFormat m_format;
};

// A texture frame without a texture: enough to be routed as one.
class FakeTextureFrame : public Vantrel::ITextureFrame
{
public:
    explicit FakeTextureFrame(Vantrel::FrameFormat format) : m_format(std::move(format)) {}
    Vantrel::FrameFormat format() const override { return m_format; }
    int rows() const override { return 4; }
    int cols() const override { return 4; }
    Vantrel::ogl::Texture2D const& texture() const override;
    OpenGlType const& openGlType() const override;

private:
    Vantrel::FrameFormat m_format;
};

} // namespace PipelineTest
