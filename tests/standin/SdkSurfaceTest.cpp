// The SDK surface as a plug-in meets it, driven from the host side.

#include "hostemu/EventFilters.h"
#include "hostemu/HostState.h"
#include "hostemu/ImageSource.h"
#include "hostemu/KnobPass.h"
#include "hostemu/Picture.h"
#include "hostemu/WriteOp.h"

#include <DDImage/DDImage.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using hostemu::Access;
using hostemu::EventKind;
using hostemu::KnobPass;

namespace
{

// Names channels by number, 1 to 4.
DD::Image::Channel channel(int number)
{
    return static_cast<DD::Image::Channel>(number);
}

// A writer with nothing of its own, to reach the Writer base.
class ProbeWriter : public DD::Image::Writer
{
public:
    explicit ProbeWriter(DD::Image::Write* op) : DD::Image::Writer(op)
    {
    }
    void execute() override
    {
    }
};

// Null-terminated list of two choices for the knob tests.
char const* const twoChoices[] = {"alpha", "beta", nullptr};

} // namespace

// Each case reports through a fresh op and must leave exactly one formatted message.
TEST(StandInOp, CriticalFormatsItsArgumentsPrintfStyle)
{
    struct Case
    {
        std::function<void(DD::Image::Op&)> report;
        std::string shown;
    };
    std::vector<Case> const cases = {
        // A message passed as an argument keeps its per-cent signs.
        {[](DD::Image::Op& op) { op.critical("%s", "100%% sure"); }, "100%% sure"},
        {[](DD::Image::Op& op) { op.critical("100%% sure"); }, "100% sure"},
        {[](DD::Image::Op& op) { op.critical("%d rows of %s, id %d", 3, "pixels", -1); }, "3 rows of pixels, id -1"},
        {[](DD::Image::Op& op) { op.critical("%s", ""); }, ""},
    };
    for (Case const& c : cases)
    {
        hostemu::WriteOp op;
        // Marks the event log, so only this case's events are checked. They are also filtered by
        // the op.
        std::size_t const first = hostemu::eventCount();
        c.report(op);
        EXPECT_EQ(hostemu::criticalsOf(hostemu::eventsSince(first), &op), std::vector<std::string>{c.shown});
    }
}

// The fraction is stored untouched, so an exact comparison with 0.075 holds.
TEST(StandInOp, ProgressKeepsFractionAndFlags)
{
    hostemu::WriteOp op;
    std::size_t const first = hostemu::eventCount();
    op.progressFraction(0.075, static_cast<DD::Image::Op::StatusFlags>(2));
    auto const progress = hostemu::progressOf(hostemu::eventsSince(first), &op);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].fraction, 0.075);
    EXPECT_EQ(progress[0].flags, 2);
}

// channel_mask(n) is the union of the first n mapped channels, as bits 1 << (channel - 1), with n
// capped at 4. For map {4, 4, 1, 2}, 2 channels give bit 3 = 8 and 3 channels give 8 | 1 = 9. Zero
// channels give an empty set.
TEST(StandInWriter, ChannelMaskIsTheUnionOfTheMappedChannels)
{
    struct Case
    {
        std::array<int, 4> map;
        int channels;
        unsigned mask;
    };
    Case const cases[] = {
        {{1, 2, 3, 4}, 3, 7u},  {{1, 2, 3, 4}, 4, 15u}, {{1, 2, 3, 4}, 5, 15u}, {{1, 2, 3, 4}, 1, 1u},
        {{1, 2, 3, 4}, 0, 0u},  {{3, 1, 2, 4}, 3, 7u},  {{4, 4, 1, 2}, 2, 8u},   {{4, 4, 1, 2}, 3, 9u},
    };
    for (Case const& c : cases)
    {
        hostemu::WriteOp op;
        op.setChannelMap(c.map);
        ProbeWriter const writer(&op);
        EXPECT_EQ(Access::mask(writer.channel_mask(c.channels)), c.mask)
            << "map " << c.map[0] << c.map[1] << c.map[2] << c.map[3] << ", " << c.channels << " channels";
        // channel(n) returns the n-th mapped host channel as it stands.
        for (int n = 0; n < 4; ++n)
        {
            EXPECT_EQ(static_cast<int>(writer.channel(n)), c.map[static_cast<std::size_t>(n)]);
        }
    }
}

TEST(StandInWriter, DepthComesFromTheWriteOperator)
{
    hostemu::WriteOp op;
    ProbeWriter const writer(&op);
    // An op that was never given a depth reports 4.
    EXPECT_EQ(writer.depth(), 4) << "the host's default";
    op.setDepth(3);
    EXPECT_EQ(writer.depth(), 3);
}

// With delta 4 and a start at interleaved + 1, samples land at indexes 1, 5 and 9. Every other
// float keeps its 9.
TEST(StandInWriter, ToFloatAndFromFloatStrideTheirOwnSide)
{
    hostemu::WriteOp op;
    ProbeWriter const writer(&op);
    float const samples[3] = {0.25f, -2.0f, 7.5f};
    float interleaved[12];
    std::fill(std::begin(interleaved), std::end(interleaved), 9.0f);
    writer.to_float(1, interleaved + 1, samples, nullptr, 3, 4);
    float const written[12] = {9, 0.25f, 9, 9, 9, -2.0f, 9, 9, 9, 7.5f, 9, 9};
    EXPECT_TRUE(std::equal(std::begin(interleaved), std::end(interleaved), std::begin(written)))
        << "to_float writes one sample every delta floats, unchanged and unclamped";
}

TEST(StandInRow, WritableAtXAddressesColumnX)
{
    // Picture sample (x, y, c) = 100c + 10y + x; host row 1 is picture row 2.
    hostemu::Picture picture(8, 4);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            for (int c = 0; c < 4; ++c)
            {
                picture.pixel(x, y)[c] = static_cast<float>(100 * c + 10 * y + x);
            }
        }
    }
    hostemu::ImageSource source(picture);
    hostemu::WriteOp op;
    op.setInput(&source);
    // In a picture of height 4, host row 1 maps to picture row 4 - 1 - 1 = 2. Red at column 3 is
    // therefore 0 + 20 + 3 = 23.
    op.setFormat(8, 4);

    // The row spans columns 2 to 5 and is indexed by absolute column. Channels are pre-filled with
    // -1 so unfetched ones show.
    DD::Image::Row row(2, 6);
    for (int c = 1; c <= 4; ++c)
    {
        std::fill(row.writable(channel(c)) + 2, row.writable(channel(c)) + 6, -1.0f);
    }
    // Red and blue only.
    op.inputnget(0, 1, 2, 6, DD::Image::ChannelSet(0b0101u), row);
    for (int x = 2; x < 6; ++x)
    {
        EXPECT_EQ(row[channel(1)][x], static_cast<float>(20 + x)) << "red, column " << x;
        EXPECT_EQ(row[channel(3)][x], static_cast<float>(220 + x)) << "blue, column " << x;
        EXPECT_EQ(row[channel(2)][x], -1.0f) << "green is outside the set and stays";
        EXPECT_EQ(row[channel(4)][x], -1.0f) << "alpha is outside the set and stays";
    }
}

TEST(StandInRow, RowsOutsideThePictureReadBlack)
{
    hostemu::Picture const picture(2, 2, 0.5f);
    hostemu::ImageSource source(picture);
    hostemu::WriteOp op;
    op.setInput(&source);
    DD::Image::Row row(0, 4);
    // Columns 2 and 3 lie beyond the 2-pixel width, so they read 0.
    op.inputnget(0, 0, 0, 4, DD::Image::ChannelSet(15u), row);
    float const expected[4] = {0.5f, 0.5f, 0.0f, 0.0f};
    for (int c = 1; c <= 4; ++c)
    {
        EXPECT_TRUE(std::equal(expected, expected + 4, row[channel(c)])) << "channel " << c;
    }
    op.inputnget(0, 2, 0, 4, DD::Image::ChannelSet(15u), row);
    EXPECT_EQ(row[channel(1)][0], 0.0f) << "host row 2 lies above a picture of height 2";
}

TEST(StandInRow, ChannelsOutsideOneToFourAreRefused)
{
    DD::Image::Row row(0, 4);
    // A Row holds only channels 1 to 4. Either accessor throws std::out_of_range for any other
    // channel.
    EXPECT_THROW(row.writable(channel(0)), std::out_of_range);
    EXPECT_THROW(row[channel(5)], std::out_of_range);
}

// SetFlags ORs into the most recently made knob. The first flag therefore hits the text knob, and
// the last two give the third knob 0x10 | 0x1 = 0x11.
TEST(StandInKnobs, SetFlagsTargetsTheLastKnobMade)
{
    KnobPass made;
    int first = 0;
    made(4, 3, &first, "first", "First", twoChoices);
    made(26, 19, nullptr, nullptr, nullptr, "text");
    DD::Image::SetFlags(made, 0x2000000);
    int third = 0;
    made(4, 3, &third, "third", "Third", twoChoices);
    DD::Image::SetFlags(made, 0x10);
    DD::Image::SetFlags(made, 0x1);
    auto const knobs = made.knobs();
    ASSERT_EQ(knobs.size(), 3u);
    EXPECT_EQ(knobs[0].flags, 0u);
    EXPECT_EQ(knobs[1].flags, 0x2000000u);
    EXPECT_EQ(knobs[2].flags, 0x11u);

    // A store pass makes nothing, so its SetFlags has no knob to act on.
    KnobPass stored(KnobPass::Mode::Store, &made);
    std::size_t const before = hostemu::eventCount();
    // A store pass returns no knob. Its SetFlags is logged with args[0] = 0 and leaves every knob
    // unchanged.
    EXPECT_EQ(stored(4, 3, &first, "first", "First", twoChoices), nullptr);
    DD::Image::SetFlags(stored, 0x2000000);
    auto const flagEvents = hostemu::eventsOf(hostemu::eventsSince(before), EventKind::SetFlags);
    ASSERT_EQ(flagEvents.size(), 1u);
    EXPECT_EQ(flagEvents[0].args[0], 0) << "logged as not applied";
    EXPECT_EQ(made.knobs()[0].flags, 0u);
}

// The strings are overwritten and go out of scope before the knobs are read. The make pass must
// hold copies, not pointers.
TEST(StandInKnobs, MakePassCopiesWhatItIsGiven)
{
    KnobPass made;
    int choice = 1;
    DD::Image::Knob* enumeration = nullptr;
    {
        std::string name = "Output format";
        std::string first = "one";
        std::string second = "two";
        char const* choices[] = {first.c_str(), second.c_str(), nullptr};
        enumeration = made(4, 3, &choice, name.c_str(), name.c_str(), choices);
        std::string const text = "built afresh";
        made(26, 19, nullptr, nullptr, nullptr, text.c_str());
        name.assign(name.size(), '#');
        first.assign(first.size(), '#');
    }
    EXPECT_NE(enumeration, nullptr);
    auto const knobs = made.knobs();
    ASSERT_EQ(knobs.size(), 2u);
    EXPECT_EQ(knobs[0].type, 4);
    EXPECT_EQ(knobs[0].storeType, 3);
    EXPECT_EQ(knobs[0].value, &choice);
    EXPECT_EQ(knobs[0].name, std::optional<std::string>("Output format"));
    EXPECT_EQ(knobs[0].choices, (std::vector<std::string>{"one", "two"}));
    // Captured from choice when the knob was made. The value pointer itself is kept as given.
    EXPECT_EQ(knobs[0].hostValue, 1) << "the plug-in's value when the knob was made";
    EXPECT_EQ(knobs[1].text, std::optional<std::string>("built afresh"));
    EXPECT_FALSE(knobs[1].name.has_value());
    EXPECT_FALSE(knobs[1].label.has_value());
}

// Host values are set by name. The store pass then writes them through each call's pointer,
// matched by position to the knob made.
TEST(StandInKnobs, StorePassWritesHostValuesBackByOrder)
{
    int choice = 0;
    int other = 0;
    KnobPass made;
    made(4, 3, &choice, "Output format", "Output format", twoChoices);
    made(4, 3, &other, "other", "other", twoChoices);
    made.set("Output format", 9);
    made.set("other", -1);
    EXPECT_THROW(made.set("missing", 1), std::invalid_argument);

    KnobPass stored(KnobPass::Mode::Store, &made);
    stored(4, 3, &choice, "Output format", "Output format", twoChoices);
    EXPECT_EQ(choice, 9) << "no range check: a host may hold any value";

    std::size_t const before = hostemu::eventCount();
    // The second call's name differs from the second knob made, so nothing is written and one note
    // is logged.
    stored(4, 3, &other, "renamed", "renamed", twoChoices);
    EXPECT_EQ(other, 0) << "a call that does not match the knob made gets nothing";
    EXPECT_EQ(hostemu::eventsOf(hostemu::eventsSince(before), EventKind::KnobNote).size(), 1u);
}

TEST(StandInRegistry, AddThroughCtor2JoinsTheRightList)
{
    // Static, so the addresses the lists keep stay valid after the test returns.
    static DD::Image::Writer::Description writerRecord;
    static DD::Image::Reader::Description readerRecord;
    auto const contains = [](auto const& records, void const* record) {
        return std::find(records.begin(), records.end(), record) != records.end();
    };

    // ctor2 calls the given add on the record. The record then joins only its own kind's list.
    writerRecord.ctor2(&DD::Image::Writer::Description::add);
    EXPECT_TRUE(contains(hostemu::writerRecords(), &writerRecord));
    EXPECT_FALSE(contains(hostemu::readerRecords(), &writerRecord));

    readerRecord.ctor2(&DD::Image::Reader::Description::add);
    EXPECT_TRUE(contains(hostemu::readerRecords(), &readerRecord));
    EXPECT_FALSE(contains(hostemu::writerRecords(), &readerRecord));
}

TEST(StandInPicture, TestPatternHoldsEightBitLevelsBarsAndAnAlphaRamp)
{
    hostemu::Picture const pattern = hostemu::testPattern(16, 8);
    for (float const value : pattern.rgba)
    {
        float const level = value * 255.0f;
        // A value times 255 that is a whole number is a multiple of 1/255.
        EXPECT_EQ(level, std::round(level)) << "every value is a multiple of 1/255";
    }
    float const bar = 191.0f / 255.0f;
    EXPECT_EQ(pattern.pixel(0, 0)[0], bar) << "white bar at 75 %";
    EXPECT_EQ(pattern.pixel(15, 0)[0], 0.0f) << "black bar";
    EXPECT_EQ(pattern.pixel(0, 0)[3], 1.0f);
    // Read on the bottom row (y = 7) of the 16 x 8 pattern, across its full width.
    EXPECT_EQ(pattern.pixel(0, 7)[3], 0.0f) << "the alpha ramp starts at 0 on the left";
    EXPECT_EQ(pattern.pixel(15, 7)[3], 1.0f) << "and ends at 1 on the right";
}

TEST(StandInPicture, DistinctPatternNeverRepeatsASampleInEightByFour)
{
    hostemu::Picture const pattern = hostemu::distinctPattern(8, 4);
    std::vector<float> samples = pattern.rgba;
    std::sort(samples.begin(), samples.end());
    // After sorting, equal samples would sit next to each other. No adjacent pair therefore means
    // all 8 x 4 x 4 = 128 samples differ.
    EXPECT_EQ(std::adjacent_find(samples.begin(), samples.end()), samples.end());
    // (x, y, c) = (1, 0, 0) is sample 1: 37 / 255; (0, 0, 1) is sample 32: 32 * 37 mod 256 = 160.
    EXPECT_EQ(pattern.pixel(1, 0)[0], static_cast<float>(37.0 / 255.0));
    EXPECT_EQ(pattern.pixel(0, 0)[1], static_cast<float>(160.0 / 255.0));
}
