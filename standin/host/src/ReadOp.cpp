/*
 * Host-side Read operator that a driver builds for a reader; setFilename passes its optional name
 * on to Access::setFilename.
 */
#include "hostemu/ReadOp.h"

#include "hostemu/HostState.h"

namespace hostemu
{

ReadOp::ReadOp() = default;

ReadOp::~ReadOp() = default;

void ReadOp::setFilename(std::optional<std::string> const& name)
{
    Access::setFilename(*this, name);
}

} // namespace hostemu
