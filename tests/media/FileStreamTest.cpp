/*
 * Checks that the file stream, whether made by the factory or built directly, reports success and
 * failure through the same state bits as a standard binary file stream. The first test walks one
 * stream at a time through failed opens, a failed close, a short read, clearing, seeking and a
 * second open. The second test shows that opening for output truncates at once, that written bytes
 * land on close, and that a later open for input leaves the stream good.
 */
#include "MediaTestSupport.h"

#include "Kalvio/FileStream.h"
#include "Kalvio/FileStreamFactory.h"

#include <gtest/gtest.h>

#include <array>

using namespace MediaTest;

namespace
{

// Every open in these tests is binary, so bytes pass through unchanged.
constexpr auto in = std::ios_base::in | std::ios_base::binary;
constexpr auto out = std::ios_base::out | std::ios_base::binary;

} // namespace

// The reader's messages are chosen from these state bits, so they must be
// exactly the standard stream's.
TEST(FileStream, ReportsEveryFailureThroughItsStateBits)
{
    // Each test gets its own folder, so its files start empty and cannot clash with another
    // test's.
    ScratchFolder folder;
    FileStreamFactory const factory;

    std::unique_ptr<IFileStream> missing = factory.create();
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->is_open());
    // The file was never written, so the open fails without any read and eof stays clear.
    missing->open(folder.file("missing.vnt"), in);
    EXPECT_FALSE(missing->is_open());
    EXPECT_TRUE(missing->fail());
    EXPECT_FALSE(missing->eof());

    std::unique_ptr<IFileStream> neverOpened = factory.create();
    // Closing a stream that holds no file sets the fail bit, just as the standard stream does.
    neverOpened->close();
    EXPECT_TRUE(neverOpened->fail()) << "closing a stream that holds no file fails";

    writeFile(folder.file("five.bin"), {1, 2, 3, 4, 5});
    std::unique_ptr<IFileStream> shortRead = factory.create();
    shortRead->open(folder.file("five.bin"), in);
    ASSERT_TRUE(shortRead->is_open());
    std::array<char, 8> buffer{};
    // Eight bytes are asked of a five-byte file: gcount gives 5, and both eof and fail are set.
    shortRead->read(buffer.data(), 8);
    EXPECT_EQ(shortRead->gcount(), 5);
    EXPECT_TRUE(shortRead->eof());
    EXPECT_TRUE(shortRead->fail());
    // Clearing the bits is needed before the seeks below, because a stream left in a failed state
    // ignores them.
    shortRead->clear();
    EXPECT_TRUE(shortRead->good());
    shortRead->seekg(std::streampos(3));
    EXPECT_EQ(shortRead->tellg(), std::streampos(3));
    // One byte back from the end of a five-byte file is position 4.
    shortRead->seekg(-1, std::ios_base::end);
    EXPECT_EQ(shortRead->tellg(), std::streampos(4));
    // The stream is still open, so this open fails and leaves the current file in place.
    shortRead->open(folder.file("five.bin"), in);
    EXPECT_TRUE(shortRead->fail()) << "opening an open stream fails";
    EXPECT_TRUE(shortRead->is_open()) << "and keeps the file it had";
}

TEST(FileStream, OpeningForOutputEmptiesAnExistingFileAtOnce)
{
    ScratchFolder folder;
    writeFile(folder.file("old.vnt"), ByteVector(100, 7));
    FileStream stream;
    stream.open(folder.file("old.vnt"), out);
    ASSERT_TRUE(stream.is_open());
    // The file is already empty before anything is written, so even a write that fails later
    // cannot leave the old 100 bytes behind.
    EXPECT_TRUE(readFile(folder.file("old.vnt")).empty());

    ByteVector const header(28, 9);
    stream.write(reinterpret_cast<char const*>(header.data()), 28);
    stream.close();
    EXPECT_FALSE(stream.fail());
    EXPECT_EQ(readFile(folder.file("old.vnt")), header);

    // A string path is used here, so the overload that takes one is covered as well.
    stream.open(std::string(folder.file("old.vnt").string()), in);
    ASSERT_TRUE(stream.is_open()) << "a successful open clears the state left by earlier calls";
    std::array<char, 28> buffer{};
    stream.read(buffer.data(), 28);
    EXPECT_EQ(stream.tellg(), std::streampos(28));
    EXPECT_TRUE(stream.good());
}
