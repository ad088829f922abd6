#pragma once

// Something in a chain that must be started before it takes frames.
class IFrameControl
{
public:
    virtual ~IFrameControl() = default;

    virtual void start() = 0;
    virtual void stop() = 0;
};
