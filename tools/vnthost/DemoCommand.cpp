#include "Commands.h"

#include "Plugins.h"

#include "hostemu/HostState.h"
#include "hostemu/PluginLoader.h"
#include "hostemu/ReaderDrive.h"
#include "hostemu/WriterDrive.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>

namespace vnthost
{
namespace
{

namespace fs = std::filesystem;

double const unbounded = std::numeric_limits<double>::infinity();

// What one output's round trip of the test pattern may lose, and why. The
// pattern's samples are multiples of 1/255, so 8-bit and deeper codes hold
// them to half a step of the output's code. Subsampled and block outputs
// share colour within a pixel group or block: on the ramps a pixel's own
// colour differs from the shared one by a fraction of the ramp's step, which
// is steepest in the smallest picture the demo takes (64x32: 1/63 a column,
// 1/15 a row). Their bounds are that error at 64x32 with a quarter to spare.
struct Allowance
{
    double maxColour;  // largest |error| of a red, green or blue sample
    double maxAlpha;   // largest |error| of alpha (against 1 where the output drops it)
    double minPsnr;    // dB over red, green and blue
    char const* why;
};

// The sums in float of the reader's decoding add a few float steps.
double const floatSlack = 1e-6;

int const minimumWidth = 64;
int const minimumHeight = 32;

std::map<std::string, Allowance> const allowances = {
    {"8-bit YCoCg DXT5", {0.08, 0, 35.0, "four colours on one line per 4 x 4 block; alpha not stored"}},
    {"8-bit YCbCr 4:2:0", {0.06, 0, 33.0, "one chroma per 2 x 2 block: half a column and half a row step"}},
    {"8-bit YCbCr 4:2:2", {0.02, 0, 45.0, "one chroma per pixel pair: half a column step, 8-bit codes"}},
    {"10-bit YCbCr 4:2:2", {0.015, 0, 45.0, "one chroma per pixel pair: half a column step, 10-bit codes"}},
    {"10/12-bit hybrid YCbCr 4:2:2:4 (+ alpha)",
     {0.025, 0.5 / 1023 + floatSlack, 43.0, "the first pixel's chroma for both: a whole column step; 10-bit alpha"}},
    {"12-bit RGB 4:4:4", {0.5 / 4095 + floatSlack, 0, 0, "each sample to the nearest of 4096 codes"}},
    {"10-bit RGB 4:4:4", {0.5 / 1023 + floatSlack, 0, 0, "each sample to the nearest of 1024 codes"}},
    {"8-bit RGB 4:4:4", {floatSlack, 0, 0, "8-bit codes hold every sample of the pattern exactly"}},
    {"8-bit RGB 4:4:4:4 (+ alpha)", {floatSlack, floatSlack, 0, "8-bit codes hold every sample, alpha included"}},
};

struct RoundTripError
{
    double maxColour;
    double maxAlpha;
    double psnr;  // infinite when equal
};

// NaN anywhere makes a maximum NaN, so a hole in the picture shows.
RoundTripError compare(hostemu::Picture const& source, hostemu::Picture const& back, bool carriesAlpha)
{
    RoundTripError error{0.0, 0.0, 0.0};
    double squares = 0.0;
    for (std::size_t i = 0; i < source.rgba.size(); ++i)
    {
        bool const alpha = i % 4 == 3;
        double const expected = alpha && !carriesAlpha ? 1.0 : static_cast<double>(source.rgba[i]);
        double const difference = std::fabs(static_cast<double>(back.rgba[i]) - expected);
        double& maximum = alpha ? error.maxAlpha : error.maxColour;
        if (!(difference <= maximum))
        {
            maximum = difference;
        }
        if (!alpha)
        {
            squares += difference * difference;
        }
    }
    double const samples = static_cast<double>(source.rgba.size() / 4 * 3);
    double const mse = samples > 0 ? squares / samples : 0.0;
    error.psnr = mse > 0 ? 10.0 * std::log10(1.0 / mse) : unbounded;
    return error;
}

std::string firstOf(std::vector<std::string> const& messages)
{
    std::string text = messages.front();
    if (messages.size() > 1)
    {
        text += " (and " + std::to_string(messages.size() - 1) + " more)";
    }
    return text;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Outcome
{
    bool passed;
    std::string text;
};

Outcome failed(std::string text)
{
    return {false, std::move(text)};
}

// One output through the writer and back through the reader, judged by its allowance.
Outcome demoOutput(DD::Image::Writer::Description const& writer, DD::Image::Reader::Description const& reader,
                   hostemu::Picture const& pattern, int index, std::string const& label, fs::path const& file)
{
    hostemu::WriteSettings settings;
    settings.knobValues[hostemu::OutputFormatKnob] = index;
    settings.depth = 4;
    settings.filename = file.string();
    auto const writeStart = std::chrono::steady_clock::now();
    hostemu::WriteRun const written = hostemu::writePicture(writer, pattern, settings);
    double const writeTime = millisecondsSince(writeStart);
    if (!written.criticals.empty())
    {
        return failed("write failed: " + firstOf(written.criticals));
    }
    std::error_code error;
    auto const bytes = fs::file_size(file, error);
    if (error)
    {
        return failed("write reported nothing but left no file");
    }

    auto const readStart = std::chrono::steady_clock::now();
    hostemu::ReadRun const read = hostemu::readPicture(reader, file.string());
    double const readTime = millisecondsSince(readStart);
    char line[256];
    std::snprintf(line, sizeof line, "%10ju %9.1f %9.1f  ", static_cast<std::uintmax_t>(bytes), writeTime, readTime);
    if (!read.accepted)
    {
        return failed(line + std::string("read refused by the sniffer"));
    }
    if (!read.criticals.empty())
    {
        return failed(line + ("read failed: " + firstOf(read.criticals)));
    }
    if (read.picture.width != pattern.width || read.picture.height != pattern.height)
    {
        return failed(line + ("read back as " + std::to_string(read.picture.width) + "x" +
                              std::to_string(read.picture.height)));
    }
    bool const carriesAlpha = label.find("+ alpha") != std::string::npos;
    RoundTripError const difference = compare(pattern, read.picture, carriesAlpha);
    auto const allowance = allowances.find(label);
    bool const within = allowance != allowances.end() && difference.maxColour <= allowance->second.maxColour &&
                        difference.maxAlpha <= allowance->second.maxAlpha &&
                        difference.psnr >= allowance->second.minPsnr;
    char figures[160];
    std::snprintf(figures, sizeof figures, "%9.6f %9.6f %8.2f  %s", difference.maxColour, difference.maxAlpha,
                  difference.psnr,
                  within                           ? "ok"
                  : allowance == allowances.end() ? "no allowance is known for this output"
                                                  : "BEYOND ITS ALLOWANCE");
    return {within, line + std::string(figures)};
}

} // namespace

int runDemo(CommandLine const& line)
{
    if (!line.positional.empty())
    {
        throw UsageError("\"demo\" takes no file");
    }
    std::string const sizeText = line.option("--size").value_or("1920x1080");
    Size const size = parseSize(sizeText, 1);
    // The bars end at eighths of the width and half the height: these sizes
    // put every bar edge between pixel groups and blocks, so the allowances
    // speak of the ramps alone; smaller, the ramps would be too steep for them.
    if (size.width < minimumWidth || size.height < minimumHeight || size.width % 32 != 0 || size.height % 8 != 0)
    {
        throw UsageError("demo --size must be at least " + std::to_string(minimumWidth) + "x" +
                         std::to_string(minimumHeight) + ", its width a multiple of 32 and its height of 8, not " +
                         sizeText);
    }
    fs::path const folder = pluginFolder(line);
    DD::Image::Writer::Description const& writer = loadWriter(folder);
    DD::Image::Reader::Description const& reader = loadReader(folder);
    std::vector<std::string> const choices = outputChoices(writer);
    if (choices.empty())
    {
        throw hostemu::LoadError(std::string(WriterFile) + " declares no \"Output format\" choices");
    }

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
    int failures = 0;
    for (std::size_t index = 0; index < choices.size(); ++index)
    {
        fs::path const file = temporary / ("output" + std::to_string(index) + ".vnt");
        Outcome outcome;
        try
        {
            outcome = demoOutput(writer, reader, source, static_cast<int>(index), choices[index], file);
        }
        catch (std::exception const& error)
        {
            outcome = failed(std::string("exception reached the host: ") + error.what());
        }
        catch (...)
        {
            outcome = failed("an exception that is not a std::exception reached the host");
        }
        failures += outcome.passed ? 0 : 1;
        std::printf("%-3zu %-42s %s\n", index, choices[index].c_str(), outcome.text.c_str());
        std::fflush(stdout);
        hostemu::clearEvents();
    }
    std::error_code error;
    fs::remove_all(temporary, error);
    if (failures > 0)
    {
        std::fprintf(stderr, "vnthost: %d output%s failed\n", failures, failures == 1 ? "" : "s");
        return ExitPluginFailed;
    }
    return ExitClean;
}

} // namespace vnthost
