#pragma once

#include "Kalvio/Encoder.h"
#include "Kalvio/FrameSinkDestination.h"

#include "common/HostSdk.h"

#include <memory>

// The Write node's writer: reads the host's image into a 32-bit float BGRA
// frame, converts it to the chosen output format and writes one media file
// per frame.
class vntWriterKVO : public DD::Image::Writer
{
public:
    static DD::Image::Writer::Description description;

    explicit vntWriterKVO(DD::Image::Write* write);
    ~vntWriterKVO() override;

    void knobs(DD::Image::Knob_Closure& closure) override;
    char const* help() override;
    void execute() override;

private:
    void setupConversionPipeline();
    void convertAndWriteFrame(std::unique_ptr<Vantrel::IFrame> frame);

    int outputFormat;
    Kalvio::Encoder encoder;
    FrameSinkDestination frameSink;
    DD::Image::Knob* outputFormatKnob;
};
