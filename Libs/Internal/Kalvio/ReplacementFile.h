#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Kalvio
{

// The file that is to take a target's place once it is complete, so a write
// that fails part-way never leaves a damaged file where a good one was.
//
// The target is found by following links as opening the path would: a link
// to a file replaces that file and keeps the link, a dangling link makes the
// file it names. The target's folder is opened once and every later step
// names files relative to it, so no step needs a path longer than the
// target's own, and a folder moved during the write takes the new file with
// it. The new file lives in that folder, unnamed where the file system
// allows it, otherwise under an unpredictable name that was free. An
// existing target lends it its owner, group and permission bits last, once
// the bytes are written, as far as the process may give them.
//
// A process killed between naming the finished file and renaming it over
// the target (Linux cannot replace a file by linking an unnamed one) leaves
// a complete file named ".vnt-" + 16 hexadecimal digits + ".tmp" beside the
// target, which may be removed.
class ReplacementFile
{
public:
    // Null when the target cannot be opened for writing: a folder, FIFO,
    // device or socket, a link loop, a missing or unwritable folder, or an
    // existing file without the right to write it.
    static std::unique_ptr<ReplacementFile> create(std::filesystem::path const& target);

    ReplacementFile(ReplacementFile const&) = delete;
    ReplacementFile& operator=(ReplacementFile const&) = delete;
    // Closes the file; one that was not committed is removed.
    ~ReplacementFile();

    // Where a stream opens this very file to write its bytes: the descriptor
    // the creation returned, never a new lookup of a name.
    std::filesystem::path const& writePath() const;

    // Flushes the file's data to the disk, gives it the target's rights,
    // then gives it the target's place in one step. Close every stream on
    // writePath first. False when a step fails; the target is then as it was.
    bool commit();

private:
    ReplacementFile(int folder, std::string targetName);

    bool takeTargetsRights() const;

    int m_folder;              // the target's folder, open for the *at calls
    std::string m_targetName;  // the target's name in it
    int m_descriptor;
    std::string m_name;        // the new file's name in the folder; empty while unnamed
    std::filesystem::path m_writePath;
    std::optional<struct stat> m_existing;  // the target as it was found
    bool m_committed;
};

} // namespace Kalvio
