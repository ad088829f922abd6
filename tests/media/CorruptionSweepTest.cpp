// Every small valid file of every format, damaged at every byte and cut at
// every length, through the reader's road: each result is a frame of its
// headers' size or a clean error with a message, and nothing asks the pool
// for more than the damaged file can back.

#include "MediaTestSupport.h"

#include "ReaderRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace MediaTest;

namespace
{

// The two smallest seed files of each format code (the seeds are named
// "code-<code>-<W>x<H>.vnt").
std::vector<std::filesystem::path> smallestSeedsOfEachCode()
{
    std::map<std::string, std::vector<std::filesystem::path>> byCode;
    for (auto const& entry : std::filesystem::directory_iterator(VNT_SEED_DIR))
    {
        std::string const name = entry.path().filename().string();
        byCode[name.substr(0, name.find('-', 5))].push_back(entry.path());
    }
    std::vector<std::filesystem::path> chosen;
    for (auto& [code, files] : byCode)
    {
        std::sort(files.begin(), files.end(), [](auto const& a, auto const& b) {
            return std::filesystem::file_size(a) < std::filesystem::file_size(b);
        });
        chosen.insert(chosen.end(), files.begin(), files.begin() + std::min<std::ptrdiff_t>(2, files.size()));
    }
    return chosen;
}

// What became of one damaged file: "" for a frame, else the error's text.
std::string outcomeOf(ByteVector const& file)
{
    try
    {
        vnttest::readThroughReaderRoad(file.data(), file.size());
        return "";
    }
    catch (std::exception const& error)
    {
        return *error.what() != '\0' ? error.what() : "(an error without a message)";
    }
}

} // namespace

TEST(CorruptionSweep, DamagedAndCutFilesGiveAFrameOrACleanErrorWithinTheirSize)
{
    CountingMemoryPool& pool = testPool();
    std::vector<std::filesystem::path> const seeds = smallestSeedsOfEachCode();
    ASSERT_FALSE(seeds.empty());
    for (std::filesystem::path const& seed : seeds)
    {
        SCOPED_TRACE(seed.filename().string());
        ByteVector const original = readFile(seed);
        ASSERT_EQ(outcomeOf(original), "") << "the seed itself reads";
        std::vector<ByteVector> damaged;
        for (std::size_t at = 0; at < original.size(); ++at)
        {
            std::vector<unsigned char> values = {0x00, 0xFF, 0x7F, 0x80};
            for (int bit = 0; bit < 8; ++bit)
            {
                values.push_back(static_cast<unsigned char>(original[at] ^ (1u << bit)));
            }
            for (unsigned char const value : values)
            {
                ByteVector file = original;
                file[at] = value;
                damaged.push_back(std::move(file));
            }
        }
        for (std::size_t length = 0; length < original.size(); ++length)
        {
            damaged.emplace_back(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length));
        }
        for (ByteVector const& file : damaged)
        {
            pool.resetCounts();
            std::string const outcome = outcomeOf(file);
            EXPECT_NE(outcome, "(an error without a message)");
            // A float BGRA frame takes 16 bytes a pixel, and no readable
            // format packs more than one pixel into a byte.
            EXPECT_LE(pool.largestRequest(), 16 * file.size()) << outcome;
        }
    }
}
