/*
 * Finds the plug-in folder, loads the writer and reader libraries from it and hands back the first
 * Description each registered. outputChoices reads the writer's knobs to map "Output format"
 * labels to the indexes the writer takes. reportCriticals turns the messages that reached critical
 * into an exit status.
 */
#include "Plugins.h"

#include "hostemu/KnobPass.h"
#include "hostemu/PluginLoader.h"
#include "hostemu/WriterDrive.h"

#include <iostream>

namespace vnthost
{

namespace fs = std::filesystem;

char const* const WriterFile = "vntWriter.so";
char const* const ReaderFile = "vntReader.so";

fs::path pluginFolder(CommandLine const& line)
{
    if (auto const folder = line.option("--plugins"))
    {
        return *folder;
    }
    std::error_code error;
    // /proc/self/exe links to the running binary; for /x/build/bin/vnthost the result below is
    // /x/build/plugins.
    fs::path const executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
    {
        throw HostError("cannot find the plug-in folder; give --plugins DIR");
    }
    return executable.parent_path().parent_path() / "plugins";
}

DD::Image::Writer::Description const& loadWriter(fs::path const& folder)
{
    hostemu::Plugin const plugin = hostemu::loadPlugin((folder / WriterFile).string());
    if (plugin.writers.empty())
    {
        throw hostemu::LoadError(plugin.path + " registered no writer");
    }
    return *plugin.writers.front();
}

DD::Image::Reader::Description const& loadReader(fs::path const& folder)
{
    hostemu::Plugin const plugin = hostemu::loadPlugin((folder / ReaderFile).string());
    if (plugin.readers.empty())
    {
        throw hostemu::LoadError(plugin.path + " registered no reader");
    }
    return *plugin.readers.front();
}

std::vector<std::string> outputChoices(DD::Image::Writer::Description const& writer)
{
    for (DD::Image::Knob const& knob : hostemu::inspectWriter(writer).knobs)
    {
        // A knob must be an enumeration and carry the output-format name; one with the right name
        // but another type is passed over. When none matches, the list is empty, which demo treats
        // as a load error.
        if (knob.type == hostemu::KnobPass::EnumerationKnob && knob.name == std::string(hostemu::OutputFormatKnob))
        {
            return knob.choices;
        }
    }
    return {};
}

int reportCriticals(std::vector<std::string> const& criticals, char const* who)
{
    for (std::string const& message : criticals)
    {
        std::cerr << "vnthost: " << who << " critical: " << message << "\n";
    }
    return criticals.empty() ? ExitClean : ExitPluginFailed;
}

} // namespace vnthost
