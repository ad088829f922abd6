// vnthost: runs the vnt plug-ins the way the compositing host does, without
// the host. See usage() for the commands.

#include "hostemu/PluginLoader.h"
#include "hostemu/ReaderDrive.h"
#include "hostemu/WriterDrive.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Exit statuses returned by main and the run functions. main turns UsageError, HostError,
// PictureTooLarge and LoadError into ExitHostError, and any other exception into ExitPluginFailed.
// runDemo also returns ExitPluginFailed once any output sets hostFailure.
constexpr int ExitClean = 0;
constexpr int ExitPluginFailed = 1; // a message reached critical, or an exception left the plug-in
constexpr int ExitHostError = 2;    // usage, loading, sniffing or image files

// Plug-in file names. loadWriter and loadReader join them to the folder that pluginFolder gives,
// and info prints the joined paths as headings.
char const* const WriterFile = "vntWriter.so";
char const* const ReaderFile = "vntReader.so";

// A file or folder the host cannot use.
class HostError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A mistake in the command line.
class UsageError : public HostError
{
public:
    using HostError::HostError;
};

// Goes to standard output for a lone --help or -h, and to standard error after every UsageError,
// just before main returns 2.
void usage(std::ostream& out)
{
    out << "usage:\n"
           "  vnthost info  [--plugins DIR]\n"
           "      the records of both plug-ins, their knobs and the writer's help\n"
           "  vnthost write --format N|LABEL [--depth 3|4] [--in IMAGE | --size WxH] [--plugins DIR] OUT\n"
           "      writes one frame to OUT; default picture: the test pattern at 1920x1080\n"
           "  vnthost read  IN [--out IMAGE] [--plugins DIR]\n"
           "      reads IN back; IMAGE: .tif/.tiff/.exr (32-bit float) or .png (16-bit)\n"
           "  vnthost demo  [--size WxH] [--plugins DIR]\n"
           "      writes every output of the writer from the test pattern and reads each back\n"
           "exit: 0 clean, 1 a plug-in reported a failure, 2 usage, loading, sniffing or image file error\n";
}

// What parse returns. command is argv[1]. positional keeps, in order, every word that is neither
// an option nor an option's value. options maps each option word to its single value.
struct CommandLine
{
    std::string command;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;

    // Returns a copy of the value, or nullopt when the option was not given. An empty value given
    // on the command line still counts as given.
    std::optional<std::string> option(std::string const& name) const
    {
        auto const found = options.find(name);
        return found != options.end() ? std::optional<std::string>(found->second) : std::nullopt;
    }
};

// Each command takes only its own options, and every option takes the next word as its value even
// when that word starts with --. Example: write --format 3 a.vnt gives options {--format: 3} and
// positional [a.vnt]. A bare -- or -h after a command is positional, since option words need more
// than two characters.
CommandLine parse(int argc, char** argv)
{
    static std::map<std::string, std::set<std::string>> const allowed = {
        {"info", {"--plugins"}},
        {"write", {"--format", "--depth", "--in", "--size", "--plugins"}},
        {"read", {"--out", "--plugins"}},
        {"demo", {"--size", "--plugins"}},
    };
    // --help and -h are handled in main before parse runs, so here a missing command is always an
    // error.
    if (argc < 2)
    {
        throw UsageError("no command given");
    }
    CommandLine line;
    line.command = argv[1];
    auto const options = allowed.find(line.command);
    if (options == allowed.end())
    {
        throw UsageError("unknown command \"" + line.command + "\"");
    }
    for (int i = 2; i < argc; ++i)
    {
        std::string const word = argv[i];
        if (word.size() > 2 && word.compare(0, 2, "--") == 0)
        {
            if (options->second.count(word) == 0)
            {
                throw UsageError("\"" + line.command + "\" takes no option " + word);
            }
            if (i + 1 >= argc)
            {
                throw UsageError(word + " needs a value");
            }
            // emplace leaves an existing entry in place and reports false, so a repeated option is
            // rejected rather than overwritten.
            if (!line.options.emplace(word, argv[++i]).second)
            {
                throw UsageError(word + " given twice");
            }
        }
        else
        {
            line.positional.push_back(word);
        }
    }
    return line;
}

// Accepts only text that stol uses up completely in base 10 and that fits an int. '+12' passes;
// '12x', '' and '1e3' fail. On a 64-bit long, '3000000000' parses but is refused by the int range
// test.
int parseInteger(std::string const& text, std::string const& what)
{
    std::size_t used = 0;
    long value = 0;
    try
    {
        value = std::stol(text, &used, 10);
    }
    catch (std::exception const&)
    {
        // With used set to 0, the test below refuses the text with the caller's wording instead of
        // letting invalid_argument or out_of_range escape.
        used = 0;
    }
    if (used == 0 || used != text.size() || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
    {
        throw UsageError(what + " must be a whole number, not \"" + text + "\"");
    }
    return static_cast<int>(value);
}

struct Size
{
    int width;
    int height;
};

// Splits at the first lower-case x, so '1920x1080' gives 1920 and 1080. A second x ends up in the
// height text and fails there. multiple is 1 for write and 4 for demo; with 4, '1922x1080' is
// refused because 1922 % 4 is 2.
Size parseSize(std::string const& text, int multiple)
{
    std::size_t const x = text.find('x');
    if (x == std::string::npos)
    {
        throw UsageError("--size must be WxH, not \"" + text + "\"");
    }
    // Both parts go through parseInteger, so each must be a plain whole number. The product is
    // taken in long long, so 65535 x 65535 cannot overflow int before it is compared with
    // MaxPicturePixels.
    Size const size{parseInteger(text.substr(0, x), "--size width"), parseInteger(text.substr(x + 1), "--size height")};
    // The media header holds 16-bit sizes.
    if (size.width < 1 || size.height < 1 || size.width > 65535 || size.height > 65535 ||
        static_cast<long long>(size.width) * size.height > hostemu::MaxPicturePixels)
    {
        throw UsageError("--size " + text + " is out of range");
    }
    // Tested after the range check, so a size that is both too large and misaligned reports the
    // range.
    if (size.width % multiple != 0 || size.height % multiple != 0)
    {
        throw UsageError("--size must be a multiple of " + std::to_string(multiple) + " each way, not " + text);
    }
    return size;
}

// --plugins wins. Otherwise the folder is derived from the running executable, read through the
// Linux /proc/self/exe link: /x/build/bin/vnthost gives /x/build/plugins. Without that link, the
// user must give --plugins.
fs::path pluginFolder(CommandLine const& line)
{
    if (auto const folder = line.option("--plugins"))
    {
        return *folder;
    }
    // build/bin/vnthost finds build/plugins.
    std::error_code error;
    fs::path const executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
    {
        throw HostError("cannot find the plug-in folder; give --plugins DIR");
    }
    return executable.parent_path().parent_path() / "plugins";
}

// Uses only the first writer the plug-in registered. A plug-in that registers none is a LoadError,
// which main reports with exit 2.
DD::Image::Writer::Description const& loadWriter(fs::path const& folder)
{
    hostemu::Plugin const plugin = hostemu::loadPlugin((folder / WriterFile).string());
    if (plugin.writers.empty())
    {
        throw hostemu::LoadError(plugin.path + " registered no writer");
    }
    return *plugin.writers.front();
}

// Uses only the first reader the plug-in registered. None at all is a LoadError, exit 2.
DD::Image::Reader::Description const& loadReader(fs::path const& folder)
{
    hostemu::Plugin const plugin = hostemu::loadPlugin((folder / ReaderFile).string());
    if (plugin.readers.empty())
    {
        throw hostemu::LoadError(plugin.path + " registered no reader");
    }
    return *plugin.readers.front();
}

// Returns the extension with its dot, lower-cased, so IMAGE.PNG gives .png and a name without an
// extension gives the empty string. The unsigned char parameter keeps tolower defined for bytes
// above 127.
std::string lowerExtension(std::string const& path)
{
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// imread's pixels as a picture: 8-bit v / 255, 16-bit v / 65535, floats as
// they are; grey fills red, green and blue; no alpha gives 1.
hostemu::Picture loadImage(std::string const& path)
{
    // IMREAD_UNCHANGED keeps the file's own depth and alpha, so the switch below can scale by the
    // real sample range.
    cv::Mat const image = cv::imread(path, cv::IMREAD_UNCHANGED);
    if (image.empty())
    {
        throw HostError("cannot read image " + path);
    }
    int const channels = image.channels();
    if (channels < 1 || channels > 4)
    {
        throw HostError("image " + path + " has " + std::to_string(channels) + " channels");
    }
    // The same 65535 and MaxPicturePixels limits as parseSize, applied to a loaded file, so a
    // picture from --in obeys them too.
    if (static_cast<long long>(image.cols) * image.rows > hostemu::MaxPicturePixels || image.cols > 65535 ||
        image.rows > 65535)
    {
        throw HostError("image " + path + " is too large");
    }
    cv::Mat samples;
    // Every accepted branch leaves samples as 32-bit floats with the image's channel count, so the
    // pixel loop can read floats. 64-bit floats are narrowed without scaling. Signed and 32-bit
    // integer depths fall to the refusal.
    switch (image.depth())
    {
    case CV_8U:
        image.convertTo(samples, CV_32F);
        samples /= 255.0f;
        break;
    case CV_16U:
        image.convertTo(samples, CV_32F);
        samples /= 65535.0f;
        break;
    case CV_32F:
        // Assigning a cv::Mat shares its data, so float images are read in place without a copy.
        samples = image;
        break;
    case CV_64F:
        image.convertTo(samples, CV_32F);
        break;
    default:
        throw HostError("image " + path + " has a sample type the host does not take");
    }
    // Each picture pixel holds four floats in red, green, blue, alpha order, whatever the source
    // channel count.
    hostemu::Picture picture(image.cols, image.rows);
    for (int y = 0; y < image.rows; ++y)
    {
        float const* source = samples.ptr<float>(y);
        // source steps by the channel count because each pixel's samples lie side by side within a
        // row.
        for (int x = 0; x < image.cols; ++x, source += channels)
        {
            float* const p = picture.pixel(x, y);
            switch (channels)
            {
            case 1:
                p[0] = p[1] = p[2] = source[0];
                p[3] = 1.0f;
                break;
            // Two channels are taken as grey followed by alpha.
            case 2:
                p[0] = p[1] = p[2] = source[0];
                p[3] = source[1];
                break;
            default: // OpenCV keeps blue, green, red (, alpha)
                p[0] = source[2];
                p[1] = source[1];
                p[2] = source[0];
                p[3] = channels == 4 ? source[3] : 1.0f;
                break;
            }
        }
    }
    return picture;
}

// runRead calls this before the plug-in is loaded or the input read, so a bad --out name fails at
// once with exit 2.
void checkImageName(std::string const& path)
{
    std::string const extension = lowerExtension(path);
    if (extension != ".tif" && extension != ".tiff" && extension != ".exr" && extension != ".png")
    {
        throw UsageError("--out must end in .tif, .tiff, .exr or .png, not " + path);
    }
}

// TIFF and EXR keep the reader's floats exactly; PNG gets 16 bits, clamped
// to 0..1 and rounded.
void saveImage(std::string const& path, hostemu::Picture const& picture)
{
    // Only .png gets 16-bit samples; .tif, .tiff and .exr keep 32-bit floats. runRead has already
    // limited the name to those four extensions.
    bool const sixteenBit = lowerExtension(path) == ".png";
    cv::Mat image(picture.height, picture.width, sixteenBit ? CV_16UC4 : CV_32FC4);
    static int const order[4] = {2, 1, 0, 3}; // OpenCV wants blue, green, red, alpha
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            float const* const p = picture.pixel(x, y);
            for (int c = 0; c < 4; ++c)
            {
                float const value = p[order[c]];
                if (sixteenBit)
                {
                    // NaN is mapped to 0 first, because clamp would pass NaN through and lround of
                    // NaN has no meaningful result. Example: 0.5 gives lround(32767.5) = 32768,
                    // 1.2 clamps to 65535, and -0.1 clamps to 0.
                    double const clamped = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, 1.0);
                    image.ptr<unsigned short>(y)[x * 4 + c] = static_cast<unsigned short>(std::lround(clamped * 65535.0));
                }
                else
                {
                    image.ptr<float>(y)[x * 4 + c] = value;
                }
            }
        }
    }
    std::vector<int> parameters;
    // Sets the float sample type for EXR. TIFF and PNG get no parameters.
    if (lowerExtension(path) == ".exr")
    {
        parameters = {cv::IMWRITE_EXR_TYPE, cv::IMWRITE_EXR_TYPE_FLOAT};
    }
    bool written = false;
    // imwrite can either throw or return false. Both become a HostError, so a failed save exits
    // with 2.
    try
    {
        written = cv::imwrite(path, image, parameters);
    }
    catch (cv::Exception const& error)
    {
        throw HostError("cannot write image " + path + ": " + error.what());
    }
    if (!written)
    {
        throw HostError("cannot write image " + path);
    }
}

// Knob names and labels may be absent. Absence prints (null), which tells it apart from an empty
// string, shown as two quotes.
std::string quoted(std::optional<std::string> const& text)
{
    return text ? "\"" + *text + "\"" : std::string("(null)");
}

// Single spaces between names and none at the ends; an empty list gives an empty string.
std::string joined(std::vector<std::string> const& names)
{
    std::string text;
    for (std::string const& name : names)
    {
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

// Indents each line of the text and drops a trailing carriage return, so CRLF text prints no stray
// returns. A final newline adds no empty line, because getline stops at the end.
void printIndented(std::string const& text, char const* indent)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        std::cout << indent << line << "\n";
    }
}

// Numbers knobs from 1 and lists each knob's choices by index from 0, the same positions write
// --format takes for the output knob. Text knobs print indented below.
void printKnobs(std::vector<DD::Image::Knob> const& knobs)
{
    int number = 1;
    for (DD::Image::Knob const& knob : knobs)
    {
        std::printf("  knob %d: type %d, store %d, name %s, label %s, flags 0x%llx\n", number++, knob.type,
                    knob.storeType, quoted(knob.name).c_str(), quoted(knob.label).c_str(), knob.flags);
        for (std::size_t i = 0; i < knob.choices.size(); ++i)
        {
            std::printf("    %zu: %s\n", i, knob.choices[i].c_str());
        }
        if (knob.text)
        {
            std::printf("    text:\n");
            // printf output is flushed before printIndented writes through cout, so the two
            // streams' lines come out in order.
            std::fflush(stdout);
            printIndented(*knob.text, "      ");
        }
    }
    std::cout.flush();
}

// Returns the choices of the first enumeration knob named OutputFormatKnob; their positions are
// the indexes that write and demo pass to the writer. Without such a knob the list is empty:
// runDemo refuses that, and runWrite then accepts only a number for --format.
std::vector<std::string> outputChoices(std::vector<DD::Image::Knob> const& knobs)
{
    for (DD::Image::Knob const& knob : knobs)
    {
        if (knob.type == hostemu::KnobPass::EnumerationKnob && knob.name == std::string(hostemu::OutputFormatKnob))
        {
            return knob.choices;
        }
    }
    return {};
}

// Prints each critical message on standard error and returns 1 if there was any, 0 otherwise, so
// callers can return it as the exit status.
int reportCriticals(std::vector<std::string> const& criticals, char const* who)
{
    for (std::string const& message : criticals)
    {
        std::cerr << "vnthost: " << who << " critical: " << message << "\n";
    }
    return criticals.empty() ? ExitClean : ExitPluginFailed;
}

// Loads both plug-ins before printing anything, so a load failure leaves no partial report. Then
// prints the writer's record, knobs and help, followed by the reader's record and the knobs of its
// format options.
int runInfo(CommandLine const& line)
{
    if (!line.positional.empty())
    {
        throw UsageError("\"info\" takes no file");
    }
    fs::path const folder = pluginFolder(line);
    DD::Image::Writer::Description const& writer = loadWriter(folder);
    DD::Image::Reader::Description const& reader = loadReader(folder);

    // stamp and label are raw C strings from the plug-in and may be null. Passing null to %s is
    // undefined, hence the (null) fallback.
    std::printf("%s\n  stamp \"%s\", extensions %s, label \"%s\"\n", (folder / WriterFile).c_str(),
                writer.stamp != nullptr ? writer.stamp : "(null)", joined(hostemu::extensions(writer.names)).c_str(),
                writer.label != nullptr ? writer.label : "(null)");
    hostemu::WriterOverview const overview = hostemu::inspectWriter(writer);
    printKnobs(overview.knobs);
    std::printf("  help:\n");
    std::fflush(stdout);
    printIndented(overview.help.value_or("(none)"), "    ");
    std::cout.flush();

    std::printf("%s\n  stamp \"%s\", extensions %s, label \"%s\", sniffer %s, format options %s\n",
                (folder / ReaderFile).c_str(), reader.stamp != nullptr ? reader.stamp : "(null)",
                joined(hostemu::extensions(reader.names)).c_str(), reader.label != nullptr ? reader.label : "(null)",
                reader.test != nullptr ? "yes" : "no", reader.format_constructor != nullptr ? "yes" : "no");
    printKnobs(hostemu::readerFormatKnobs(reader));
    return ExitClean;
}

int runWrite(CommandLine const& line)
{
    if (line.positional.size() != 1)
    {
        throw UsageError("\"write\" takes one output file");
    }
    auto const format = line.option("--format");
    if (!format)
    {
        throw UsageError("\"write\" needs --format N|LABEL");
    }
    if (line.option("--in") && line.option("--size"))
    {
        throw UsageError("give --in or --size, not both");
    }
    // --depth defaults to 4 and is checked before any plug-in loads, so a bad value fails cheaply
    // with exit 2.
    int const depth = parseInteger(line.option("--depth").value_or("4"), "--depth");
    if (depth != 3 && depth != 4)
    {
        throw UsageError("--depth must be 3 or 4");
    }
    fs::path const folder = pluginFolder(line);
    DD::Image::Writer::Description const& writer = loadWriter(folder);
    hostemu::Picture picture;
    // The test above makes --in and --size exclusive. Without either, the picture is the 1920x1080
    // test pattern, and write demands no multiple beyond 1.
    if (auto const image = line.option("--in"))
    {
        picture = loadImage(*image);
    }
    else
    {
        Size const size = parseSize(line.option("--size").value_or("1920x1080"), 1);
        picture = hostemu::testPattern(size.width, size.height);
    }

    std::vector<std::string> const choices = outputChoices(hostemu::inspectWriter(writer).knobs);
    int index = 0;
    // A label match wins over a number, so a label that is itself a number is taken as a label.
    // Example: with choices [a, b, c], --format b gives 1 and --format 7 gives 7, which only the
    // writer range-checks.
    auto const label = std::find(choices.begin(), choices.end(), *format);
    if (label != choices.end())
    {
        index = static_cast<int>(label - choices.begin());
    }
    else
    {
        // A number goes to the writer as it is; the writer judges its range.
        try
        {
            index = parseInteger(*format, "--format");
        }
        catch (UsageError const&)
        {
            // Replaces parseInteger's message with one listing the labels, since a mistyped label
            // also lands here.
            throw UsageError("--format must be an index or one of the labels: " + joined(choices));
        }
    }

    hostemu::WriteSettings settings;
    settings.knobValues[hostemu::OutputFormatKnob] = index;
    settings.depth = depth;
    settings.filename = line.positional.front();
    // The index reaches the writer as the value of the output format knob, alongside depth and
    // file name.
    hostemu::WriteRun const run = hostemu::writePicture(writer, picture, settings);
    // Any critical message makes write return 1 and skip the summary line, whether or not a file
    // was left behind.
    if (int const status = reportCriticals(run.criticals, "writer"); status != ExitClean)
    {
        return status;
    }
    std::error_code error;
    // The size is only for the summary. If it cannot be read, the line shows ? instead of failing.
    auto const bytes = fs::file_size(line.positional.front(), error);
    // The label is printed only when the index names an existing choice, so an out-of-range index
    // that the writer accepted prints ?.
    std::printf("wrote %s: %s bytes, output %d \"%s\", %dx%d, depth %d\n", line.positional.front().c_str(),
                error ? "?" : std::to_string(bytes).c_str(), index,
                index >= 0 && static_cast<std::size_t>(index) < choices.size() ? choices[index].c_str() : "?",
                picture.width, picture.height, depth);
    return ExitClean;
}

// Bits 0 to 3 of mask name r, g, b and a in that order: 0x9 gives ra, 0 gives none, and higher
// bits are ignored.
std::string channelNames(unsigned mask)
{
    static char const names[4] = {'r', 'g', 'b', 'a'};
    std::string text;
    for (int c = 0; c < 4; ++c)
    {
        if ((mask & (1u << c)) != 0)
        {
            text += names[c];
        }
    }
    return text.empty() ? "none" : text;
}

// Order: check the --out name, load the reader, check the input is a regular file, then let
// readPicture sniff and read it. A sniffer refusal is a host error (exit 2). Critical messages
// give 1, but the header line and any picture are still reported and saved.
int runRead(CommandLine const& line)
{
    if (line.positional.size() != 1)
    {
        throw UsageError("\"read\" takes one input file");
    }
    std::string const input = line.positional.front();
    auto const output = line.option("--out");
    if (output)
    {
        checkImageName(*output);
    }
    fs::path const folder = pluginFolder(line);
    DD::Image::Reader::Description const& reader = loadReader(folder);
    // Directories and missing paths stop here with exit 2 before the reader is asked about them.
    if (!fs::is_regular_file(input))
    {
        throw HostError("cannot open " + input);
    }
    hostemu::ReadRun const run = hostemu::readPicture(reader, input);
    if (!run.accepted)
    {
        throw HostError(std::string(ReaderFile) + " does not take " + input);
    }
    // info.set tells whether the reader supplied a header at all.
    if (run.info.set)
    {
        std::printf("%s: width %d, height %d, depth %d, aspect %g, channels 0x%x (%s)\n", input.c_str(), run.info.width,
                    run.info.height, run.info.depth, run.info.aspect, run.info.channels,
                    channelNames(run.info.channels).c_str());
    }
    else
    {
        std::printf("%s: the reader gave no size\n", input.c_str());
    }
    // Flushed so the header line comes before any critical messages on standard error when both
    // reach one terminal.
    std::fflush(stdout);
    int const status = reportCriticals(run.criticals, "reader");
    if (output)
    {
        // An --out with no picture to save fails: max keeps a status that is already 1 and raises
        // 0 to 1.
        if (run.picture.empty())
        {
            std::cerr << "vnthost: no picture to save\n";
            return std::max(status, ExitPluginFailed);
        }
        saveImage(*output, run.picture);
        std::printf("saved %s\n", output->c_str());
    }
    return status;
}

// Largest absolute differences for colour and for alpha samples, plus colour PSNR against a peak
// of 1.0.
struct RoundTripError
{
    double maxRgb;
    double maxAlpha;
    double psnrRgb; // infinite when equal
};

// NaN anywhere makes the maximum NaN, so a hole in the picture shows.
RoundTripError compare(hostemu::Picture const& source, hostemu::Picture const& back)
{
    // Walks rgba as interleaved RGBA floats, so every index with remainder 3 mod 4 is alpha. The
    // loop runs over source's size, which is why demoOutput checks that both pictures have the
    // same width and height before calling this.
    RoundTripError error{0.0, 0.0, 0.0};
    double squares = 0.0;
    for (std::size_t i = 0; i < source.rgba.size(); ++i)
    {
        double const difference = std::fabs(static_cast<double>(back.rgba[i]) - static_cast<double>(source.rgba[i]));
        double& maximum = i % 4 == 3 ? error.maxAlpha : error.maxRgb;
        // Written as not-less-or-equal so that a NaN difference, for which every comparison is
        // false, is stored as the maximum.
        if (!(difference <= maximum))
        {
            maximum = difference;
        }
        if (i % 4 != 3)
        {
            squares += difference * difference;
        }
    }
    // Three colour samples per pixel: a 4x2 picture has 32 samples, 8 pixels and 24 colour
    // samples.
    double const samples = static_cast<double>(source.rgba.size() / 4 * 3);
    double const mse = samples > 0 ? squares / samples : 0.0;
    // Peak of 1: an MSE of 0.0001 gives 10*log10(10000) = 40 dB. Zero error gives infinity, and an
    // empty picture also counts as zero error.
    error.psnrRgb = mse > 0 ? 10.0 * std::log10(1.0 / mse) : std::numeric_limits<double>::infinity();
    return error;
}

// The list must not be empty, since front on an empty vector is undefined; demoOutput calls this
// only after checking. Three messages give the first plus (and 2 more).
std::string firstOf(std::vector<std::string> const& messages)
{
    std::string text = messages.front();
    if (messages.size() > 1)
    {
        text += " (and " + std::to_string(messages.size() - 1) + " more)";
    }
    return text;
}

// Uses the steady clock, so wall-clock adjustments cannot distort the demo timings; the result is
// in fractional milliseconds.
double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// One output through the writer and back through the reader.
std::string demoOutput(DD::Image::Writer::Description const& writer, DD::Image::Reader::Description const& reader,
                       hostemu::Picture const& pattern, int index, fs::path const& file, bool& hostFailure)
{
    // Returns the rest of one table row. hostFailure is only ever set to true, so runDemo
    // accumulates it across outputs. It is set only when the file is missing after a clean write
    // or when the sniffer refuses; write or read criticals and a size mismatch appear in the row
    // without setting it.
    char line[256];
    hostemu::WriteSettings settings;
    settings.knobValues[hostemu::OutputFormatKnob] = index;
    // Every demo output uses depth 4, as the header line in runDemo states.
    settings.depth = 4;
    settings.filename = file.string();
    auto const writeStart = std::chrono::steady_clock::now();
    hostemu::WriteRun const written = hostemu::writePicture(writer, pattern, settings);
    double const writeTime = millisecondsSince(writeStart);
    if (!written.criticals.empty())
    {
        return "write failed: " + firstOf(written.criticals);
    }
    std::error_code error;
    auto const bytes = fs::file_size(file, error);
    if (error)
    {
        hostFailure = true;
        return "write reported nothing but left no file";
    }

    auto const readStart = std::chrono::steady_clock::now();
    hostemu::ReadRun const read = hostemu::readPicture(reader, file.string());
    double const readTime = millisecondsSince(readStart);
    // Size and timings as fixed-width columns that match runDemo's header, about 32 characters,
    // well inside 256. A status or the error figures are appended after them.
    std::snprintf(line, sizeof line, "%10ju %9.1f %9.1f  ", static_cast<std::uintmax_t>(bytes), writeTime, readTime);
    if (!read.accepted)
    {
        hostFailure = true;
        return line + std::string("read refused by the sniffer");
    }
    if (!read.criticals.empty())
    {
        return line + ("read failed: " + firstOf(read.criticals));
    }
    // Sizes are compared first because compare reads back's samples at source's indexes.
    if (read.picture.width != pattern.width || read.picture.height != pattern.height)
    {
        return line + ("read back as " + std::to_string(read.picture.width) + "x" + std::to_string(read.picture.height));
    }
    RoundTripError const difference = compare(pattern, read.picture);
    char figures[96];
    std::snprintf(figures, sizeof figures, "%9.6f %9.6f %8.2f", difference.maxRgb, difference.maxAlpha,
                  difference.psnrRgb);
    return line + std::string(figures);
}

// Sizes must be multiples of 4 here. Each choice index is written to output<index>.vnt in a fresh
// temporary folder, read back and compared with the same test pattern, one row per output. An
// exception from one output is caught, so the later outputs still run. The folder is removed at
// the end.
int runDemo(CommandLine const& line)
{
    if (!line.positional.empty())
    {
        throw UsageError("\"demo\" takes no file");
    }
    Size const size = parseSize(line.option("--size").value_or("1920x1080"), 4);
    fs::path const folder = pluginFolder(line);
    DD::Image::Writer::Description const& writer = loadWriter(folder);
    DD::Image::Reader::Description const& reader = loadReader(folder);
    std::vector<std::string> const choices = outputChoices(hostemu::inspectWriter(writer).knobs);
    if (choices.empty())
    {
        throw hostemu::LoadError(std::string(WriterFile) + " declares no \"Output format\" choices");
    }

    // mkdtemp replaces the trailing XXXXXX in place, so pattern must be a writable buffer ending
    // in those six characters; afterwards it names the created folder.
    std::string pattern = (fs::temp_directory_path() / "vnthost-demo-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        throw HostError("cannot make a temporary folder");
    }
    fs::path const temporary = pattern;
    hostemu::Picture const source = hostemu::testPattern(size.width, size.height);
    std::printf("test pattern %dx%d, depth 4, plug-ins in %s\n", size.width, size.height, folder.c_str());
    std::printf("%-3s %-42s %10s %9s %9s  %9s %9s %8s\n", "idx", "output", "bytes", "write ms", "read ms", "max|dRGB|",
                "max|dA|", "PSNR dB");
    std::fflush(stdout);
    bool hostFailure = false;
    for (std::size_t index = 0; index < choices.size(); ++index)
    {
        fs::path const file = temporary / ("output" + std::to_string(index) + ".vnt");
        std::string result;
        try
        {
            result = demoOutput(writer, reader, source, static_cast<int>(index), file, hostFailure);
        }
        catch (std::exception const& error)
        {
            hostFailure = true;
            result = std::string("exception reached the host: ") + error.what();
        }
        catch (...)
        {
            hostFailure = true;
            result = "an exception that is not a std::exception reached the host";
        }
        std::printf("%-3zu %-42s %s\n", index, choices[index].c_str(), result.c_str());
        std::fflush(stdout);
        // Called after every output, whether it finished or threw, so the next output starts after
        // a clear.
        hostemu::clearEvents();
    }
    std::error_code error;
    // The error_code overload is used so that a failed removal is ignored and leaves the exit
    // status unchanged.
    fs::remove_all(temporary, error);
    return hostFailure ? ExitPluginFailed : ExitClean;
}

} // namespace

// Any command other than info, write or read is demo, because parse has already refused unknown
// commands.
int main(int argc, char** argv)
{
    // OpenCV reads and writes EXR only when this is set.
    ::setenv("OPENCV_IO_ENABLE_OPENEXR", "1", 0);
    // setenv above keeps a value the environment already has, since its last argument is 0. --help
    // and -h count only as the sole argument; after a command they are positional words.
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))
    {
        usage(std::cout);
        return ExitClean;
    }
    try
    {
        CommandLine const line = parse(argc, argv);
        if (line.command == "info")
        {
            return runInfo(line);
        }
        if (line.command == "write")
        {
            return runWrite(line);
        }
        if (line.command == "read")
        {
            return runRead(line);
        }
        return runDemo(line);
    }
    catch (UsageError const& error)
    {
        // UsageError is caught before HostError, its base class, so only command-line mistakes
        // print the usage text.
        std::cerr << "vnthost: " << error.what() << "\n";
        usage(std::cerr);
        return ExitHostError;
    }
    catch (HostError const& error)
    {
        std::cerr << "vnthost: " << error.what() << "\n";
        return ExitHostError;
    }
    catch (hostemu::PictureTooLarge const& error)
    {
        std::cerr << "vnthost: " << error.what() << "\n";
        return ExitHostError;
    }
    catch (hostemu::LoadError const& error)
    {
        std::cerr << "vnthost: " << error.what() << "\n";
        return ExitHostError;
    }
    catch (std::exception const& error)
    {
        // Any other exception, including one from a plug-in passing through the host emulation,
        // counts as a plug-in failure with exit 1.
        std::cerr << "vnthost: an exception reached the host: " << error.what() << "\n";
        return ExitPluginFailed;
    }
    catch (...)
    {
        std::cerr << "vnthost: an exception that is not a std::exception reached the host\n";
        return ExitPluginFailed;
    }
}
