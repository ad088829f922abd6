#pragma once

#include <filesystem>
#include <string>

namespace Kalvio
{

// File names given as wide strings are taken as UTF-32 and turned into UTF-8
// paths. A string that cannot be converted gives the standard library's
// filesystem error "Cannot convert character sequence".
struct WideFilePath
{
    static std::filesystem::path toPath(std::wstring const& name);
};

} // namespace Kalvio
