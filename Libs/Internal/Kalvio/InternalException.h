/*
 * Declares an std::exception that carries one message string, given at construction and returned
 * by what().
 */
#pragma once

#include <exception>
#include <string>

namespace Kalvio
{

class InternalException : public std::exception
{
public:
    explicit InternalException(std::string const& message);
    ~InternalException() override;

    char const* what() const noexcept override;

private:
    std::string m_message;
};

} // namespace Kalvio
