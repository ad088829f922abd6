// Writes the fuzzers' seed media files: for every format code the reader
// takes, a few small files made by the library's own writer road (a float
// BGRA picture through the encoder, then the media file writer), from the
// smallest whole pixel group up. Usage: make_seed_corpus FOLDER

#include "Kalvio/Encoder.h"
#include "Kalvio/FileStreamFactory.h"
#include "Kalvio/FrameSinkDestination.h"
#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/SelfPruningMemoryPool.h"
#include "Kalvio/VantrelMediaFileReader.h"
#include "Kalvio/VantrelMediaFileWriter.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

// A picture whose every sample differs from its neighbours, with alpha.
std::unique_ptr<Vantrel::FullFrame> picture(int rows, int cols)
{
    auto frame = std::make_unique<Vantrel::FullFrame>(Vantrel::FullFrameFormat::BGRA_F32(), rows, cols);
    cv::Mat pixels = frame->image();  // shares the frame's pixels
    for (int y = 0; y < rows; ++y)
    {
        for (int x = 0; x < cols; ++x)
        {
            auto& pixel = pixels.ptr<cv::Vec4f>(y)[x];
            for (int c = 0; c < 4; ++c)
            {
                pixel[c] = static_cast<float>((y * 7 + x * 13 + c * 29) % 64) / 63.0f;
            }
        }
    }
    return frame;
}

std::unique_ptr<Vantrel::IFrame> encode(Vantrel::FrameFormat const& format, int rows, int cols)
{
    Kalvio::Encoder encoder(Vantrel::FullFrameFormat::BGRA_F32(), format);
    FrameSinkDestination sink;
    encoder.connect(&sink);
    encoder.start();
    encoder.encodeFrame(picture(rows, cols));
    encoder.stop();
    return sink.frame();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_seed_corpus FOLDER\n");
        return 2;
    }
    Vantrel::ImageFrame::setMemoryPool(std::make_shared<SelfPruningMemoryPool<HostMemoryResource, true>>());
    std::filesystem::path const folder = argv[1];
    std::filesystem::create_directories(folder);
    FileStreamFactory const streams;
    Kalvio::VantrelMediaFileWriter const writer(streams);
    int failures = 0;
    for (auto const& [code, format] : Kalvio::VantrelMediaFileReader::mediaHeaderToFrameFormat)
    {
        Pixels const group = format.pixelPacking.pixels();
        int const groupRows = static_cast<int>(group.rows);
        int const groupCols = static_cast<int>(group.cols);
        for (auto const& [rows, cols] : {std::pair{groupRows, groupCols}, std::pair{groupRows * 2, groupCols * 3},
                                        std::pair{groupRows * 3, groupCols * 2}})
        {
            char name[64];
            std::snprintf(name, sizeof name, "code-%08x-%dx%d.vnt", code, cols, rows);
            try
            {
                writer.writeFrame(folder / name, encode(format, rows, cols));
            }
            catch (std::exception const& error)
            {
                std::fprintf(stderr, "%s: %s\n", name, error.what());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
