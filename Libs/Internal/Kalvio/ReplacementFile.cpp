#include "Kalvio/ReplacementFile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Kalvio
{
namespace
{

namespace fs = std::filesystem;

// As many links as the kernel follows before it reports a loop.
constexpr int maximumLinks = 40;

// The path a write to target lands on: the target itself, or where its
// chain of links ends, whether a file is there or not. Nothing for a loop
// or a path that cannot be looked at.
std::optional<fs::path> followLinks(fs::path path)
{
    for (int link = 0; link <= maximumLinks; ++link)
    {
        struct stat status{};
        if (::lstat(path.c_str(), &status) != 0)
        {
            return errno == ENOENT ? std::optional<fs::path>(path) : std::nullopt;
        }
        if (!S_ISLNK(status.st_mode))
        {
            return path;
        }
        std::error_code error;
        fs::path const next = fs::read_symlink(path, error);
        if (error)
        {
            return std::nullopt;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return std::nullopt;
}

std::string randomHexName()
{
    static char const digits[] = "0123456789abcdef";
    std::random_device device;
    std::uint64_t const value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    std::string name = ".vnt-";
    for (int shift = 60; shift >= 0; shift -= 4)
    {
        name += digits[(value >> shift) & 0xF];
    }
    return name + ".tmp";
}

// A name in folder that was free, taken by calling take with it until it
// does not fail for a name already in use.
template <typename Take>
std::optional<fs::path> takeFreeName(fs::path const& folder, Take&& take)
{
    for (int attempt = 0; attempt < 32; ++attempt)
    {
        fs::path candidate = folder / randomHexName();
        if (take(candidate))
        {
            return candidate;
        }
        if (errno != EEXIST)
        {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

fs::path descriptorPath(int descriptor)
{
    return fs::path("/proc/self/fd") / std::to_string(descriptor);
}

// An unnamed file is written and later named through its descriptor's entry
// in /proc; without /proc it could never be named.
bool unnamedFilesCanBeNamed()
{
    static bool const usable = ::access("/proc/self/fd", X_OK) == 0;
    return usable;
}

} // namespace

std::unique_ptr<ReplacementFile> ReplacementFile::create(fs::path const& target)
{
    std::optional<fs::path> const resolved = followLinks(target);
    if (!resolved || !resolved->has_filename())
    {
        return nullptr;
    }
    struct stat existing{};
    bool const exists = ::stat(resolved->c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || ::faccessat(AT_FDCWD, resolved->c_str(), W_OK, AT_EACCESS) != 0))
    {
        return nullptr;
    }
    fs::path const folder = resolved->has_parent_path() ? resolved->parent_path() : fs::path(".");
    // Private until it takes an existing target's rights; a new file gets
    // what any new file gets under the umask.
    mode_t const mode = exists ? 0600 : 0666;

    int descriptor = -1;
    fs::path name;
    if (unnamedFilesCanBeNamed())
    {
        descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    }
    if (descriptor < 0)
    {
        std::optional<fs::path> const taken = takeFreeName(folder, [&](fs::path const& candidate) {
            descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            return descriptor >= 0;
        });
        if (!taken)
        {
            return nullptr;
        }
        name = *taken;
    }
    std::unique_ptr<ReplacementFile> file(new ReplacementFile(*resolved, descriptor, std::move(name)));
    if (exists)
    {
        // Owner first: a change of owner clears set-id bits that the mode then
        // restores. A process that may not give the file away keeps it as its
        // own, with the target's mode.
        if (::fchown(descriptor, existing.st_uid, existing.st_gid) != 0 && errno != EPERM)
        {
            return nullptr;
        }
        if (::fchmod(descriptor, existing.st_mode & 07777) != 0)
        {
            return nullptr;
        }
    }
    return file;
}

ReplacementFile::ReplacementFile(fs::path target, int descriptor, fs::path name)
    : m_target(std::move(target)),
      m_descriptor(descriptor),
      m_name(std::move(name)),
      m_writePath(unnamedFilesCanBeNamed() ? descriptorPath(descriptor) : m_name),
      m_committed(false)
{
}

ReplacementFile::~ReplacementFile()
{
    ::close(m_descriptor);
    if (!m_committed && !m_name.empty())
    {
        ::unlink(m_name.c_str());
    }
}

fs::path const& ReplacementFile::writePath() const
{
    return m_writePath;
}

bool ReplacementFile::commit()
{
    // Renamed before its data is on the disk, a crash could leave an empty
    // file where the good one was.
    if (::fdatasync(m_descriptor) != 0)
    {
        return false;
    }
    if (m_name.empty())
    {
        // A link cannot replace a file, so the unnamed file is named beside
        // the target first and then renamed over it.
        fs::path const folder = m_target.has_parent_path() ? m_target.parent_path() : fs::path(".");
        std::string const from = descriptorPath(m_descriptor).string();
        std::optional<fs::path> const named = takeFreeName(folder, [&](fs::path const& candidate) {
            return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
        if (!named)
        {
            return false;
        }
        m_name = *named;
    }
    m_committed = ::rename(m_name.c_str(), m_target.c_str()) == 0;
    return m_committed;
}

} // namespace Kalvio
