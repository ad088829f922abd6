#pragma once

#include <exception>
#include <string>

namespace Kalvio
{

// A failure of a media file: what() is the message alone, the path is kept apart.
class MediaFileAccessException : public std::exception
{
public:
    MediaFileAccessException(std::string const& filePath, std::string const& message);
    ~MediaFileAccessException() override;

    char const* what() const noexcept override;
    char const* filePath() const;

private:
    std::string m_filePath;
    std::string m_message;
};

} // namespace Kalvio
