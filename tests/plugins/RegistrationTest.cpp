/*
 * Checks what the two plug-ins registered when the process loaded them: each record's stamp,
 * extensions, label and entry points, and that each record sits only in its own host registry. It
 * then has hostemu run the writer's knob passes and the reader's format knobs, comparing knob
 * types, flags, texts and choices with fixed values. The last test writes a picture and counts the
 * flag-setting events, so that only the make pass flags a knob.
 */
#include "PluginTestSupport.h"

#include "hostemu/EventFilters.h"
#include "hostemu/HostState.h"
#include "hostemu/KnobPass.h"
#include "hostemu/PluginLoader.h"
#include "hostemu/ReaderDrive.h"
#include "hostemu/WriterDrive.h"

#include <algorithm>

using plugintest::readerRecord;
using plugintest::writerRecord;

namespace
{

// Appended to both plug-ins' version texts below.
std::string const libraryVersionLine = "\nKalvio Library version = 0.1.31 Beta";

// Compares the record's address with each registered pointer; the void const* lets one record be
// looked for in the other kind's registry.
template <typename Record>
bool registeredIn(std::vector<Record*> const& registry, void const* record)
{
    return std::find(registry.begin(), registry.end(), record) != registry.end();
}

} // namespace

TEST(Registration, RecordsCarryStampExtensionsLabelAndEntryPoints)
{
    DD::Image::Writer::Description const& writer = writerRecord();
    DD::Image::Reader::Description const& reader = readerRecord();
    struct Row
    {
        char const* plugin;
        DD::Image::Description const& record;
        char const* names;
        char const* label;
        std::vector<std::string> extensions;
    };
    Row const rows[] = {
        {"writer", writer, writer.names, writer.label, {"vnt", "v9vn"}},
        {"reader", reader, reader.names, reader.label, {"9vn", "vnt"}},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.plugin);
        EXPECT_STREQ(row.record.stamp, "Oct  9 2024 for 14.1");
        // The names string is split into extensions, and the order differs between the two
        // plug-ins.
        EXPECT_EQ(hostemu::extensions(row.names), row.extensions);
        EXPECT_STREQ(row.label, "vnt");
    }
    EXPECT_NE(writer.constructor, nullptr);
    EXPECT_NE(reader.constructor, nullptr);
    EXPECT_NE(reader.format_constructor, nullptr);
    EXPECT_NE(reader.test, nullptr);
    EXPECT_TRUE(registeredIn(hostemu::writerRecords(), &writer));
    // Each record is registered with its own kind only.
    EXPECT_FALSE(registeredIn(hostemu::readerRecords(), &writer));
    EXPECT_TRUE(registeredIn(hostemu::readerRecords(), &reader));
    EXPECT_FALSE(registeredIn(hostemu::writerRecords(), &reader));
}

TEST(Registration, KnobsAndHelpAreTheHostsNumbersAndTexts)
{
    hostemu::WriterOverview const writer = hostemu::inspectWriter(writerRecord());
    std::vector<DD::Image::Knob> const reader = hostemu::readerFormatKnobs(readerRecord());
    // Listed in knob-value order: value 0 is the default, and values 6 and 7 are the RGB and RGBA
    // outputs the writer tests use.
    std::vector<std::string> const choices = {
        "8-bit YCoCg DXT5",   "8-bit YCbCr 4:2:0", "8-bit YCbCr 4:2:2",
        "10-bit YCbCr 4:2:2", "12-bit RGB 4:4:4",  "10-bit RGB 4:4:4",
        "8-bit RGB 4:4:4",    "8-bit RGB 4:4:4:4 (+ alpha)", "10/12-bit hybrid YCbCr 4:2:2:4 (+ alpha)",
    };
    struct Row
    {
        char const* what;
        DD::Image::Knob const* knob;
        int type;
        int storeType;
        std::optional<std::string> name;
        std::optional<std::string> text;
        std::vector<std::string> choices;
        unsigned long long flags;
    };
    // The writer makes exactly the format choice and a version text; the reader makes only its
    // version text.
    ASSERT_EQ(writer.knobs.size(), 2u);
    ASSERT_EQ(reader.size(), 1u);
    Row const rows[] = {
        {"writer output format", &writer.knobs[0], 4, 3, "Output format", std::nullopt, choices, 0x2000000},
        {"writer version", &writer.knobs[1], 26, 19, std::nullopt, "Writer Plugin version = 2.3.1" + libraryVersionLine,
         {}, 0},
        {"reader version", &reader[0], 26, 19, std::nullopt, "Reader Plugin version = 2.3.1" + libraryVersionLine, {},
         0},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.knob->type, row.type);
        EXPECT_EQ(row.knob->storeType, row.storeType);
        EXPECT_EQ(row.knob->name, row.name);
        // Label and name are compared with the same expected value, so both are absent on the two
        // text knobs.
        EXPECT_EQ(row.knob->label, row.name);
        EXPECT_EQ(row.knob->text, row.text);
        EXPECT_EQ(row.knob->choices, row.choices);
        EXPECT_EQ(row.knob->flags, row.flags);
    }
    EXPECT_EQ(writer.knobs[0].hostValue, 0) << "the output format starts at the default, DXT5";
    // Line breaks are \r\n pairs, and one line ends with a space before its break; both must match
    // exactly.
    EXPECT_EQ(writer.help, "For writing .9vn & .vnt file formats as used by Orvelle Tremona Media Server\r\n"
                           "Notes:\r\n"
                           "Due to a requirement in Nuke for any filewriter plugins output extensions to begin with a "
                           "letter (i.e. .tga or .dpx NOT .9vn)\r\n"
                           " these files are called .vnt files. \r\n"
                           "The vntWriter can output .vnt or .9vn files");
}

TEST(Registration, StorePassSetsNoFlags)
{
    hostemu::Picture const picture(4, 4, 0.5f);
    hostemu::WriteSettings settings;
    settings.knobValues = {{hostemu::OutputFormatKnob, 6}};
    hostemu::WriteRun const run = hostemu::writePicture(writerRecord(), picture, settings);
    // A write runs both the make and the store passes; only the make pass should produce a
    // SetFlags event.
    std::vector<hostemu::Event> const flags = hostemu::eventsOf(run.events, hostemu::EventKind::SetFlags);
    ASSERT_EQ(flags.size(), 1u) << "only the make pass flags the knob it made";
    EXPECT_EQ(flags[0].args[0], 1);
    // The flags given are the same value the output format knob carries in the previous test.
    EXPECT_EQ(flags[0].args[1], 0x2000000);
}
