#include "Kalvio/WideFilePath.h"

#include <codecvt>
#include <locale>
#include <stdexcept>
#include <system_error>

namespace Kalvio
{

// The path's own wide-string constructor converts through the "C" locale and
// so refuses every non-ASCII name; the UTF-8 converter does not.
std::filesystem::path WideFilePath::toPath(std::wstring const& name)
{
    std::string utf8;
    try
    {
        std::wstring_convert<std::codecvt_utf8<wchar_t>> converter;
        utf8 = converter.to_bytes(name);
    }
    catch (std::range_error const&)
    {
        throw std::filesystem::filesystem_error("Cannot convert character sequence",
                                                std::make_error_code(std::errc::illegal_byte_sequence));
    }
    return std::filesystem::path(utf8);
}

} // namespace Kalvio
