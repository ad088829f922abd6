#pragma once

#include <DDImage/DDImage.h>

#include <optional>
#include <string>

namespace hostemu
{

// The host's Read operator: it holds the file name the reader asks for.
class ReadOp : public DD::Image::Read
{
public:
    ReadOp();
    ~ReadOp() override;

    // nullopt: the host has no file name (Reader::filename() gives null).
    void setFilename(std::optional<std::string> const& name);
};

} // namespace hostemu
