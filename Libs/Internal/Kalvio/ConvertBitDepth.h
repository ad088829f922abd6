#pragma once

#include "Kalvio/ControllableFilter.h"

#include <map>
#include <memory>
#include <utility>

namespace Kalvio
{

// Changes the channel type of a full frame (8-bit to float, float to 8-bit,
// 12-bit to 8-bit, ...), keeping its colour space and channel order.
class ConvertBitDepth : public ControllableFilter<ConvertBitDepth>
{
public:
    struct ScaleFactorAndOpenCvType
    {
        double scaleFactor;  // every sample is multiplied by it
        int openCvType;      // depth of the result: CV_8U, CV_16U or CV_32F
    };
    using ChannelTypes = std::pair<Vantrel::ChannelType, Vantrel::ChannelType>;

    // (source channel type, destination channel type) -> conversion.
    static std::map<ChannelTypes, ScaleFactorAndOpenCvType> const bitDepthConversion;

    explicit ConvertBitDepth(Vantrel::FrameFormat const& destination);
    ~ConvertBitDepth() override;

    static std::unique_ptr<ConvertBitDepth> create(Vantrel::FrameFormat const& destination);

    std::unique_ptr<Vantrel::IFrame> doOnNewFrame(std::unique_ptr<Vantrel::IFrame> frame);
    std::unique_ptr<Vantrel::IFrame> convert(std::unique_ptr<Vantrel::IFrame> frame) const;

    static ScaleFactorAndOpenCvType selectConversion(Vantrel::ChannelType const& source,
                                                     Vantrel::ChannelType const& destination);

private:
    Vantrel::FrameFormat m_destination;
};

} // namespace Kalvio
