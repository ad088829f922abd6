/*
 * Makes an empty temporary file beside a target and later renames it over that target. create
 * resolves a link, refuses unusable targets, then tries random names with an exclusive create
 * until one is free; only the path is kept. The destructor removes that file unless commit's
 * rename succeeded, so the caller writes to path() and then calls commit.
 */
#include "Kalvio/TemporarySiblingFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <system_error>
#include <unistd.h>

namespace Kalvio
{
namespace
{

std::filesystem::path resolveLink(std::filesystem::path const& target)
{
    std::error_code error;
    // Any error in the link test or in canonical falls back to the path as given, so a dangling
    // link is used unresolved.
    if (std::filesystem::is_symlink(target, error))
    {
        std::filesystem::path const resolved = std::filesystem::canonical(target, error);
        if (!error)
        {
            return resolved;
        }
    }
    return target;
}

std::string randomHexName()
{
    static char const digits[] = "0123456789abcdef";
    std::random_device device;
    // Two draws are joined into 64 bits: the first shifted into the high half, the second XORed
    // into the low half.
    std::uint64_t const value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    std::string name = ".vnt-";
    // Shifts 60, 56, … 0 give 16 hex digits, e.g. ".vnt-" plus 16 digits plus ".tmp".
    for (int shift = 60; shift >= 0; shift -= 4)
    {
        name += digits[(value >> shift) & 0xF];
    }
    return name + ".tmp";
}

} // namespace

std::unique_ptr<TemporarySiblingFile> TemporarySiblingFile::create(std::filesystem::path const& target)
{
    std::filesystem::path const resolved = resolveLink(target);
    std::error_code error;
    if (!resolved.has_filename() || std::filesystem::is_directory(resolved, error))
    {
        return nullptr;
    }
    // A file that could not be opened for writing is not replaced either.
    if (::faccessat(AT_FDCWD, resolved.c_str(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0)
    {
        return nullptr;
    }
    std::filesystem::path const folder = resolved.has_parent_path() ? resolved.parent_path() : ".";
    // A name that is taken is tried again under another; any other failure
    // (no folder, no right to write there) is final.
    for (int attempt = 0; attempt < 32; ++attempt)
    {
        std::filesystem::path candidate = folder / randomHexName();
        // 0666 before the umask: the same rights an ordinary new file gets.
        int const descriptor =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (descriptor >= 0)
        {
            ::close(descriptor);
            return std::unique_ptr<TemporarySiblingFile>(new TemporarySiblingFile(resolved, std::move(candidate)));
        }
        if (errno != EEXIST)
        {
            return nullptr;
        }
    }
    return nullptr;
}

TemporarySiblingFile::TemporarySiblingFile(std::filesystem::path target, std::filesystem::path path)
    : m_target(std::move(target)), m_path(std::move(path)), m_committed(false)
{
}

TemporarySiblingFile::~TemporarySiblingFile()
{
    if (!m_committed)
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
}

std::filesystem::path const& TemporarySiblingFile::path() const
{
    return m_path;
}

bool TemporarySiblingFile::commit() noexcept
{
    std::error_code error;
    // The sibling shares the target's folder, hence its filesystem, so the rename replaces the
    // target in one step.
    std::filesystem::rename(m_path, m_target, error);
    m_committed = !error;
    return m_committed;
}

} // namespace Kalvio
