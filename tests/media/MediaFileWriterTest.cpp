/*
 * Tests the Vantrel header builders and the media file writer against bytes worked out by hand,
 * against the file system, and against streams and renames made to fail. The writer takes a path
 * and a frame, checks the frame, and writes the two headers and the pixels through a stream from
 * its factory. The file at the path is replaced only when every step has worked, so each failure
 * case checks that the earlier file, its mode and the folder's list of entries are unchanged. Some
 * cases run in a child process that drops root to write as a member of a group. A renameat defined
 * here runs in front of the C library's, so one rename can be made to fail after the folder has
 * been moved away.
 */
#include "MediaTestSupport.h"

#include "Kalvio/FileStream.h"
#include "Kalvio/FileStreamFactory.h"
#include "Kalvio/FullFrame.h"
#include "Kalvio/FullFrameFormat.h"
#include "Kalvio/ITextureFrame.h"
#include "Kalvio/InternalException.h"
#include "Kalvio/MediaFileAccessException.h"
#include "Kalvio/PackedFrame.h"
#include "Kalvio/PackedFrameFormat.h"
#include "Kalvio/VantrelFrameHeaderStreamBuilder.h"
#include "Kalvio/VantrelHeaderStreamBuilder.h"
#include "Kalvio/VantrelMediaFileReader.h"
#include "Kalvio/VantrelMediaFileWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cerrno>
#include <dlfcn.h>
#include <grp.h>
#include <unistd.h>
#include <utility>

using namespace MediaTest;
using Kalvio::MediaFileAccessException;
using Kalvio::VantrelMediaFileWriter;
using Vantrel::FrameFormat;
using F = Vantrel::FullFrameFormat;
using P = Vantrel::PackedFrameFormat;

namespace
{

// The builders write into a stringstream, and its text is compared byte for byte.
ByteVector bytesOf(std::stringstream const& stream)
{
    std::string const text = stream.str();
    return ByteVector(text.begin(), text.end());
}

} // namespace

// Magic 9vnZ is accepted by the reader, so it is a real header.
TEST(VantrelHeaderStreamBuilder, WritesTwentyBytesOrFortyFromMajorVersionTwo)
{
    auto builder = [](std::uint8_t majorVersion) {
        return bytesOf(Kalvio::VantrelHeaderStreamBuilder()
                           .magicBytes({'9', 'v', 'n', 'Z'})
                           .frameCount(2)
                           .targetFrameCount(3)
                           .majorVersion(majorVersion)
                           .minorVersion(4)
                           .mediaFormat(0x0A0B0C0D)
                           .width(0x1234)
                           .height(0xFEDC)
                           .build());
    };
    // Layout: four magic bytes, frame count, target frame count, major version, minor version,
    // then the code, width and height as 4-byte little-endian values, 20 bytes in all. Byte 6 is
    // set per case.
    ByteVector const common = hexBytes("39 76 6E 5A 02 03 00 04 0D 0C 0B 0A 34 12 00 00 DC FE 00 00");
    for (std::uint8_t majorVersion : {0, 1})
    {
        ByteVector expected = common;
        expected[6] = majorVersion;
        EXPECT_EQ(builder(majorVersion), expected) << "major version " << int(majorVersion);
    }
    ByteVector expected = common;
    expected[6] = 2;
    // From major version 2 on, 20 zero bytes follow the common part, making 40.
    expected.resize(40, 0);
    EXPECT_EQ(builder(2), expected);

    // A builder with nothing set writes twenty zero bytes.
    EXPECT_EQ(bytesOf(Kalvio::VantrelHeaderStreamBuilder().build()), ByteVector(20, 0));
    EXPECT_EQ(bytesOf(Kalvio::VantrelHeaderStreamBuilder::modelYuv4kMediaHeader()),
              hexBytes("39 76 6E 20 01 01 01 00 08 00 00 00 00 10 00 00 70 08 00 00"));
}

TEST(VantrelFrameHeaderStreamBuilder, StartsWithFlagsOneAndWritesEightBytes)
{
    // The frame header is a 2-byte width, 2-byte flags and 4-byte height, little-endian; flags
    // start at 1.
    EXPECT_EQ(bytesOf(Kalvio::VantrelFrameHeaderStreamBuilder().build()), hexBytes("00 00 01 00 00 00 00 00"));
    EXPECT_EQ(bytesOf(Kalvio::VantrelFrameHeaderStreamBuilder().width(0xABCD).flags(0x0102).height(0x0304).build()),
              hexBytes("CD AB 02 01 04 03 00 00"));
}

// headers holds the 28 header bytes as hex, with the two headers separated by a double space.
struct WrittenFileCase
{
    char const* name;
    FrameFormat format;
    int rows;
    int cols;
    char const* headers;
    std::uint64_t pixelBytes;
};

// Header bytes worked out by hand from the layout: magic, counts, versions,
// the code, then the sizes, all little-endian.
TEST(VantrelMediaFileWriter, WritesHeadersAndPixelBytesExactly)
{
    testPool();
    // RGB_U8 at 1920x1080 has 3 bytes a pixel: 6220800. The 65535-wide case is the largest width
    // the writer allows, and at BGRA's 4 bytes it gives 262140.
    WrittenFileCase const cases[] = {
        {"RGB_U8 1920x1080", F::RGB_U8(), 1080, 1920,
         "39 76 6E 20 01 01 01 00 00 02 00 00 80 07 00 00 38 04 00 00  80 07 01 00 38 04 00 00", 6220800},
        {"YCoCg-DXT5 1920x1080", P::YCOCG_DXT5_U8(), 1080, 1920,
         "39 76 6E 20 01 01 01 00 00 00 00 20 80 07 00 00 38 04 00 00  80 07 01 00 38 04 00 00", 2073600},
        {"YUYV-422 6x2", P::YCBCR_ITU_T871_YUYV_422_U8(), 2, 6,
         "39 76 6E 20 01 01 01 00 08 00 00 00 06 00 00 00 02 00 00 00  06 00 01 00 02 00 00 00", 24},
        {"hybrid 4:2:2:4 4x3", P::YCBCRA_ITU_T871_9VN_4224_HYBRID_U12(), 3, 4,
         "39 76 6E 20 01 01 01 00 0C 10 01 00 04 00 00 00 03 00 00 00  04 00 01 00 03 00 00 00", 48},
        {"largest frame size 65535x1", F::BGRA_U8(), 1, 65535,
         "39 76 6E 20 01 01 01 00 06 02 00 00 FF FF 00 00 01 00 00 00  FF FF 01 00 01 00 00 00", 262140},
    };
    ScratchFolder folder;
    FileStreamFactory const factory;
    VantrelMediaFileWriter const writer(factory);
    for (WrittenFileCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto frame = noisyFrame(c.format, c.rows, c.cols, 11);
        ByteVector const pixels = matrixBytes(frame->image());
        // Checks the test's own arithmetic before any bytes of the file are compared.
        ASSERT_EQ(pixels.size(), c.pixelBytes);
        std::filesystem::path const path = folder.file("frame.vnt");
        writer.writeFrame(path, std::move(frame));

        ByteVector const file = readFile(path);
        // The file is the two headers, 28 bytes, followed directly by the pixels, with nothing
        // before or after.
        ASSERT_EQ(file.size(), 28 + c.pixelBytes);
        EXPECT_EQ(ByteVector(file.begin(), file.begin() + 28), hexBytes(c.headers));
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), file.begin() + 28));
        // The write goes through a temporary file, and this confirms that nothing else is left in
        // the folder afterwards.
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"frame.vnt"}) << "no temporary file is left";
    }
}

TEST(VantrelMediaFileWriter, WritesOnlyTheRegionOfAMatrixViewRowsBackToBack)
{
    testPool();
    cv::Mat whole(5, 7, CV_8UC4);
    for (int r = 0; r < whole.rows; ++r)
    {
        for (int c = 0; c < whole.cols; ++c)
        {
            for (int ch = 0; ch < 4; ++ch)
            {
                // Each byte encodes its row, column and channel, so the expected file can be built
                // from the same formula.
                whole.ptr<unsigned char>(r)[c * 4 + ch] = static_cast<unsigned char>(r * 40 + c * 4 + ch);
            }
        }
    }
    // A 4-wide, 3-high view from column 2 and row 1, whose rows are not adjacent in memory.
    cv::Mat const view = whole(cv::Rect(2, 1, 4, 3));
    // Unless the view is non-continuous, writing the whole buffer at once would also pass.
    ASSERT_FALSE(view.isContinuous());
    auto frame = std::make_unique<Vantrel::FullFrame>(F::RGBA_U8(), view, Vantrel::Frame::Origin::TopLeft);

    ScratchFolder folder;
    FileStreamFactory const factory;
    VantrelMediaFileWriter(factory).writeFrame(folder.file("view.vnt"), std::move(frame));

    // Code 0x204 with width 4 and height 3 in both headers; the rows follow back to back.
    ByteVector expected = hexBytes("39 76 6E 20 01 01 01 00 04 02 00 00 04 00 00 00 03 00 00 00  04 00 01 00 03 00 00 00");
    for (int r = 1; r <= 3; ++r)
    {
        for (int c = 2; c <= 5; ++c)
        {
            for (int ch = 0; ch < 4; ++ch)
            {
                expected.push_back(static_cast<unsigned char>(r * 40 + c * 4 + ch));
            }
        }
    }
    EXPECT_EQ(readFile(folder.file("view.vnt")), expected);
}

TEST(VantrelMediaFileWriter, TakesWideUtf8Names)
{
    testPool();
    ScratchFolder folder;
    FileStreamFactory const factory;
    VantrelMediaFileWriter const writer(factory);
    // é is not ASCII, so it must be converted to UTF-8 to produce the name checked below.
    std::wstring const wide = folder.path().wstring() + L"/caf\u00e9.vnt";
    writer.writeFrame(wide, noisyFrame(F::RGB_U8(), 1, 2, 3));
    // A frame of 1 row and 2 columns of RGB_U8: 28 header bytes and 6 pixel bytes.
    EXPECT_EQ(readFile(folder.path() / u8"caf\u00e9.vnt").size(), 28u + 6u);

    std::wstring invalid = folder.path().wstring() + L"/x";
    // 0x110000 is one past the last Unicode code point, so converting the name fails.
    invalid.push_back(static_cast<wchar_t>(0x110000));
    // The conversion fails before anything is written, so only the earlier file stays in the
    // folder.
    EXPECT_THROW(writer.writeFrame(invalid, noisyFrame(F::RGB_U8(), 1, 2, 3)), std::filesystem::filesystem_error);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"caf\u00e9.vnt"});
}

namespace
{

mode_t modeOf(std::filesystem::path const& path)
{
    struct stat status{};
    // lstat describes a link itself, not what it points to. A path that cannot be read gives mode
    // 0, which matches no expected mode.
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// The user and group that own a file, compared as a pair.
struct Owner
{
    uid_t user;
    gid_t group;

    bool operator==(Owner const& other) const { return user == other.user && group == other.group; }
};

Owner ownerOf(std::filesystem::path const& path)
{
    struct stat status{};
    ::lstat(path.c_str(), &status);
    return {status.st_uid, status.st_gid};
}

// Who writes where only a group grants the right: a user of no privilege
// (writerUser, whose own group is writerGroup) who also belongs to
// sharedGroup, the group of a file that otherUser owns.
constexpr uid_t otherUser = 4201;
// These IDs need no account on the system: a process running as root can take them on, and files
// can be given them.
constexpr uid_t writerUser = 4202;
constexpr gid_t writerGroup = 4203;
constexpr gid_t sharedGroup = 4200;

// The message of write, run in a child process that has given up root for
// writerUser, with sharedGroup as its one supplementary group.
std::string messageAsGroupMember(std::function<void()> const& write)
{
    // The child sends its message back through the pipe, since its memory is separate from the
    // test's.
    int channel[2];
    if (::pipe(channel) != 0)
    {
        return "test cannot make a pipe";
    }
    pid_t const child = ::fork();
    if (child == 0)
    {
        ::close(channel[0]);
        // Groups are set first, then the group ID, then the user ID, because after the user ID
        // leaves root the process may no longer change its groups.
        gid_t const groups[] = {sharedGroup};
        std::string message = "test cannot give up root";
        if (::setgroups(1, groups) == 0 && ::setresgid(writerGroup, writerGroup, writerGroup) == 0 &&
            ::setresuid(writerUser, writerUser, writerUser) == 0)
        {
            message = messageOf(write);
        }
        // _exit leaves without running exit handlers or flushing the stdio buffers the child
        // inherited from the test.
        ssize_t const written = ::write(channel[1], message.data(), message.size());
        ::_exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string message;
    char buffer[256];
    // Reads until end of file, which arrives only after the parent has closed its own write end
    // and the child has exited.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
    {
        message.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that died, or could not send its whole message, gives a fixed text, so the
    // comparison fails visibly.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? message : "test's child process failed";
}

// A file path of exactly length characters: folders of up to 200-character
// names inside the scratch folder, then "t.vnt", so that the folder's own
// path is nearly as long as the file's.
std::filesystem::path pathOfLength(ScratchFolder const& folder, std::size_t length)
{
    std::string const name = "/t.vnt";
    std::string path = folder.path().native();
    // Folders are added until the path has room for just the file name.
    while (path.size() + name.size() < length)
    {
        // A folder name adds itself and a slash; none fills a gap of one.
        std::size_t const missing = length - path.size() - name.size();
        // A folder adds its name and a slash, so with 50 left a 49-character name fills it
        // exactly. At 202 left, a 200-character name would leave 1, which no folder can fill, so
        // 199 leaves 2 for a one-character folder.
        std::size_t const folderName = missing <= 201 ? missing - 1 : missing == 202 ? 199 : 200;
        path += "/" + std::string(folderName, 'd');
    }
    return path + name;
}

// Sets the umask for a scope, so the mode of a new file is known.
class UmaskScope
{
public:
    // umask returns the previous mask, and the destructor puts that mask back.
    explicit UmaskScope(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

// What replacing the file at a path does to the files a studio's disks hold:
// rights kept, links followed as an open would, anything but a regular file
// refused, and no temporary file left either way.
TEST(VantrelMediaFileWriter, ReplacesTargetsAsOpeningThePathWouldAndKeepsTheirRights)
{
    namespace fs = std::filesystem;
    testPool();
    // With mask 022, a new file is 0644 and a new folder 0755, as the cases expect.
    UmaskScope const umask(022);
    enum class Writer
    {
        thisProcess,
        // Such cases are skipped when the test does not run as root.
        groupMember,  // needs root to become one
    };
    struct Case
    {
        char const* name;
        std::function<void(ScratchFolder const&)> prepare;  // makes the target and what it needs
        char const* message;                                 // "" for success
        char const* written;                                 // the file that gets the frame; null: the target
        mode_t mode;                                         // its type and rights afterwards
        std::vector<std::string> entries;
        Writer writer = Writer::thisProcess;
        std::optional<Owner> owner = std::nullopt;  // of the written file afterwards
        // Most cases write to target.vnt in the scratch folder, and the long-path case replaces
        // this function.
        std::function<fs::path(ScratchFolder const&)> target = [](ScratchFolder const& folder) {
            return folder.file("target.vnt");
        };
    };
    ByteVector const previous = hexBytes("01 02 03");
    // Makes a three-byte file with exactly the given rights, independent of the umask.
    auto file = [&previous](char const* name, mode_t rights) {
        return [&previous, name, rights](ScratchFolder const& folder) {
            writeFile(folder.file(name), previous);
            fs::permissions(folder.file(name), static_cast<fs::perms>(rights));
        };
    };
    // A target of the given owner in sharedGroup, in a folder anyone may change.
    auto sharedFile = [&previous](uid_t owner, mode_t rights) {
        return [&previous, owner, rights](ScratchFolder const& folder) {
            writeFile(folder.file("target.vnt"), previous);
            ASSERT_EQ(::chown(folder.file("target.vnt").c_str(), owner, sharedGroup), 0);
            ASSERT_EQ(::chmod(folder.file("target.vnt").c_str(), rights), 0);  // after chown, which clears set-id bits
            ASSERT_EQ(::chmod(folder.path().c_str(), 0777), 0);
        };
    };
    // The link's target is relative to the link's folder, unless it is absolute, as /dev/null is.
    auto link = [](char const* from, char const* to) {
        return [from, to](ScratchFolder const& folder) { fs::create_symlink(to, folder.file(from)); };
    };
    auto both = [](auto first, auto second) {
        return [first, second](ScratchFolder const& folder) {
            first(folder);
            second(folder);
        };
    };
    // Legal, but its folder's path leaves no room for a longer name beside it.
    std::size_t const nearPathMax = 4090;
    // 4090 is just below the usual 4096-byte Linux path limit, so a temporary name longer than the
    // target's would not fit.
    auto longPath = [nearPathMax](ScratchFolder const& folder) { return pathOfLength(folder, nearPathMax); };
    // A link is followed to its file, which is replaced in place; a dangling link creates the file
    // it names. Anything that is not a regular file is refused and left as it was. The
    // group-member cases expect the new file to belong to the writer while the group and mode are
    // kept.
    Case const cases[] = {
        {"new file", [](ScratchFolder const&) {}, "", "target.vnt", S_IFREG | 0644, {"target.vnt"}},
        {"private file", file("target.vnt", 0600), "", "target.vnt", S_IFREG | 0600, {"target.vnt"}},
        {"group-readable file", file("target.vnt", 0640), "", "target.vnt", S_IFREG | 0640, {"target.vnt"}},
        {"link to a private file", both(file("real.vnt", 0600), link("target.vnt", "real.vnt")), "", "real.vnt",
         S_IFREG | 0600, {"real.vnt", "target.vnt"}},
        {"dangling link", link("target.vnt", "made.vnt"), "", "made.vnt", S_IFREG | 0644, {"made.vnt", "target.vnt"}},
        {"link loop", both(link("target.vnt", "other.vnt"), link("other.vnt", "target.vnt")), "Failed to open file",
         "target.vnt", S_IFLNK | 0777, {"other.vnt", "target.vnt"}},
        {"FIFO", [](ScratchFolder const& folder) { ::mkfifo(folder.file("target.vnt").c_str(), 0644); },
         "Failed to open file", "target.vnt", S_IFIFO | 0644, {"target.vnt"}},
        {"folder", [](ScratchFolder const& folder) { fs::create_directory(folder.file("target.vnt")); },
         "Failed to open file", "target.vnt", S_IFDIR | 0755, {"target.vnt"}},
        {"link to a device", link("target.vnt", "/dev/null"), "Failed to open file", "/dev/null", S_IFCHR | 0666,
         {"target.vnt"}},
        {"path of 4,090 characters",
         [longPath](ScratchFolder const& folder) { fs::create_directories(longPath(folder).parent_path()); }, "",
         nullptr, S_IFREG | 0644, {std::string(200, 'd')}, Writer::thisProcess, std::nullopt, longPath},
        // Another user's file, writable through its group alone: the process
        // that replaces it owns the new one, with the group and mode kept.
        {"group-writable file that denies its owner writing", sharedFile(otherUser, 0464), "", "target.vnt",
         S_IFREG | 0464, {"target.vnt"}, Writer::groupMember, Owner{writerUser, sharedGroup}},
        {"file that only its group may read or write", sharedFile(otherUser, 0060), "", "target.vnt", S_IFREG | 0060,
         {"target.vnt"}, Writer::groupMember, Owner{writerUser, sharedGroup}},
        {"the writer's own set-user-ID and set-group-ID file", sharedFile(writerUser, 06664), "", "target.vnt",
         S_IFREG | 06664, {"target.vnt"}, Writer::groupMember, Owner{writerUser, sharedGroup}},
        {"another user's file that its group may only read", sharedFile(otherUser, 0644), "Failed to open file",
         "target.vnt", S_IFREG | 0644, {"target.vnt"}, Writer::groupMember, Owner{otherUser, sharedGroup}},
        // Its new owner is not the user the bit named.
        {"another user's set-user-ID file loses that bit", sharedFile(otherUser, 06664), "", "target.vnt",
         S_IFREG | 02664, {"target.vnt"}, Writer::groupMember, Owner{writerUser, sharedGroup}},
    };
    FileStreamFactory const factory;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only root can switch to another user, so the test prints a skip notice and moves on.
        if (c.writer == Writer::groupMember && ::geteuid() != 0)
        {
            std::cout << "[  SKIPPED ] \"" << c.name << "\": only root can become another user\n";
            continue;
        }
        ScratchFolder folder;
        c.prepare(folder);
        fs::path const target = c.target(folder);
        auto const write = [&] {
            VantrelMediaFileWriter(factory).writeFrame(target, noisyFrame(F::RGB_U8(), 1, 2, 3));
        };
        // A group-member write runs in the child process, so its permissions are checked as that
        // user's.
        std::string const message = c.writer == Writer::groupMember ? messageAsGroupMember(write) : messageOf(write);
        // written is null only for the long path, which writes to the target itself; absolute
        // names such as /dev/null are used as they stand.
        fs::path const written = !c.written                           ? target
                                 : fs::path(c.written).is_absolute() ? fs::path(c.written)
                                                                     : folder.file(c.written);
        // A case with an empty message is expected to get messageOf's text for a call that threw
        // nothing.
        EXPECT_EQ(message, *c.message ? c.message : "(no exception)");
        // The file type bits and the permission bits, including set-ID bits, are compared
        // together.
        EXPECT_EQ(modeOf(written) & (S_IFMT | 07777), c.mode);
        // Sizes are checked only when a regular file is expected and found. A failure leaves the
        // earlier three bytes, and a success leaves 28 + 6.
        if (S_ISREG(c.mode) && S_ISREG(modeOf(written)))
        {
            EXPECT_EQ(readFile(written).size(), *c.message ? previous.size() : 28u + 6u);
        }
        if (c.owner)
        {
            EXPECT_TRUE(ownerOf(written) == *c.owner);
        }
        EXPECT_EQ(folder.entries(), c.entries);
    }
}

TEST(VantrelMediaFileWriter, CodeTableHoldsFourteenFormatsAndTheReaderInvertsAllButDxt1)
{
    // Fourteen formats have a code, and 0x83F0 is the only one the reader cannot turn back into a
    // format.
    EXPECT_EQ(VantrelMediaFileWriter::mediaHeaderFormat.size(), 14u);
    std::map<unsigned int, FrameFormat> inverted;
    for (auto const& [format, code] : VantrelMediaFileWriter::mediaHeaderFormat)
    {
        inverted.emplace(code, format);
    }
    // Each code appears once, so after this erase the inverted table must equal the reader's.
    EXPECT_EQ(inverted.erase(0x83F0), 1u);
    EXPECT_EQ(inverted, Kalvio::VantrelMediaFileReader::mediaHeaderToFrameFormat);

    try
    {
        VantrelMediaFileWriter::VantrelMediaHeaderFormatBitMask(P::RGB_DPX_PACKED_U12());
        ADD_FAILURE() << "DPX-packed has no code";
    }
    catch (Kalvio::InternalException const& error)
    {
        EXPECT_STREQ(error.what(), "Frame writing is not supported for format RGB_U12_RGB-DPX-PACKED");
    }
}

// ---------------------------------------------------------------------------
// Failures: a stream whose open, writes or close can be made to fail.

namespace
{

struct StreamFaults
{
    bool failOpen = false;
    // Counted from 1, so 0 means no write fails.
    int failingWrite = 0;  // 1-based; 0: none
    bool failClose = false;
};

// Wraps the real file stream so a chosen open, write or close fails, while every other call acts
// on the real file.
class FaultyFileStream : public FileStream
{
public:
    FaultyFileStream(StreamFaults faults, std::function<void()> onWrite)
        : m_faults(faults), m_onWrite(std::move(onWrite))
    {
    }

    // A failed open simply never opens the file, so is_open stays false, just as on a real
    // failure.
    void open(std::filesystem::path const& path, std::ios_base::openmode mode) override
    {
        if (!m_faults.failOpen)
        {
            FileStream::open(path, mode);
        }
    }

    // A failing write lands half its bytes, as a full disk would.
    void write(char const* data, long count) override
    {
        if (m_onWrite)
        {
            m_onWrite();
        }
        // Writes are counted in order: the media header is write 1 and the pixels are write 3.
        if (++m_writes == m_faults.failingWrite)
        {
            FileStream::write(data, count / 2);
            m_failed = true;
            return;
        }
        FileStream::write(data, count);
    }

    void close() override
    {
        FileStream::close();
        // The real close still runs, so the file is flushed and released even when failure is
        // reported.
        m_failed = m_failed || m_faults.failClose;
    }

    // An injected failure is added to the real stream's fail bit, so either one makes the writer
    // report a failure.
    bool fail() override { return m_failed || FileStream::fail(); }

private:
    StreamFaults m_faults;
    std::function<void()> m_onWrite;  // runs before each write
    int m_writes = 0;
    bool m_failed = false;
};

class FaultyFileStreamFactory : public IFileStreamFactory
{
public:
    explicit FaultyFileStreamFactory(StreamFaults faults, bool returnsNull = false, std::function<void()> onWrite = {})
        : m_faults(faults), m_returnsNull(returnsNull), m_onWrite(std::move(onWrite))
    {
    }

    std::unique_ptr<IFileStream> create() const override
    {
        // Counted even when null is returned, so the test can tell that the writer asked for a
        // stream.
        ++streamsMade;
        if (m_returnsNull)
        {
            return nullptr;
        }
        return std::make_unique<FaultyFileStream>(m_faults, m_onWrite);
    }

    mutable int streamsMade = 0;

private:
    StreamFaults m_faults;
    bool m_returnsNull;
    std::function<void()> m_onWrite;
};

// A frame that is neither an image nor a texture, so the writer has no pixels to take from it.
class PlainFrame : public Vantrel::IFrame
{
public:
    FrameFormat format() const override { return F::RGB_U8(); }
    int rows() const override { return 2; }
    int cols() const override { return 2; }
};

class UnreadableTextureFrame : public Vantrel::ITextureFrame
{
public:
    FrameFormat format() const override { return F::RGB_U8(); }
    int rows() const override { return 2; }
    int cols() const override { return 2; }
    // If the writer reached for the texture, this throw would replace the expected OpenGL message.
    Vantrel::ogl::Texture2D const& texture() const override { throw std::logic_error("no texture here"); }
    OpenGlType const& openGlType() const override { throw std::logic_error("no texture here"); }
};

struct WriterFailureCase
{
    char const* name;
    std::function<std::unique_ptr<Vantrel::IFrame>()> frame;
    StreamFaults faults;
    bool factoryReturnsNull;
    std::string message;
    // False for every check made on the frame before the writer asks the factory for a stream.
    bool touchesDisk;  // whether the checks let it get as far as asking for a stream
    // Set only for the case where the folder is moved away just before the last rename.
    bool folderMovedAtTheLastRename = false;  // which then fails
};

// Runs once in place of the next renameat, then is cleared.
std::function<int()> renameFault;

} // namespace

// The tests' own renameat stands in front of the C library's for the
// writer linked into them, so a fault can be set at the writer's last step.
extern "C" int renameat(int oldFolder, char const* oldName, int newFolder, char const* newName) __THROW
{
    // The fault is taken out before it runs, so it runs once and the writer's next rename goes to
    // the real one.
    if (renameFault)
    {
        std::function<int()> const fault = std::exchange(renameFault, nullptr);
        return fault();
    }
    using Rename = int (*)(int, char const*, int, char const*);
    // RTLD_NEXT finds the next renameat in lookup order, the C library's, looked up once on the
    // first call.
    static Rename const real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "renameat"));
    return real(oldFolder, oldName, newFolder, newName);
}

TEST(VantrelMediaFileWriter, EveryFailureLeavesTheExistingFileAsItWas)
{
    testPool();
    auto rgb = [](int rows, int cols) {
        return [rows, cols]() -> std::unique_ptr<Vantrel::IFrame> { return noisyFrame(F::RGB_U8(), rows, cols, 5); };
    };
    // The first seven cases are refused before any stream is asked for. In the rest, the stream
    // fails at one step, from the open to the close, or the last rename fails after the folder has
    // moved.
    WriterFailureCase const cases[] = {
        {"null frame", [] { return nullptr; }, {}, false, "no frame data", false},
        {"neither image nor texture", [] { return std::make_unique<PlainFrame>(); }, {}, false,
         "No image data to write", false},
        {"image frame without pixels", [] { return std::make_unique<Vantrel::FullFrame>(F::RGB_U8()); }, {}, false,
         "No image data to write", false},
        {"texture frame", [] { return std::make_unique<UnreadableTextureFrame>(); }, {}, false,
         "Not built with OpenGL support", false},
        {"format without a code", [] { return noisyFrame(P::RGB_DPX_PACKED_U12(), 1, 2, 5); }, {}, false,
         "Frame writing is not supported for format RGB_U12_RGB-DPX-PACKED", false},
        {"65,536 columns", rgb(1, 65536), {}, false, "Frame size 65536x1 exceeds the media format's limit of 65535",
         false},
        {"65,536 rows", rgb(65536, 1), {}, false, "Frame size 1x65536 exceeds the media format's limit of 65535",
         false},
        {"factory without a stream", rgb(2, 2), {}, true, "Failed to open file", true},
        {"open fails", rgb(2, 2), {true, 0, false}, false, "Failed to open file", true},
        {"media header write fails", rgb(2, 2), {false, 1, false}, false, "Failed to write file", true},
        {"pixel write fails", rgb(2, 2), {false, 3, false}, false, "Failed to write file", true},
        {"close fails", rgb(2, 2), {false, 0, true}, false, "Failed to write file", true},
        {"folder moved before the last rename", rgb(2, 2), {}, false, "Failed to write file", true, true},
    };
    ScratchFolder folder;
    std::filesystem::path const path = folder.file("frame.vnt");
    ByteVector const previous = hexBytes("01 02 03 04 05");
    for (WriterFailureCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        writeFile(path, previous);
        // Mode 0600 is set each time, so the check after the write shows that a failure left the
        // earlier file's rights untouched.
        std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // The file being written has no name yet: a writer killed now leaves nothing.
        auto const nothingNamed = [&folder] { EXPECT_EQ(folder.entries(), std::vector<std::string>{"frame.vnt"}); };
        // Before each write, the folder must still list only the earlier file, so the file being
        // written has no name.
        FaultyFileStreamFactory const factory(c.faults, c.factoryReturnsNull, nothingNamed);
        // Beside the scratch folder, not inside it, so the move takes every entry with it.
        std::filesystem::path const moved = folder.path().native() + "-moved";
        if (c.folderMovedAtTheLastRename)
        {
            // Moves the folder away and then fails as an I/O error would, so the writer has to
            // clean up in a folder that is no longer at its path.
            renameFault = [&folder, &moved] {
                std::filesystem::rename(folder.path(), moved);
                errno = EIO;
                return -1;
            };
        }
        try
        {
            VantrelMediaFileWriter(factory).writeFrame(path, c.frame());
            ADD_FAILURE() << "no exception";
        }
        catch (MediaFileAccessException const& error)
        {
            EXPECT_EQ(error.what(), c.message);
            // Every failure, including refused frames, names the path that was asked for.
            EXPECT_STREQ(error.filePath(), path.c_str());
        }
        // Checked for every case: a fault left set would mean the writer never reached its last
        // rename.
        EXPECT_FALSE(renameFault) << "the write reached its last rename";
        if (c.folderMovedAtTheLastRename)
        {
            // What the folder holds is checked below, where it was.
            std::filesystem::rename(moved, folder.path());
        }
        // The checks on the frame come before the factory is used, so a refused frame leaves the
        // factory's count at 0.
        EXPECT_EQ(factory.streamsMade, c.touchesDisk ? 1 : 0);
        EXPECT_EQ(readFile(path), previous);
        EXPECT_EQ(modeOf(path) & 07777, 0600u);
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"frame.vnt"}) << "the temporary file is removed";
    }

    FaultyFileStreamFactory const healthy(StreamFaults{});
    // The same factory class with no faults writes the full file, so the failures above come from
    // the injected faults alone.
    VantrelMediaFileWriter(healthy).writeFrame(path, rgb(2, 2)());
    // A 2x2 RGB_U8 frame has 12 pixel bytes after the 28 header bytes.
    EXPECT_EQ(readFile(path).size(), 28u + 12u) << "the same stream without faults writes the file";
}

TEST(VantrelMediaFileWriter, CreatesNoFileWhereItCannotOpenOne)
{
    testPool();
    ScratchFolder folder;
    FileStreamFactory const factory;
    VantrelMediaFileWriter const writer(factory);
    // One path's folder does not exist, and the other path is the scratch folder itself.
    for (std::filesystem::path const& path : {folder.file("missing/frame.vnt"), folder.path()})
    {
        SCOPED_TRACE(path.string());
        try
        {
            writer.writeFrame(path, noisyFrame(F::RGB_U8(), 2, 2, 1));
            ADD_FAILURE() << "no exception";
        }
        catch (MediaFileAccessException const& error)
        {
            EXPECT_STREQ(error.what(), "Failed to open file");
            EXPECT_STREQ(error.filePath(), path.c_str());
        }
        // A failed open must leave nothing behind, not even a temporary file.
        EXPECT_TRUE(folder.entries().empty());
    }
}
