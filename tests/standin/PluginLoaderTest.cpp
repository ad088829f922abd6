// Loading a plug-in built with vnt_add_plugin: its records, and what the
// build rules give it, seen through the loaded records.

#include "StandInTestSupport.h"

#include "hostemu/HostState.h"
#include "hostemu/PluginLoader.h"

#include <DDImage/DDImage.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Loads the fake plug-in from the path the build provides.
hostemu::Plugin fakePlugin()
{
    return hostemu::loadPlugin(FAKE_PLUGIN_PATH);
}

// The parent folder in normalised form, so it compares equal to the loader's search folders.
std::string folderOf(std::string const& path)
{
    return std::filesystem::path(path).parent_path().lexically_normal().string();
}

// The folders the loader searches for the plug-in's own dependencies.
std::vector<std::string> searchFolders(void* handle)
{
    Dl_serinfo size;
    if (::dlinfo(handle, RTLD_DI_SERINFOSIZE, &size) != 0)
    {
        return {};
    }
    std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(static_cast<Dl_serinfo*>(std::malloc(size.dls_size)),
                                                           &std::free);
    *info = size;
    if (::dlinfo(handle, RTLD_DI_SERINFOSIZE, info.get()) != 0 || ::dlinfo(handle, RTLD_DI_SERINFO, info.get()) != 0)
    {
        return {};
    }
    std::vector<std::string> folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
    {
        std::string folder = std::filesystem::path(info->dls_serpath[i].dls_name).lexically_normal().string();
        // Trims trailing slashes so "/a/b/" matches "/a/b". A lone "/" is kept.
        while (folder.size() > 1 && folder.back() == '/')
        {
            folder.pop_back();
        }
        folders.push_back(folder);
    }
    return folders;
}

} // namespace

// The plug-in's records are checked twice: through the loaded plug-in and through the host's
// global lists. The reader record must not show up among the writers.
TEST(StandInLoader, RecordsHandedOverWhileLoadingJoinTheirLists)
{
    hostemu::Plugin const plugin = fakePlugin();
    ASSERT_EQ(plugin.writers.size(), 1u);
    ASSERT_EQ(plugin.readers.size(), 1u);
    DD::Image::Writer::Description const& writer = *plugin.writers[0];
    DD::Image::Reader::Description const& reader = *plugin.readers[0];

    EXPECT_STREQ(writer.stamp, "fake stamp");
    EXPECT_STREQ(writer.label, "fake writer");
    EXPECT_EQ(hostemu::extensions(writer.names), (std::vector<std::string>{"fkw", "fkx"}));
    EXPECT_NE(writer.constructor, nullptr);
    EXPECT_STREQ(reader.label, "fake reader");
    EXPECT_EQ(hostemu::extensions(reader.names), (std::vector<std::string>{"fkr"}));
    EXPECT_NE(reader.constructor, nullptr);
    EXPECT_NE(reader.format_constructor, nullptr);
    EXPECT_NE(reader.test, nullptr);

    auto const writers = hostemu::writerRecords();
    auto const readers = hostemu::readerRecords();
    EXPECT_NE(std::find(writers.begin(), writers.end(), &writer), writers.end());
    EXPECT_NE(std::find(readers.begin(), readers.end(), &reader), readers.end());
    // Cast to void const* so a reader pointer can be searched for in the writer list.
    EXPECT_EQ(std::find(writers.begin(), writers.end(), static_cast<void const*>(&reader)), writers.end());
}

TEST(StandInLoader, LoadingAgainGivesTheSameRecords)
{
    hostemu::Plugin const first = fakePlugin();
    std::size_t const writers = hostemu::writerRecords().size();
    hostemu::Plugin const again = fakePlugin();
    // dlopen of an already loaded library returns the same handle. The unchanged writer count
    // shows the load-time registration did not run again.
    EXPECT_EQ(again.handle, first.handle);
    EXPECT_EQ(again.writers, first.writers);
    EXPECT_EQ(again.readers, first.readers);
    EXPECT_EQ(hostemu::writerRecords().size(), writers) << "nothing registers twice";
}

TEST(StandInLoader, MissingOrBrokenFilesGiveALoadError)
{
    // Both a missing path and a file that is not a shared object (this source file) raise
    // LoadError.
    EXPECT_THROW(hostemu::loadPlugin("/nonexistent/vntWriter.so"), hostemu::LoadError);
    // Not a shared object at all.
    EXPECT_THROW(hostemu::loadPlugin(__FILE__), hostemu::LoadError);
}

TEST(StandInLoader, ExtensionListEndsAtTheEmptyName)
{
    // Names split at each null, and the list ends at the first empty name. A lone "\0" literal
    // holds two nulls, so it yields nothing, and so does nullptr.
    EXPECT_EQ(hostemu::extensions("vnt\0v9vn\0"), (std::vector<std::string>{"vnt", "v9vn"}));
    EXPECT_EQ(hostemu::extensions("\0"), std::vector<std::string>{});
    EXPECT_EQ(hostemu::extensions(nullptr), std::vector<std::string>{});
}

TEST(StandInBuildRules, PluginExportsNothingOfItsOwn)
{
    hostemu::Plugin const plugin = fakePlugin();
    ASSERT_EQ(plugin.writers.size(), 1u);
    Dl_info info{};
    // dladdr finds the object that holds the constructor's code. Its path is canonicalised before
    // being compared with the plug-in's own.
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(plugin.writers[0]->constructor), &info), 0);
    EXPECT_EQ(std::filesystem::canonical(info.dli_fname).string(), plugin.path)
        << "the record's constructor lives in the plug-in";
    // The constructor has external linkage; hidden visibility keeps its name
    // out of the dynamic symbol table.
    std::string const name = info.dli_sname != nullptr ? info.dli_sname : "";
    EXPECT_EQ(name.find("fakePluginBuildWriter"), std::string::npos) << "exported as " << name;
}

TEST(StandInBuildRules, PluginRunPathIsItsOwnFolder)
{
    // A copy elsewhere searches its new folder: the run path is $ORIGIN, not
    // the build folder.
    TemporaryFolder folder;
    // Copies the built plug-in into a temporary folder and loads the copy from there.
    std::string const copy = folder.file("copiedPlugin.so");
    std::filesystem::copy_file(FAKE_PLUGIN_PATH, copy);
    hostemu::Plugin const plugin = hostemu::loadPlugin(copy);
    EXPECT_EQ(plugin.writers.size(), 1u) << "the copy registers its own records";
    std::vector<std::string> const folders = searchFolders(plugin.handle);
    ASSERT_FALSE(folders.empty());
    // The copy's own folder must be searched, and the build folder must not be.
    EXPECT_NE(std::find(folders.begin(), folders.end(), folderOf(plugin.path)), folders.end());
    EXPECT_EQ(std::find(folders.begin(), folders.end(), folderOf(FAKE_PLUGIN_PATH)), folders.end());
}
