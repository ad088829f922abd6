#pragma once

#include "Kalvio/IFrameSinkDestination.h"

// The sink at the end of an encoder: holds the converted frame for the caller.
class FrameSinkDestination : public IFrameSinkDestination
{
public:
    FrameSinkDestination();
    ~FrameSinkDestination() override;

    // Replaces (and destroys) any frame still held.
    void onNewFrame(std::unique_ptr<Vantrel::IFrame> frame) override;
    std::unique_ptr<Vantrel::IFrame> frame() override;

private:
    std::unique_ptr<Vantrel::IFrame> m_frame;
};
