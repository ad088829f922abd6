// The vnthost command's answers when it cannot run the plug-ins.

#include "StandInTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

// What one vnthost run ended with: its exit code, or -1 when it could not be started or did not
// exit normally, and everything it printed.
struct Outcome
{
    int status;
    std::string output;
};

// The arguments are appended as they are, so the shell splits and unquotes them. The 2>&1 puts
// error messages into the same output that the cases search.
Outcome vnthost(std::string const& arguments)
{
    std::string const command = std::string(VNTHOST_PATH) + " " + arguments + " 2>&1";
    Outcome outcome{-1, {}};
    std::FILE* const pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return outcome;
    }
    char buffer[512];
    std::size_t got = 0;
    // Reads to the end of the stream in 512-byte chunks, appending by count because fread does not
    // terminate the buffer.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    {
        outcome.output.append(buffer, got);
    }
    // pclose returns the command's wait status. A run ended by a signal becomes -1, which no case
    // expects.
    int const status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace

TEST(Vnthost, RefusesBadCommandLinesAndMissingPluginsWithExitTwo)
{
    // An empty folder given as --plugins makes every plug-in load fail, so the cases that get as
    // far as loading also exit with 2.
    TemporaryFolder empty;
    std::string const plugins = " --plugins " + empty.path().string();
    struct Case
    {
        std::string arguments;
        std::string says;
    };
    // Each case only needs its text somewhere in the output. The info case pins the full path of
    // the writer plug-in it could not load.
    std::vector<Case> const cases = {
        {"", "no command given"},
        {"frobnicate", "unknown command"},
        {"write out.vnt", "needs --format"},
        {"write --format 6 --depth 5 out.vnt", "--depth must be 3 or 4"},
        {"write --format 6 --in a.png --size 8x8 out.vnt", "not both"},
        {"read in.vnt --out picture.bmp", "--out must end in"},
        {"demo --size 10x10", "at least 64x32"},
        {"demo --size 8by8", "WxH"},
        {"info" + plugins, "Could not load plug-in " + empty.path().string() + "/vntWriter.so"},
        {"write --format 6" + plugins + " out.vnt", "Could not load plug-in"},
        {"read in.vnt" + plugins, "vntReader.so"},
        {"demo --size 80x32", "width a multiple of 32"},
        {"demo --size 32x32", "at least 64x32"},
        {"demo --size 64x32" + plugins, "Could not load plug-in"},
    };
    for (Case const& c : cases)
    {
        Outcome const outcome = vnthost(c.arguments);
        EXPECT_EQ(outcome.status, 2) << "vnthost " << c.arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.says), std::string::npos) << "vnthost " << c.arguments << "\n" << outcome.output;
    }
}

TEST(Vnthost, HelpIsNoError)
{
    Outcome const outcome = vnthost("--help");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.output.find("vnthost demo"), std::string::npos);
}

namespace
{

// Size in bytes, or 0 when the file is missing or cannot be read, so a check on a file never
// written fails on its number instead of throwing.
std::uintmax_t sizeOf(std::string const& file)
{
    std::error_code error;
    std::uintmax_t const size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

} // namespace

// The commands a person runs, in the order a person would: what each prints,
// what it leaves on disk, and that its exit code tells success from failure.
TEST(Vnthost, CommandsSayWhatHappenedInTheirExitCode)
{
    TemporaryFolder folder;
    // A demo whose reader cannot take the writer's files: every output fails.
    std::filesystem::path const mismatched = folder.path() / "mismatched";
    std::filesystem::create_directory(mismatched);
    // The real writer, and a fake plug-in as the reader, linked under the file names that vnthost
    // loads from a --plugins folder.
    std::filesystem::create_symlink(VNT_WRITER_PATH, mismatched / "vntWriter.so");
    std::filesystem::create_symlink(FAKE_PLUGIN_PATH, mismatched / "vntReader.so");
    // 18 bytes of text that the failed read below must leave untouched.
    std::ofstream(folder.file("kept.tiff")) << "an earlier picture";
    // A four-byte file whose read, in its case below, fails with nothing saved.
    std::ofstream(folder.file("short.vnt")) << "9vn ";

    struct Case
    {
        std::string arguments;
        int status;
        std::string says;
        std::function<void()> check;  // what the command left on disk
    };
    // The cases run in order and depend on each other: the first read decodes the rgb.vnt written
    // by the case before it. The expected sizes are 28 bytes plus width times height times bytes
    // per pixel: 28 + 16 * 8 * 3 = 412 for RGB, and 28 + 8 * 4 * 4 = 156 for RGBA.
    std::vector<Case> const cases = {
        {"info", 0, "Output format", [] {}},
        {"write --format 6 --size 16x8 " + folder.file("rgb.vnt"), 0, "wrote",
         [&] { EXPECT_EQ(sizeOf(folder.file("rgb.vnt")), 28u + 16 * 8 * 3); }},
        {"write --format \"8-bit RGB 4:4:4:4 (+ alpha)\" --depth 3 --size 8x4 " + folder.file("rgba.vnt"), 0,
         "output 7", [&] { EXPECT_EQ(sizeOf(folder.file("rgba.vnt")), 28u + 8 * 4 * 4); }},
        {"write --format 9 " + folder.file("none.vnt"), 1, "Output codec selection error, invalid ID 9",
         [&] { EXPECT_FALSE(std::filesystem::exists(folder.file("none.vnt"))); }},
        {"read " + folder.file("rgb.vnt") + " --out " + folder.file("back.tiff"), 0, "width 16, height 8, depth 8",
         [&] { EXPECT_GT(sizeOf(folder.file("back.tiff")), 16u * 8 * 16); }},
        {"read " + folder.file("short.vnt") + " --out " + folder.file("kept.tiff"), 1, "nothing saved",
         [&] { EXPECT_EQ(sizeOf(folder.file("kept.tiff")), 18u) << "an earlier file stays as it was"; }},
        {"demo --size 64x32", 0, "8-bit RGB 4:4:4", [] {}},
        {"demo --size 64x32 --plugins " + mismatched.string(), 1, "read refused by the sniffer", [] {}},
    };
    for (Case const& c : cases)
    {
        Outcome const outcome = vnthost(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << "vnthost " << c.arguments << "\n" << outcome.output;
        EXPECT_NE(outcome.output.find(c.says), std::string::npos) << "vnthost " << c.arguments << "\n" << outcome.output;
        // Runs after the output checks, so a failed command also reports what it left on disk.
        c.check();
    }
}
