#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vnthost
{

constexpr int ExitClean = 0;
constexpr int ExitPluginFailed = 1; // a message reached critical, an exception left a plug-in, or a demo output failed
constexpr int ExitHostError = 2;    // usage, loading, sniffing or image files

// A file or folder the host cannot use.
class HostError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A mistake in the command line.
class UsageError : public HostError
{
public:
    using HostError::HostError;
};

void usage(std::ostream& out);

// A command, its files and its options, each option given once.
struct CommandLine
{
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;

    std::optional<std::string> option(std::string const& name) const;
};

// Checks the command and that it takes each option given.
CommandLine parse(int argc, char** argv);

int parseInteger(std::string const& text, std::string const& what);

struct Size
{
    int width;
    int height;
};

// "WxH" within what the media header holds, each side a multiple of multiple.
Size parseSize(std::string const& text, int multiple);

} // namespace vnthost
