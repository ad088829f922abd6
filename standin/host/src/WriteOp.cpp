/*
 * Host-side Write operator that a writer is built on. It starts with its own black source as input
 * 0, so a writer has an input even when none is set, and its setters pass the format, depth,
 * channel map and file name on through Access.
 */
#include "hostemu/WriteOp.h"

#include "hostemu/HostState.h"

namespace hostemu
{

WriteOp::WriteOp() : m_black(m_nothing)
{
    Access::setInput(*this, 0, &m_black);
}

WriteOp::~WriteOp() = default;

void WriteOp::setInput(DD::Image::Iop* input)
{
    // A null input falls back to the black source instead of leaving input 0 empty.
    Access::setInput(*this, 0, input != nullptr ? input : &m_black);
}

void WriteOp::setFormat(int width, int height)
{
    Access::setFormat(*this, width, height);
}

void WriteOp::setDepth(int depth)
{
    Access::setDepth(*this, depth);
}

void WriteOp::setChannelMap(std::array<int, 4> const& channels)
{
    Access::setChannelMap(*this, channels);
}

void WriteOp::setFilename(std::optional<std::string> const& name)
{
    Access::setFilename(*this, name);
}

} // namespace hostemu
