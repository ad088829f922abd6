/*
 * An exception whose what() returns a pointer into its own copy of the message, valid while the
 * exception lives.
 */
#include "Kalvio/InternalException.h"

namespace Kalvio
{

InternalException::InternalException(std::string const& message) : m_message(message) {}

InternalException::~InternalException() = default;

char const* InternalException::what() const noexcept
{
    return m_message.c_str();
}

} // namespace Kalvio
