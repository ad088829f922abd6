#pragma once

#include "Kalvio/IIoStream.h"

#include <filesystem>
#include <ios>
#include <string>

// A byte stream over one file, opened and closed by its user.
class IFileStream : public IIoStream
{
public:
    virtual void open(char const* name, std::ios_base::openmode mode) = 0;
    virtual void open(std::string const& name, std::ios_base::openmode mode) = 0;
    virtual void open(std::filesystem::path const& path, std::ios_base::openmode mode) = 0;
    virtual bool is_open() = 0;
    virtual void close() = 0;
};
