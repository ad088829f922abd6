#pragma once

#include <cstdint>
#include <filesystem>

// What the file system knows about a file without opening it.
class IFileSystemInfo
{
public:
    virtual ~IFileSystemInfo() = default;

    virtual std::uint64_t fileSize(std::filesystem::path const& path) = 0;
    // The block size of the file's storage; greater than 0.
    virtual std::uint32_t blockSize(std::filesystem::path const& path) = 0;
};
