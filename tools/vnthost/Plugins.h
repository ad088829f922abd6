#pragma once

#include "CommandLine.h"

#include <DDImage/DDImage.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vnthost
{

extern char const* const WriterFile;
extern char const* const ReaderFile;

// --plugins, or build/plugins beside build/bin/vnthost.
std::filesystem::path pluginFolder(CommandLine const& line);

// The record each plug-in registered as it loaded.
DD::Image::Writer::Description const& loadWriter(std::filesystem::path const& folder);
DD::Image::Reader::Description const& loadReader(std::filesystem::path const& folder);

// The labels of the writer's "Output format" knob, in index order.
std::vector<std::string> outputChoices(DD::Image::Writer::Description const& writer);

// Prints each message that reached critical; ExitPluginFailed if there was any.
int reportCriticals(std::vector<std::string> const& criticals, char const* who);

} // namespace vnthost
