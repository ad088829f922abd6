#pragma once

#include "Kalvio/IImageProcessor.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

namespace Kalvio
{

// What every codec's image processor does around its kernels: it takes
// frames of one class, looks the conversion up in its own table by the
// (source format, destination format) pair, and returns a new frame. The
// codec (Derived) names its table and its two refusals:
//   static ConversionTable const& conversionTable();
//   static constexpr char const wrongFrameText[];   // a frame of another class
//   static constexpr char const unsupportedText[];  // "... is not supported from " (a pair without a row)
template <typename Derived, typename SourceFrame, typename ResultFrame>
class TableImageProcessor : public IImageProcessor
{
public:
    using Conversion = std::function<ResultFrame(SourceFrame const&, Vantrel::FrameFormat const&)>;
    // (source format, destination format)
    using ConversionKey = std::tuple<Vantrel::FrameFormat, Vantrel::FrameFormat>;
    using ConversionTable = std::map<ConversionKey, Conversion>;
    using Row = std::pair<ConversionKey, Conversion>;

    // A table from its rows in the order given; a key given twice keeps its first row.
    static ConversionTable tableOf(std::initializer_list<Row> rows) { return ConversionTable(rows.begin(), rows.end()); }

    // Checks nothing: a destination no row serves fails at the first frame.
    explicit TableImageProcessor(Vantrel::FrameFormat const& destination) : m_destination(destination) {}

    std::unique_ptr<Vantrel::IFrame> onNewImage(std::unique_ptr<Vantrel::IImageFrame> frame) override
    {
        auto const* source = dynamic_cast<SourceFrame const*>(frame.get());
        if (source == nullptr)
        {
            throw std::runtime_error(Derived::wrongFrameText);
        }
        return std::make_unique<ResultFrame>(convert(*source));
    }

    // The lookup comes first, so an unsupported pair is reported even
    // without pixels; the kernels need at least one pixel group (empty()
    // also catches a matrix over raw bytes that holds no elements).
    ResultFrame convert(SourceFrame const& frame) const
    {
        Conversion const conversion = selectConversion(frame.format(), m_destination);
        if (frame.image().empty())
        {
            throw std::runtime_error("no image data in frame");
        }
        return conversion(frame, m_destination);
    }

    static Conversion selectConversion(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination)
    {
        ConversionTable const& table = Derived::conversionTable();
        auto const found = table.find(ConversionKey{source, destination});
        if (found == table.end())
        {
            throw std::runtime_error(std::string(Derived::unsupportedText) + Vantrel::FrameFormat::toString(source) +
                                     " to " + Vantrel::FrameFormat::toString(destination));
        }
        return found->second;
    }

private:
    Vantrel::FrameFormat m_destination;
};

} // namespace Kalvio
