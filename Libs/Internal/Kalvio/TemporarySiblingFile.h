#pragma once

#include <filesystem>
#include <memory>

namespace Kalvio
{

// An empty file made beside a target, in the target's folder, under a name
// nobody can predict and created only if that name is free, so it never
// clobbers another file. commit renames it over the target in one step;
// otherwise it is removed when this object dies. A target that is a link to
// an existing file is resolved first, so the file it links to is replaced.
class TemporarySiblingFile
{
public:
    // Null when no file can be made there (missing or unwritable folder, a
    // target that is a folder, has no file name or exists without the right
    // to write it).
    static std::unique_ptr<TemporarySiblingFile> create(std::filesystem::path const& target);

    TemporarySiblingFile(TemporarySiblingFile const&) = delete;
    TemporarySiblingFile& operator=(TemporarySiblingFile const&) = delete;
    ~TemporarySiblingFile();

    std::filesystem::path const& path() const;
    // False when the rename failed; the temporary file is then still removed
    // on destruction and the target is unchanged.
    bool commit() noexcept;

private:
    TemporarySiblingFile(std::filesystem::path target, std::filesystem::path path);

    std::filesystem::path m_target;
    std::filesystem::path m_path;
    bool m_committed;
};

} // namespace Kalvio
