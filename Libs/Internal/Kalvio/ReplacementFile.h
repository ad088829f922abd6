#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Kalvio
{

// The file that is to take a target's place once it is complete, so a write
// that fails part-way never leaves a damaged file where a good one was.
//
// The target is found by following links as opening the path would: a link
// to a file replaces that file and keeps the link, a dangling link makes the
// file it names. The new file lives in the target's folder, unnamed where the
// file system allows it (so a process killed part-way leaves nothing behind),
// otherwise under an unpredictable name that was free. An existing target
// lends it its permission bits and, where the process may, its owner and
// group; a new one gets the usual mode under the umask.
class ReplacementFile
{
public:
    // Null when the target cannot be opened for writing: a folder, FIFO,
    // device or socket, a link loop, a missing or unwritable folder, or an
    // existing file without the right to write it.
    static std::unique_ptr<ReplacementFile> create(std::filesystem::path const& target);

    ReplacementFile(ReplacementFile const&) = delete;
    ReplacementFile& operator=(ReplacementFile const&) = delete;
    // Closes the file; one that was not committed leaves no trace.
    ~ReplacementFile();

    // Where a stream opens this very file to write its bytes: the descriptor
    // the creation returned, never a new lookup of a name.
    std::filesystem::path const& writePath() const;

    // Flushes the file's data to the disk, then gives it the target's place
    // in one step. Close every stream on writePath first. False when either
    // fails; the target is then as it was.
    bool commit();

private:
    ReplacementFile(std::filesystem::path target, int descriptor, std::filesystem::path name);

    std::filesystem::path m_target;
    int m_descriptor;
    std::filesystem::path m_name;  // empty while the file is unnamed
    std::filesystem::path m_writePath;
    bool m_committed;
};

} // namespace Kalvio
