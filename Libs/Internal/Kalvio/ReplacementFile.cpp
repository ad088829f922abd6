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

// A name that was free in the folder, taken by calling take with it until
// it does not fail for a name already in use.
template <typename Take>
std::optional<std::string> takeFreeName(Take&& take)
{
    for (int attempt = 0; attempt < 32; ++attempt)
    {
        std::string candidate = randomHexName();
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
    fs::path const folderPath = resolved->has_parent_path() ? resolved->parent_path() : fs::path(".");
    int const folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
    {
        return nullptr;
    }
    std::unique_ptr<ReplacementFile> file(new ReplacementFile(folder, resolved->filename().string()));
    char const* const targetName = file->m_targetName.c_str();

    struct stat existing{};
    if (::fstatat(folder, targetName, &existing, AT_SYMLINK_NOFOLLOW) == 0)
    {
        if (!S_ISREG(existing.st_mode) || ::faccessat(folder, targetName, W_OK, AT_EACCESS) != 0)
        {
            return nullptr;
        }
        file->m_existing = existing;
    }
    else if (errno != ENOENT)
    {
        return nullptr;
    }

    // Private until it takes an existing target's rights; a new file gets
    // what any new file gets under the umask.
    mode_t const mode = file->m_existing ? 0600 : 0666;
    if (unnamedFilesCanBeNamed())
    {
        file->m_descriptor = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    }
    if (file->m_descriptor < 0)
    {
        std::optional<std::string> taken = takeFreeName([&](std::string const& candidate) {
            file->m_descriptor =
                ::openat(folder, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
            return file->m_descriptor >= 0;
        });
        if (!taken)
        {
            return nullptr;
        }
        file->m_name = std::move(*taken);
    }
    file->m_writePath = unnamedFilesCanBeNamed() ? descriptorPath(file->m_descriptor) : folderPath / file->m_name;
    return file;
}

ReplacementFile::ReplacementFile(int folder, std::string targetName)
    : m_folder(folder), m_targetName(std::move(targetName)), m_descriptor(-1), m_committed(false)
{
}

ReplacementFile::~ReplacementFile()
{
    if (m_descriptor >= 0)
    {
        ::close(m_descriptor);
    }
    if (!m_committed && !m_name.empty())
    {
        ::unlinkat(m_folder, m_name.c_str(), 0);
    }
    ::close(m_folder);
}

fs::path const& ReplacementFile::writePath() const
{
    return m_writePath;
}

// Given once the bytes are written: a mode that denies its owner writing
// would have refused the stream, and a write by an owner without privilege
// clears the set-id bits.
bool ReplacementFile::takeTargetsRights() const
{
    if (!m_existing)
    {
        return true;
    }
    mode_t mode = m_existing->st_mode & 07777;
    // Owner first: a change of owner clears set-id bits that the mode then
    // restores.
    if (::fchown(m_descriptor, m_existing->st_uid, m_existing->st_gid) != 0)
    {
        if (errno != EPERM)
        {
            return false;
        }
        // The process may not give the file away, so it stays the process's
        // own; a set-user-ID bit would now name the wrong user. The group
        // is kept where the process belongs to it.
        mode &= ~static_cast<mode_t>(S_ISUID);
        if (::fchown(m_descriptor, static_cast<uid_t>(-1), m_existing->st_gid) != 0)
        {
            if (errno != EPERM)
            {
                return false;
            }
            mode &= ~static_cast<mode_t>(S_ISGID);
        }
    }
    return ::fchmod(m_descriptor, mode) == 0;
}

bool ReplacementFile::commit()
{
    // Renamed before its data is on the disk, a crash could leave an empty
    // file where the good one was.
    if (::fdatasync(m_descriptor) != 0 || !takeTargetsRights())
    {
        return false;
    }
    if (m_name.empty())
    {
        // A link cannot replace a file, so the unnamed file is named beside
        // the target first and then renamed over it.
        std::string const from = descriptorPath(m_descriptor).string();
        std::optional<std::string> named = takeFreeName([&](std::string const& candidate) {
            return ::linkat(AT_FDCWD, from.c_str(), m_folder, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
        if (!named)
        {
            return false;
        }
        m_name = std::move(*named);
    }
    m_committed = ::renameat(m_folder, m_name.c_str(), m_folder, m_targetName.c_str()) == 0;
    return m_committed;
}

} // namespace Kalvio
