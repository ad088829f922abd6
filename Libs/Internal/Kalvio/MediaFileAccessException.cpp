/*
 * Stores the path and the message as separate copies; what() and filePath() return pointers into
 * them that stay valid only while the exception exists.
 */
#include "Kalvio/MediaFileAccessException.h"

namespace Kalvio
{

MediaFileAccessException::MediaFileAccessException(std::string const& filePath, std::string const& message)
    : m_filePath(filePath), m_message(message)
{
}

MediaFileAccessException::~MediaFileAccessException() = default;

char const* MediaFileAccessException::what() const noexcept
{
    return m_message.c_str();
}

char const* MediaFileAccessException::filePath() const
{
    return m_filePath.c_str();
}

} // namespace Kalvio
