/*
 * The read command. It checks the --out name, loads the reader, runs it on one file, prints the
 * size the reader gave and any critical messages, and saves the picture only when the read was
 * clean. The exit status is reportCriticals' result, raised to at least ExitPluginFailed when a
 * requested save is refused.
 */
#include "Commands.h"

#include "ImageFiles.h"
#include "Plugins.h"
#include "Printing.h"

#include "hostemu/ReaderDrive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace vnthost
{

namespace fs = std::filesystem;

int runRead(CommandLine const& line)
{
    if (line.positional.size() != 1)
    {
        throw UsageError("\"read\" takes one input file");
    }
    std::string const input = line.positional.front();
    auto const output = line.option("--out");
    if (output)
    {
        checkImageName(*output);
    }
    fs::path const folder = pluginFolder(line);
    DD::Image::Reader::Description const& reader = loadReader(folder);
    // A missing file or a folder is a host error here, before the reader sees the path.
    if (!fs::is_regular_file(input))
    {
        throw HostError("cannot open " + input);
    }
    hostemu::ReadRun const run = hostemu::readPicture(reader, input);
    // Not accepted means the sniffer refused the file, which exits with ExitHostError, not as a
    // plug-in failure.
    if (!run.accepted)
    {
        throw HostError(std::string(ReaderFile) + " does not take " + input);
    }
    if (run.info.set)
    {
        std::printf("%s: width %d, height %d, depth %d, aspect %g, channels 0x%x (%s)\n", input.c_str(), run.info.width,
                    run.info.height, run.info.depth, run.info.aspect, run.info.channels,
                    channelNames(run.info.channels).c_str());
    }
    else
    {
        std::printf("%s: the reader gave no size\n", input.c_str());
    }
    std::fflush(stdout);
    int const status = reportCriticals(run.criticals, "reader");
    if (output)
    {
        // What the host holds after an error is not the file's picture:
        // saving it would pass a failure off as an image.
        if (status != ExitClean || run.picture.empty())
        {
            std::cerr << "vnthost: nothing saved to " << *output << "\n";
            // max keeps a failing status when the criticals were empty but the picture was: a
            // clean read that gave no pixels still exits with ExitPluginFailed.
            return std::max(status, ExitPluginFailed);
        }
        saveImage(*output, run.picture);
        std::printf("saved %s\n", output->c_str());
    }
    return status;
}

} // namespace vnthost
