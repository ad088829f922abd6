/*
 * Prints what the two plug-ins declare, reading and writing no image. For the writer it gives the
 * stamp, extensions, label, knobs and help text; for the reader it gives the stamp, extensions,
 * label, whether a sniffer and format options exist, and the format knobs.
 */
#include "Commands.h"

#include "Plugins.h"
#include "Printing.h"

#include "hostemu/PluginLoader.h"
#include "hostemu/ReaderDrive.h"
#include "hostemu/WriterDrive.h"

#include <cstdio>
#include <iostream>

namespace vnthost
{

namespace fs = std::filesystem;

int runInfo(CommandLine const& line)
{
    if (!line.positional.empty())
    {
        throw UsageError("\"info\" takes no file");
    }
    fs::path const folder = pluginFolder(line);
    DD::Image::Writer::Description const& writer = loadWriter(folder);
    DD::Image::Reader::Description const& reader = loadReader(folder);

    // A null stamp or label prints as "(null)" so printf is never handed a null pointer for %s.
    std::printf("%s\n  stamp \"%s\", extensions %s, label \"%s\"\n", (folder / WriterFile).c_str(),
                writer.stamp != nullptr ? writer.stamp : "(null)", joined(hostemu::extensions(writer.names)).c_str(),
                writer.label != nullptr ? writer.label : "(null)");
    hostemu::WriterOverview const overview = hostemu::inspectWriter(writer);
    printKnobs(overview.knobs);
    std::printf("  help:\n");
    // printIndented writes through std::cout while the lines before came from printf; flushing
    // stdout first, and std::cout after, keeps the two in order.
    std::fflush(stdout);
    printIndented(overview.help.value_or("(none)"), "    ");
    std::cout.flush();

    std::printf("%s\n  stamp \"%s\", extensions %s, label \"%s\", sniffer %s, format options %s\n",
                (folder / ReaderFile).c_str(), reader.stamp != nullptr ? reader.stamp : "(null)",
                joined(hostemu::extensions(reader.names)).c_str(), reader.label != nullptr ? reader.label : "(null)",
                reader.test != nullptr ? "yes" : "no", reader.format_constructor != nullptr ? "yes" : "no");
    printKnobs(hostemu::readerFormatKnobs(reader));
    return ExitClean;
}

} // namespace vnthost
