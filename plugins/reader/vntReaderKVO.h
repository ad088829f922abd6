#pragma once

#include "Kalvio/Encoder.h"
#include "Kalvio/FrameSinkDestination.h"

#include "common/HostSdk.h"

#include <memory>

// The Read node's reader: tells the host the size of a media file, decodes
// its first frame to 32-bit float BGRA on open and hands rows to the host.
class vntReaderKVO : public DD::Image::FileReader
{
public:
    static DD::Image::Reader::Description description;

    vntReaderKVO(DD::Image::Read* read, int fd, unsigned char const* block, unsigned long length);
    ~vntReaderKVO() override;

    void open() override;
    void engine(int y, int x, int r, DD::Image::ChannelSet const& channels, DD::Image::Row& row) override;

private:
    Kalvio::Encoder encoder;
    FrameSinkDestination frameSink;
    std::unique_ptr<Vantrel::IFrame> frame;
};
