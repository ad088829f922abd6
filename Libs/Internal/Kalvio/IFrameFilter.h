#pragma once

#include "Kalvio/IFrameSink.h"
#include "Kalvio/IFrameSource.h"

// A link of a chain: takes frames in and hands converted frames on.
class IFrameFilter : public IFrameSource, public IFrameSink
{
};
