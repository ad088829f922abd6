#pragma once

#include "Kalvio/ControllableFilter.h"

#include <memory>

namespace Kalvio
{

// The only filter of an encoder whose input and output formats are equal:
// hands each frame of the destination format on as the same object.
class ConvertNoOperation : public ControllableFilter<ConvertNoOperation>
{
public:
    explicit ConvertNoOperation(Vantrel::FrameFormat const& destination);
    ~ConvertNoOperation() override;

    static std::unique_ptr<ConvertNoOperation> create(Vantrel::FrameFormat const& destination);

    std::unique_ptr<Vantrel::IFrame> doOnNewFrame(std::unique_ptr<Vantrel::IFrame> frame);

private:
    Vantrel::FrameFormat m_destination;
};

} // namespace Kalvio
