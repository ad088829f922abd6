#pragma once

#include "Kalvio/IFrameSink.h"

// The end of a chain: keeps the last frame it received until it is taken.
class IFrameSinkDestination : public IFrameSink
{
public:
    // The held frame, or an empty pointer when nothing arrived since the last call.
    virtual std::unique_ptr<Vantrel::IFrame> frame() = 0;
};
