#pragma once

#include "hostemu/ImageSource.h"
#include "hostemu/Picture.h"

#include <DDImage/DDImage.h>

#include <array>
#include <optional>
#include <string>

namespace hostemu
{

// The host's Write operator. Until an input is set, input 0 is a black
// source of the operator's format. Defaults: format 0x0, depth 4, channels
// 1, 2, 3, 4 for output channels 0 to 3, no file name.
class WriteOp : public DD::Image::Write
{
public:
    WriteOp();
    ~WriteOp() override;

    void setInput(DD::Image::Iop* input);
    void setFormat(int width, int height);
    void setDepth(int depth);
    void setChannelMap(std::array<int, 4> const& channels);
    // nullopt: the host has no file name (filename() gives null).
    void setFilename(std::optional<std::string> const& name);

private:
    Picture m_nothing;
    ImageSource m_black;
};

} // namespace hostemu
