#pragma once

#include "Kalvio/IFrame.h"

#include <memory>

// Receives frames; a frame handed over belongs to the sink from then on.
class IFrameSink
{
public:
    virtual ~IFrameSink() = default;

    virtual void onNewFrame(std::unique_ptr<Vantrel::IFrame> frame) = 0;
};
