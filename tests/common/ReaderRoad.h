#pragma once

#include "MemoryFileStream.h"

#include "Kalvio/Encoder.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/VantrelMediaFileReader.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace vnttest
{

// The reader plug-in's road over the bytes of a file, without the host: the
// headers, the checks made before the host is told a size, the first frame,
// and its conversion to 32-bit float BGRA. Returns the converted frame or
// throws what the road throws.
inline std::unique_ptr<Vantrel::IFrame> readThroughReaderRoad(unsigned char const* bytes, std::size_t size)
{
    MemoryFileStreamFactory const factory(bytes, size);
    Kalvio::VantrelMediaFileReader reader(factory);
    reader.openMediaFile(std::string("memory.vnt"));
    Kalvio::VantrelMediaHeader const media = reader.mediaHeader();
    Kalvio::VantrelFrameHeader const frame = reader.frameHeader();
    Vantrel::FrameFormat const format = reader.selectFrameFormat(media.mediaFormat);
    if (frame.width != media.width || frame.height != media.height)
    {
        throw std::runtime_error("frame header differs from media header");
    }
    reader.checkPixelBytesPresent();
    std::unique_ptr<Vantrel::IFrame> read = reader.readFrame();

    Kalvio::Encoder encoder(format, Vantrel::FullFrameFormat::BGRA_F32());
    FrameSinkDestination sink;
    encoder.connect(&sink);
    encoder.start();
    try
    {
        encoder.encodeFrame(std::move(read));
    }
    catch (...)
    {
        encoder.stop();
        throw;
    }
    encoder.stop();
    std::unique_ptr<Vantrel::IFrame> decoded = sink.frame();
    if (!decoded || decoded->rows() != media.height || decoded->cols() != media.width)
    {
        throw std::logic_error("the road yielded a frame of another size than its headers");
    }
    return decoded;
}

} // namespace vnttest
