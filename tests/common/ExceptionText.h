#pragma once

#include <exception>
#include <string>
#include <utility>

namespace vnttest
{

// The text of the std::exception the call throws, or "(no exception)".
template <typename Call>
std::string messageOf(Call&& call)
{
    try
    {
        std::forward<Call>(call)();
    }
    catch (std::exception const& error)
    {
        return error.what();
    }
    return "(no exception)";
}

} // namespace vnttest
