/*
 * Registers a writer for the host when the library loads, offers an "Output format" choice, and
 * writes each frame as one media file. The knob fills outputFormat. Each execute then rebuilds the
 * encoder for that choice and connects it to frameSink. It pulls the input's rows into a 32-bit
 * float BGRA frame, and convertAndWriteFrame encodes the frame and writes the result. Any
 * std::exception on that path is reported to the host through critical instead of leaving execute.
 */
#include "writer/vntWriterKVO.h"

#include "common/PluginSetup.h"

#include "Kalvio/FileStreamFactory.h"
#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/VantrelMediaFileWriter.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

// The "Output format" choices: index = knob value.
std::vector<Vantrel::FrameFormat> const codecFormats = {
    P::YCOCG_DXT5_U8(),
    P::YCBCR_ITU_T871_9VN_420_U8(),
    P::YCBCR_ITU_T871_YUYV_422_U8(),
    P::YCBCR_ITU_T871_9VN_422_U10(),
    P::RGB_SMPTE_2110_U12(),
    P::RGB_DPX_FILLED_U10(),
    F::RGB_U8(),
    F::RGBA_U8(),
    P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(),
};

// Entry i names codecFormats[i], so the two lists must keep the same order and length; the
// trailing null marks the end of the choices.
char const* const codecStrings[] = {
    "8-bit YCoCg DXT5",
    "8-bit YCbCr 4:2:0",
    "8-bit YCbCr 4:2:2",
    "10-bit YCbCr 4:2:2",
    "12-bit RGB 4:4:4",
    "10-bit RGB 4:4:4",
    "8-bit RGB 4:4:4",
    "8-bit RGB 4:4:4:4 (+ alpha)",
    "10/12-bit hybrid YCbCr 4:2:2:4 (+ alpha)",
    nullptr,
};

char const helpText[] =
    "For writing .9vn & .vnt file formats as used by Orvelle Tremona Media Server\r\n"
    "Notes:\r\n"
    "Due to a requirement in Nuke for any filewriter plugins output extensions to begin with a letter (i.e. .tga or "
    ".dpx NOT .9vn)\r\n"
    " these files are called .vnt files. \r\n"
    "The vntWriter can output .vnt or .9vn files";

DD::Image::Channel hostChannel(int number)
{
    // Only hostChannel(4) is used below, to fetch the alpha row.
    return static_cast<DD::Image::Channel>(number);
}

DD::Image::Writer* build(DD::Image::Write* write)
{
    vntplugin::installMemoryPoolOnce();
    return new vntWriterKVO(write);
}

bool registerWriter()
{
    DD::Image::Writer::Description& record = vntWriterKVO::description;
    record.stamp = vntplugin::recordStamp;
    // The literal adds one more NUL, so the list ends with an empty name after "vnt" and "v9vn".
    record.names = "vnt\0v9vn\0";
    record.label = record.names; // read up to the first NUL: "vnt"
    record.constructor = build;
    record.ctor2(&DD::Image::Writer::Description::add);
    return true;
}

// Runs during static initialisation, so the record reaches the host as soon as the library is
// loaded.
bool const registered = registerWriter();

} // namespace

DD::Image::Writer::Description vntWriterKVO::description;

// The encoder built here always targets choice 0; setupConversionPipeline replaces it on every
// execute.
vntWriterKVO::vntWriterKVO(DD::Image::Write* write)
    : DD::Image::Writer(write),
      outputFormat(0),
      encoder(F::BGRA_F32(), codecFormats[0]),
      outputFormatKnob(nullptr)
{
}

vntWriterKVO::~vntWriterKVO() = default;

void vntWriterKVO::knobs(DD::Image::Knob_Closure& closure)
{
    // The closure can return null, for example when it is only storing values; the knob is kept
    // and flagged only when one comes back.
    DD::Image::Knob* const knob = closure(vntplugin::enumerationKnob, vntplugin::intStore, &outputFormat,
                                          "Output format", "Output format", codecStrings);
    if (knob != nullptr)
    {
        outputFormatKnob = knob;
        DD::Image::SetFlags(closure, vntplugin::outputFormatKnobFlags);
    }
    std::string const version = vntplugin::versionText("Writer");
    closure(vntplugin::textKnob, vntplugin::textStore, nullptr, nullptr, nullptr, version.c_str());
}

char const* vntWriterKVO::help()
{
    return helpText;
}

void vntWriterKVO::setupConversionPipeline()
{
    // The knob's value comes from the host and is not range-checked there, so an index outside
    // codecFormats is rejected before it is used.
    if (outputFormat < 0 || outputFormat >= static_cast<int>(codecFormats.size()))
    {
        throw std::runtime_error("Output codec selection error, invalid ID " + std::to_string(outputFormat));
    }
    // Rebuilding on each execute lets a changed knob take effect; connecting to frameSink is what
    // lets convertAndWriteFrame collect the encoded frame.
    encoder = Kalvio::Encoder(F::BGRA_F32(), codecFormats[outputFormat]);
    encoder.connect(&frameSink);
}

void vntWriterKVO::execute()
{
    try
    {
        setupConversionPipeline();
        int const depth = this->depth();
        // At most four channels are requested, even when the host's depth is larger.
        DD::Image::ChannelSet const mask = channel_mask(std::min(depth, 4));
        int const width = iop->format().width();
        int const height = iop->format().height();
        // The whole image is requested once, before any row is fetched.
        static_cast<DD::Image::Iop*>(iop->input(0))->request(0, 0, width, height, mask, 1);
        DD::Image::Row row(0, width);

        std::unique_ptr<Vantrel::FullFrame> frame = Vantrel::FullFrame::create(F::BGRA_F32(), height, width);
        cv::Mat image = frame->image();
        // Filling with 1.0 leaves alpha opaque when depth is 3 or less, because position 3 is then
        // never written.
        image.setTo(cv::Scalar::all(1.0));
        // Floats between neighbouring pixels: 4 for BGRA, so pixel x of a channel is at x * 4.
        int const stride = image.channels();
        for (int y = 0; y < height; ++y)
        {
            // Reading covers only the first 30% of progress; for example, y = 50 of 100 rows
            // reports 0.15.
            iop->progressFraction(static_cast<double>(y) * 0.3 / static_cast<double>(height),
                                  static_cast<DD::Image::Op::StatusFlags>(vntplugin::progressStatusFlag));
            float* const pixels = image.ptr<float>(y);
            // The host counts rows from the bottom; the frame holds the top row first.
            iop->inputnget(0, height - 1 - y, 0, width, mask, row);
            float const* const alpha = depth > 3 ? row[hostChannel(4)] : nullptr;
            // Output channels 0, 1, 2 land in BGRA float positions 2, 1, 0.
            for (int channel = 0; channel < 3; ++channel)
            {
                float* const target = pixels + 2 - channel;
                if (channel < depth)
                {
                    // this->channel maps output channel 0, 1 or 2 to the host channel that feeds
                    // it.
                    to_float(channel, target, row[this->channel(channel)], alpha, width, stride);
                }
                else
                {
                    // A channel outside the written depth has no host buffer to read.
                    for (int x = 0; x < width; ++x)
                    {
                        target[x * stride] = 0.0f;
                    }
                }
            }
            if (depth > 3)
            {
                // The alpha row is both the source and the alpha argument, and it lands at BGRA
                // position 3.
                to_float(3, pixels + 3, alpha, alpha, width, stride);
            }
        }
        convertAndWriteFrame(std::move(frame));
    }
    catch (std::exception const& error)
    {
        // The message goes through "%s" so that a '%' in it is not read as a format directive;
        // exceptions not derived from std::exception still leave execute.
        iop->critical("%s", error.what());
    }
}

void vntWriterKVO::convertAndWriteFrame(std::unique_ptr<Vantrel::IFrame> frame)
{
    // The encoded frame arrives in frameSink, which was connected in setupConversionPipeline, and
    // is collected before the encoder stops.
    encoder.start();
    encoder.encodeFrame(std::move(frame));
    std::unique_ptr<Vantrel::IFrame> result = frameSink.frame();
    encoder.stop();

    FileStreamFactory const fileStreamFactory;
    Kalvio::VantrelMediaFileWriter const mediaFileWriter(fileStreamFactory);
    char const* const name = iop->filename();
    // This check comes after encoding, so a missing name still costs a full conversion; execute
    // turns the throw into a critical message.
    if (name == nullptr)
    {
        throw std::runtime_error("Writer could not obtain filename");
    }
    mediaFileWriter.writeFrame(std::filesystem::path(name), std::move(result));
}
