#pragma once

class IFrameSink;

// Produces frames into one downstream sink, which it does not own.
class IFrameSource
{
public:
    virtual ~IFrameSource() = default;

    virtual void connect(IFrameSink* sink) = 0;
    virtual void disconnect(IFrameSink* sink) = 0;
};
