// Any bytes as a file offered to the reader plug-in through the stand-in
// host: the sniffer's block, the constructor's checks and set_info, open, and
// engine for every row the host was told of. Reaches the plug-in's own code
// that the library's reader road does not (its size checks and row access).

#include "hostemu/HostState.h"
#include "hostemu/PluginLoader.h"
#include "hostemu/ReaderDrive.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static DD::Image::Reader::Description const& record = *hostemu::loadPlugin(VNT_READER_PATH).readers.front();
    // The file lives in memory; the plug-in opens it by its /proc name.
    static int const file = ::memfd_create("vnt-fuzz", MFD_CLOEXEC);
    if (file < 0 || ::ftruncate(file, 0) != 0 || ::pwrite(file, data, size, 0) != static_cast<ssize_t>(size))
    {
        std::abort();
    }
    try
    {
        hostemu::readPicture(record, "/proc/self/fd/" + std::to_string(file));
    }
    catch (hostemu::PictureTooLarge const&)
    {
        // The host refuses to show it; not the plug-in's doing.
    }
    hostemu::clearEvents();
    return 0;
}
