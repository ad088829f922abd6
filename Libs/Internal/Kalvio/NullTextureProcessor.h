#pragma once

#include "Kalvio/ITextureProcessor.h"

#include <string>

namespace Kalvio
{

// Stand-by texture processor: fails every frame, naming why the real
// processor is not there.
class NullTextureProcessor : public ITextureProcessor
{
public:
    explicit NullTextureProcessor(Vantrel::FrameFormat const& destination);
    ~NullTextureProcessor() override;

    std::unique_ptr<Vantrel::IFrame> onNewTexture(std::unique_ptr<Vantrel::ITextureFrame> frame) override;

    std::string underlyingReasonForNullTextureProcessor() const;
    void underlyingReasonForNullTextureProcessor(std::string const& reason);

private:
    std::string m_reason;
};

} // namespace Kalvio
