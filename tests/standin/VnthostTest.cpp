// The vnthost command's answers when it cannot run the plug-ins.

#include "StandInTestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

struct Outcome
{
    int status;
    std::string output;
};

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
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    {
        outcome.output.append(buffer, got);
    }
    int const status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace

TEST(Vnthost, RefusesBadCommandLinesAndMissingPluginsWithExitTwo)
{
    TemporaryFolder empty;
    std::string const plugins = " --plugins " + empty.path().string();
    struct Case
    {
        std::string arguments;
        std::string says;
    };
    std::vector<Case> const cases = {
        {"", "no command given"},
        {"frobnicate", "unknown command"},
        {"write out.vnt", "needs --format"},
        {"write --format 6 --depth 5 out.vnt", "--depth must be 3 or 4"},
        {"write --format 6 --in a.png --size 8x8 out.vnt", "not both"},
        {"read in.vnt --out picture.bmp", "--out must end in"},
        {"demo --size 10x10", "multiple of 4"},
        {"demo --size 8by8", "WxH"},
        {"info" + plugins, "Could not load plug-in " + empty.path().string() + "/vntWriter.so"},
        {"write --format 6" + plugins + " out.vnt", "Could not load plug-in"},
        {"read in.vnt" + plugins, "vntReader.so"},
        {"demo --size 8x8" + plugins, "Could not load plug-in"},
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
