#pragma once

#include "Kalvio/IFrame.h"

#include <opencv2/core/mat.hpp>

#include <memory>

class RawFrameData;

namespace Vantrel
{

// A frame whose pixels lie in host memory, in a cv::Mat.
class IImageFrame : public IFrame
{
public:
    virtual cv::Mat const& image() const = 0;
    virtual RawFrameData const& rawFrameData() const = 0;
    virtual bool containsRawFrameData() const = 0;
    virtual int openCvType() const = 0;
    // A deep copy in the same class.
    virtual std::unique_ptr<IImageFrame> clone() = 0;
};

} // namespace Vantrel
