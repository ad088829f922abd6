#pragma once

#include <filesystem>
#include <string>

// A fresh folder for one test, removed with its contents afterwards.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(TemporaryFolder const&) = delete;
    TemporaryFolder& operator=(TemporaryFolder const&) = delete;

    std::filesystem::path const& path() const;
    std::string file(std::string const& name) const;

private:
    std::filesystem::path m_path;
};
