/*
 * Returns the version values fixed into the build; fullVersion joins the three numbers and the
 * beta flag into one string.
 */
#include "Kalvio/Version.h"

namespace Kalvio
{

std::uint32_t Version::major()
{
    return 0;
}

std::uint32_t Version::minor()
{
    return 1;
}

std::uint32_t Version::build()
{
    return 31;
}

bool Version::isBeta()
{
    return true;
}

std::string Version::fingerprint()
{
    return "e01eb24";
}

std::string Version::date()
{
    return "2024 8 30";
}

std::string Version::description()
{
    return {};
}

std::string Version::fullVersion()
{
    // With 0, 1 and 31 and isBeta true, this gives "0.1.31 Beta".
    std::string text = std::to_string(major()) + "." + std::to_string(minor()) + "." + std::to_string(build());
    if (isBeta())
    {
        text += " Beta";
    }
    return text;
}

} // namespace Kalvio
