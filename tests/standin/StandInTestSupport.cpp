/*
 * Makes a private folder for each test with mkdtemp under the system temporary directory, and
 * removes it with its contents when the object is destroyed.
 */
#include "StandInTestSupport.h"

#include <cstdlib>
#include <stdexcept>

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "standin-test-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in this buffer, in place, to the name it chose.
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path const& TemporaryFolder::path() const
{
    return m_path;
}

std::string TemporaryFolder::file(std::string const& name) const
{
    return (m_path / name).string();
}
