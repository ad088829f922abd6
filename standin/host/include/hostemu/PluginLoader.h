#pragma once

#include <DDImage/DDImage.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace hostemu
{

// A plug-in could not be loaded.
class LoadError : public std::runtime_error
{
public:
    explicit LoadError(std::string const& message);
};

// A loaded plug-in and the records it handed to the host while it loaded.
struct Plugin
{
    std::string path; // as loaded (absolute, symbolic links resolved)
    void* handle = nullptr;
    std::vector<DD::Image::Writer::Description*> writers;
    std::vector<DD::Image::Reader::Description*> readers;
};

// Loads a plug-in (RTLD_NOW | RTLD_LOCAL) and keeps it loaded for the life of
// the process. The host reaches it only through the records it registers
// during the load. Loading the same file again gives the same records.
// Throws LoadError when the file is missing or the loader refuses it.
Plugin loadPlugin(std::string const& path);

// The names of a record's NUL-separated list, up to the empty name.
std::vector<std::string> extensions(char const* names);

} // namespace hostemu
