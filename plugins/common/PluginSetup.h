#pragma once

#include "Kalvio/HostMemoryResource.h"
#include "Kalvio/ImageFrame.h"
#include "Kalvio/SelfPruningMemoryPool.h"
#include "Kalvio/Version.h"

#include <memory>
#include <string>

// What the writer and the reader plug-in share; each plug-in compiles its own
// copy, so each makes its own pool under its own once-only guard. OpenCV is one
// shared library, though: its default allocator is process-wide, so the pool
// of whichever plug-in built its first object last serves every cv::Mat of
// the process, while each buffer still returns to the pool that gave it.
namespace vntplugin
{

// Host numbers the plug-ins pass; the host SDK names them, these values are fixed.
constexpr int enumerationKnob = 4;
constexpr int intStore = 3;
constexpr int textKnob = 26;
constexpr int textStore = 19;
constexpr unsigned long long outputFormatKnobFlags = 0x2000000;
constexpr int progressStatusFlag = 2;
constexpr unsigned rgbaChannels = 15;

constexpr char const recordStamp[] = "Oct  9 2024 for 14.1";

// The first call in a plug-in makes its memory pool and installs it, which
// makes every cv::Mat of the process take its memory from that pool. Safe
// against concurrent first calls; a failure leaves it to be tried again.
inline void installMemoryPoolOnce()
{
    static bool const init = [] {
        Vantrel::ImageFrame::setMemoryPool(std::make_shared<SelfPruningMemoryPool<HostMemoryResource, true>>());
        return true;
    }();
    (void)init;
}

// "<Role> Plugin version = 2.3.1", a line feed, then the library's version.
inline std::string versionText(char const* role)
{
    unsigned const major = 2;
    unsigned const minor = 3;
    unsigned const patch = 1;
    return std::string(role) + " Plugin version = " + std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(patch) + "\nKalvio Library version = " + Kalvio::Version::fullVersion();
}

} // namespace vntplugin
