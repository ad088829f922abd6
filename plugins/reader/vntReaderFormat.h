#pragma once

#include "common/HostSdk.h"

// The Read node's format options: only the version text.
class vntReaderFormat : public DD::Image::ReaderFormat
{
public:
    vntReaderFormat();
    ~vntReaderFormat() override;

    void knobs(DD::Image::Knob_Closure& closure) override;
    void append(DD::Image::Hash& hash) override;
};
