// A throwaway plug-in that exercises the stand-in host: a writer that stores
// the picture it is given as raw floats and a reader that shows such a file.
// File: "FAKE", width and height as 32-bit host-order ints, then red, green,
// blue, alpha floats of each pixel, top row first.

#include <DDImage/DDImage.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Knob kind and store codes passed as the first two arguments of the knob closure. The host
// records them as type and storeType.
constexpr int EnumerationKnob = 4;
constexpr int IntStore = 3;
constexpr int TextKnob = 26;
constexpr int TextStore = 19;
constexpr unsigned long long ChoiceFlag = 0x2000000;
// Channel numbers 1 to 4 hold red, green, blue and alpha, so alpha is channel 4.
constexpr int Alpha = 4;
// Every file starts with these bytes, and test() accepts a file only if its first four bytes match
// them.
constexpr char Magic[4] = {'F', 'A', 'K', 'E'};

// Turns a plain channel number into a Channel, so channels can be named 1 to 4.
DD::Image::Channel channelNumber(int number)
{
    return static_cast<DD::Image::Channel>(number);
}

// Closes the file when a File goes out of scope, including when a throw unwinds past it.
struct FileCloser
{
    void operator()(std::FILE* file) const
    {
        std::fclose(file);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Null-terminated choice list. The make pass copies the names.
char const* const choices[] = {"first", "second", nullptr};

class FakeWriter : public DD::Image::Writer
{
public:
    explicit FakeWriter(DD::Image::Write* op) : DD::Image::Writer(op)
    {
    }

    // Runs for both make and store passes. Only a make pass returns a knob from the enumeration
    // call, so SetFlags is applied once. The text knob is rebuilt from m_choice, so it reflects
    // the value the host stored.
    void knobs(DD::Image::Knob_Closure& f) override
    {
        if (f(EnumerationKnob, IntStore, &m_choice, "Output format", "Output format", choices) != nullptr)
        {
            DD::Image::SetFlags(f, ChoiceFlag);
        }
        std::string const text = "fake writer, choice " + std::to_string(m_choice);
        f(TextKnob, TextStore, nullptr, nullptr, nullptr, text.c_str());
    }

    char const* help() override
    {
        return "fake help";
    }

    // The writer first requests the whole picture, then fetches and converts every row into one
    // buffer, and only then writes the file. Any std::exception becomes a single critical message
    // passed as an argument, so per-cent signs in it stay literal.
    void execute() override
    {
        try
        {
            int const width = iop->format().width();
            int const height = iop->format().height();
            int const depth = this->depth();
            // Depth is capped at 4, and the mask is the union of the first depth mapped host
            // channels.
            DD::Image::ChannelSet const mask = channel_mask(std::min(depth, 4));
            static_cast<DD::Image::Iop*>(iop->input(0))->request(0, 0, width, height, mask, 1);
            DD::Image::Row row(0, width);
            // Filled with 1.0 so that, below depth 4, the alpha column holds 1.0 in the file.
            std::vector<float> pixels(static_cast<std::size_t>(width) * height * 4, 1.0f);
            for (int y = 0; y < height; ++y)
            {
                // Reports progress across half the range only, from 0 up to just below 0.5.
                iop->progressFraction(y * 0.5 / height, static_cast<DD::Image::Op::StatusFlags>(2));
                // Host rows count up from the bottom while the file stores the top row first. With
                // height 2, y = 0 fetches host row 1.
                iop->inputnget(0, height - 1 - y, 0, width, mask, row);
                float* const p = pixels.data() + static_cast<std::size_t>(y) * width * 4;
                float const* const alpha = depth > 3 ? row[channelNumber(Alpha)] : nullptr;
                for (int z = 0; z < 3; ++z)
                {
                    // Writes output z into every fourth float, starting at p + z, from the host
                    // channel mapped to z.
                    to_float(z, p + z, row[channel(z)], alpha, width, 4);
                }
                if (alpha != nullptr)
                {
                    to_float(3, p + 3, alpha, alpha, width, 4);
                }
            }
            char const* const name = iop->filename();
            if (name == nullptr)
            {
                throw std::runtime_error("fake writer has no file name");
            }
            // The file is opened only after every row arrived, so a failed fetch leaves no file
            // behind.
            File file(std::fopen(name, "wb"));
            std::int32_t const size[2] = {width, height};
            // Each write must transfer its full count. Short-circuiting stops at the first short
            // write.
            if (!file || std::fwrite(Magic, 1, 4, file.get()) != 4 || std::fwrite(size, 4, 2, file.get()) != 2 ||
                std::fwrite(pixels.data(), 4, pixels.size(), file.get()) != pixels.size())
            {
                throw std::runtime_error("fake writer could not write " + std::string(name));
            }
        }
        catch (std::exception const& error)
        {
            iop->critical("%s", error.what());
        }
    }

private:
    // Storage for the enumeration knob, which a store pass overwrites with the host's value.
    int m_choice = 0;
};

class FakeReaderFormat : public DD::Image::ReaderFormat
{
public:
    // A single text knob, which the reader drive reports as formatKnobs[0].
    void knobs(DD::Image::Knob_Closure& f) override
    {
        f(TextKnob, TextStore, nullptr, nullptr, nullptr, "fake reader");
    }
};

class FakeReader : public DD::Image::FileReader
{
public:
    // Ignores the offered block and reopens the file by name, seeks past the magic and reads only
    // the two int32 sizes. On any failure the message is logged and no info is set.
    FakeReader(DD::Image::Read* op, int fd, unsigned char const* block, unsigned long length)
        : DD::Image::FileReader(op, fd, block, length)
    {
        try
        {
            File file = openFile();
            std::int32_t size[2] = {0, 0};
            if (std::fseek(file.get(), 4, SEEK_SET) != 0 || std::fread(size, 4, 2, file.get()) != 2)
            {
                throw std::runtime_error("fake reader: short file");
            }
            set_info(size[0], size[1], 32, 1.0);
            // Set to 15, which is channels 1 to 4.
            info_.channels = DD::Image::ChannelSet(15u);
        }
        catch (std::exception const& error)
        {
            iop->critical("%s", error.what());
        }
    }

    void open() override
    {
        try
        {
            File file = openFile();
            // Sized from the info set in the constructor, at four floats per pixel.
            std::vector<float> pixels(static_cast<std::size_t>(info_.format.width()) * info_.format.height() * 4);
            // Pixels start at byte 12, after 4 bytes of magic and 8 of size. m_pixels is assigned
            // only after a full read, so a failed open leaves it empty for engine to detect.
            if (std::fseek(file.get(), 12, SEEK_SET) != 0 ||
                std::fread(pixels.data(), 4, pixels.size(), file.get()) != pixels.size())
            {
                throw std::runtime_error("fake reader: short file");
            }
            m_pixels = std::move(pixels);
        }
        catch (std::exception const& error)
        {
            iop->critical("%s", error.what());
        }
    }

    // Fills columns x to r - 1 of host row y from file row height - 1 - y, one channel at a time,
    // with a stride of 4 floats. For height 2, y = 0 and x = 0, s starts at float 12, the first
    // pixel of the bottom file row.
    void engine(int y, int x, int r, DD::Image::ChannelSet const&, DD::Image::Row& row) override
    {
        try
        {
            if (m_pixels.empty())
            {
                throw std::runtime_error("fake reader: nothing opened");
            }
            int const width = info_.format.width();
            float const* const s =
                m_pixels.data() + (static_cast<std::size_t>(info_.format.height() - 1 - y) * width + x) * 4;
            for (int c = 0; c < 4; ++c)
            {
                from_float(channelNumber(c + 1), row.writable(channelNumber(c + 1)) + x, s + c, nullptr, r - x, 4);
            }
        }
        catch (std::exception const& error)
        {
            iop->critical("%s", error.what());
        }
    }

private:
    File openFile() const
    {
        // A null name and an fopen failure are each thrown as distinct messages. The tests match
        // these messages exactly.
        char const* const name = filename();
        if (name == nullptr)
        {
            throw std::runtime_error("fake reader has no file name");
        }
        File file(std::fopen(name, "rb"));
        if (!file)
        {
            throw std::runtime_error("fake reader cannot open " + std::string(name));
        }
        return file;
    }

    std::vector<float> m_pixels;
};

bool test(int, unsigned char const* block, int length)
{
    // Checks only the four magic bytes. Fewer than 4 bytes are refused. The descriptor argument is
    // unused.
    return length >= 4 && std::memcmp(block, Magic, 4) == 0;
}

DD::Image::ReaderFormat* buildFormat(DD::Image::Read*)
{
    return new FakeReaderFormat();
}

DD::Image::Reader* buildReader(DD::Image::Read* op, int fd, unsigned char const* block, int length)
{
    // The SDK hands over an int length, which the FileReader base takes as unsigned long.
    return new FakeReader(op, fd, block, static_cast<unsigned long>(length));
}

// Filled and registered by the Registration object when the library loads.
DD::Image::Writer::Description writerRecord;
DD::Image::Reader::Description readerRecord;

} // namespace

// External linkage on purpose: the hidden-visibility build keeps it out of
// the plug-in's exported symbols all the same.
DD::Image::Writer* fakePluginBuildWriter(DD::Image::Write* op)
{
    return new FakeWriter(op);
}

namespace
{

// Its constructor runs while the library loads. It fills both records and hands each one to its
// own list through ctor2 with the matching add. Each names string is a null-separated list ended
// by an empty name, which the literal's own terminator supplies.
struct Registration
{
    Registration()
    {
        writerRecord.stamp = "fake stamp";
        writerRecord.names = "fkw\0fkx\0";
        writerRecord.label = "fake writer";
        writerRecord.constructor = fakePluginBuildWriter;
        writerRecord.ctor2(&DD::Image::Writer::Description::add);

        readerRecord.stamp = "fake stamp";
        readerRecord.names = "fkr\0";
        readerRecord.label = "fake reader";
        readerRecord.constructor = buildReader;
        readerRecord.format_constructor = buildFormat;
        readerRecord.test = test;
        readerRecord.ctor2(&DD::Image::Reader::Description::add);
    }
} const registration;

} // namespace
