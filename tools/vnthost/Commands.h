#pragma once

#include "CommandLine.h"

namespace vnthost
{

// Each returns the exit status; a HostError or UsageError leaves for main.
int runInfo(CommandLine const& line);
int runWrite(CommandLine const& line);
int runRead(CommandLine const& line);
int runDemo(CommandLine const& line);

} // namespace vnthost
