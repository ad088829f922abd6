#pragma once

#include "Kalvio/FrameFormat.h"

namespace Vantrel
{

// A frame of one format; frames travel as std::unique_ptr<IFrame> and are
// told apart by dynamic_cast.
class IFrame
{
public:
    virtual ~IFrame() = default;

    virtual FrameFormat format() const = 0;
    // Picture size in pixels.
    virtual int rows() const = 0;
    virtual int cols() const = 0;
};

} // namespace Vantrel
