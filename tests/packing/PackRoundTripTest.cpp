#include "PackingTestSupport.h"

#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ImageToFullFrame.h"
#include "Kalvio/ImageToPackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace PackingTest;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

// Packing and unpacking into the source's own depth gives every sample back
// within what the two roundings allow: half a packed step in source units,
// plus half a unit for the unpacking's rounding to the source's depth (a
// float is only rounded to float). Where the depths match nothing is
// rounded. 8-bit samples come back exactly too: v * PMax / 255 rounded lies
// between v * 2^k and v * 2^k + 2^k - 1, whose top eight bits are v.
TEST(PackRoundTrip, EverySampleComesBackWithinTheQuantisationStep)
{
    struct Case
    {
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat packed;
        Vantrel::FrameFormat destination; // the source's depth, maybe another channel order
    };
    Case const cases[] = {
        {F::RGB_U8(), P::RGB_DPX_FILLED_U10(), F::RGB_U8()},
        {F::BGRA_U8(), P::RGB_DPX_PACKED_U12(), F::BGRA_U8()},
        {F::ARGB_U8(), P::BGR_SMPTE_2110_U12(), F::RGB_U8()},
        {F::RGB_U10(), P::RGB_DPX_FILLED_U10(), F::RGB_U10()},
        {F::BGR_U10(), P::RGB_DPX_FILLED_U10(), F::BGR_U10()},
        {F::RGB_U12(), P::RGB_SMPTE_2110_U12(), F::RGB_U12()},
        {F::BGR_U12(), P::BGR_DPX_PACKED_U12(), F::RGB_U12()},
        {F::BGR_U16(), P::RGB_DPX_FILLED_U10(), F::RGB_U16()},
        {F::BGRA_U16(), P::BGR_SMPTE_2110_U12(), F::BGRA_U16()},
        {F::BGRA_U16(), P::RGB_DPX_PACKED_U12(), F::BGRA_U16()},
        {F::ARGB_U15plus1(), P::BGR_DPX_FILLED_U10(), F::ARGB_U15plus1()},
        {F::ARGB_U15plus1(), P::RGB_SMPTE_2110_U12(), F::ARGB_U15plus1()},
        {F::BGRA_F32(), P::RGB_DPX_FILLED_U10(), F::BGRA_F32()},
        {F::BGRA_F32(), P::RGB_SMPTE_2110_U12(), F::BGRA_F32()},
        {F::BGR_F32(), P::BGR_DPX_PACKED_U12(), F::BGRA_F32()},
    };
    for (Case const& c : cases)
    {
        std::string const name = nameOf(c.source, c.packed) + " -> " + Vantrel::FrameFormat::toString(c.destination);
        double const inMax = channelMaximum(c.source.channelType);
        double const pMax = (1u << componentBits(layoutOf(c.packed))) - 1;
        bool const floatSamples = c.source.channelType == Vantrel::ChannelType::F32;
        bool const exact = inMax == pMax || c.source.channelType == Vantrel::ChannelType::U8;
        double const tolerance = exact ? 0 : 0.5 * inMax / pMax + (floatSamples ? 1e-7 : 0.5);

        // Every value of an integer depth; 4096 steps across 0..1 for float.
        SampleVector values;
        int const count = floatSamples ? 4097 : static_cast<int>(inMax) + 1;
        for (int v = 0; v < count; ++v)
        {
            values.push_back(floatSamples ? static_cast<float>(v / 4096.0) : v);
        }
        int const cols = (count + 1) / 2 * 2;
        std::size_t const channels = c.source.channelFormat.size();
        SampleVector samples;
        for (int pixel = 0; pixel < cols; ++pixel)
        {
            for (std::size_t channel = 0; channel < channels; ++channel)
            {
                samples.push_back(values[(static_cast<std::size_t>(pixel) + channel * 97) % values.size()]);
            }
        }
        auto const frame = fullFrame(c.source, 1, cols, samples);
        Vantrel::PackedFrame const packed = Kalvio::ImageToPackedFrame(c.packed).convert(*frame);
        SampleVector const back = samplesOf(Kalvio::ImageToFullFrame(c.destination).convert(packed).image());

        std::size_t const backChannels = c.destination.channelFormat.size();
        double worst = 0;
        for (int pixel = 0; pixel < cols; ++pixel)
        {
            for (char const colour : {'R', 'G', 'B'})
            {
                double const in = samples[pixel * channels + c.source.channelFormat.find(colour)];
                double const out = back[pixel * backChannels + c.destination.channelFormat.find(colour)];
                worst = std::max(worst, std::fabs(out - in));
            }
        }
        EXPECT_LE(worst, tolerance) << name;
    }
}
