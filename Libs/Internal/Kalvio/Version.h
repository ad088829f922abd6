#pragma once

#include <cstdint>
#include <string>

namespace Kalvio
{

// The library's own version, fixed when it is built.
struct Version
{
    static std::uint32_t major();
    static std::uint32_t minor();
    static std::uint32_t build();
    static bool isBeta();
    static std::string fingerprint();
    static std::string date();
    static std::string description();
    // "major.minor.build", then " Beta" for a beta.
    static std::string fullVersion();
};

} // namespace Kalvio
