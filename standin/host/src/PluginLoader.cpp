/*
 * Loads plug-in shared libraries once per canonical path and reports which reader and writer
 * records each load registered. The record lists are measured before dlopen and sliced afterwards,
 * because the plug-in's static initialisers register their records while the library loads. A
 * static map guarded by a mutex caches each Plugin, so any later load of the same file returns the
 * first result, under whatever path resolves to it. extensions splits a record's packed list of
 * names.
 */
#include "hostemu/PluginLoader.h"

#include "hostemu/HostState.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace hostemu
{

LoadError::LoadError(std::string const& message) : std::runtime_error(message)
{
}

namespace
{

template <typename Record>
std::vector<Record*> addedSince(std::vector<Record*> const& all, std::size_t before)
{
    // Relies on the record lists only growing, so the entries from index before onwards are the
    // new ones.
    return std::vector<Record*>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}

} // namespace

Plugin loadPlugin(std::string const& path)
{
    static std::mutex lock;
    static std::map<std::string, Plugin> loaded;

    std::error_code error;
    // canonical fails for a missing file, which becomes a LoadError before the lock is taken.
    std::filesystem::path const resolved = std::filesystem::canonical(path, error);
    if (error)
    {
        throw LoadError("Could not load plug-in " + path + ": " + error.message());
    }
    // The lock covers both the count and the dlopen, so records registered by a concurrent load
    // cannot land in this load's slice.
    std::lock_guard<std::mutex> guard(lock);
    auto const known = loaded.find(resolved.string());
    if (known != loaded.end())
    {
        return known->second;
    }

    std::size_t const writersBefore = writerRecords().size();
    std::size_t const readersBefore = readerRecords().size();
    // Never closed: the plug-in's tables, pool and allocator live until exit.
    void* const handle = ::dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        char const* const reason = ::dlerror();
        throw LoadError("Could not load plug-in " + path + ": " + (reason != nullptr ? reason : "unknown reason"));
    }
    Plugin plugin;
    plugin.path = resolved.string();
    plugin.handle = handle;
    plugin.writers = addedSince(writerRecords(), writersBefore);
    plugin.readers = addedSince(readerRecords(), readersBefore);
    // Failed loads throw before this point and are not cached, so a retry calls dlopen again.
    loaded.emplace(plugin.path, plugin);
    return plugin;
}

std::vector<std::string> extensions(char const* names)
{
    std::vector<std::string> list;
    if (names == nullptr)
    {
        return list;
    }
    // Each step skips the name just read and its NUL, and the loop stops at the empty name:
    // "a\0bc\0\0" gives {"a", "bc"}.
    for (char const* name = names; *name != '\0'; name += list.back().size() + 1)
    {
        list.emplace_back(name);
    }
    return list;
}

} // namespace hostemu
