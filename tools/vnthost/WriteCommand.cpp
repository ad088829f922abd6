/*
 * The write command. It checks --format, --in against --size, and --depth before loading the
 * writer. It then builds the picture from an image file or from the test pattern and maps --format
 * to the writer's output index. It runs the writer to the single positional file and reports the
 * size written.
 */
#include "Commands.h"

#include "ImageFiles.h"
#include "Plugins.h"
#include "Printing.h"

#include "hostemu/WriterDrive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace vnthost
{

namespace fs = std::filesystem;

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
    // One source of pixels is taken, so naming both is refused rather than one silently winning.
    if (line.option("--in") && line.option("--size"))
    {
        throw UsageError("give --in or --size, not both");
    }
    int const depth = parseInteger(line.option("--depth").value_or("4"), "--depth");
    if (depth != 3 && depth != 4)
    {
        throw UsageError("--depth must be 3 or 4");
    }
    fs::path const folder = pluginFolder(line);
    DD::Image::Writer::Description const& writer = loadWriter(folder);
    hostemu::Picture picture;
    if (auto const image = line.option("--in"))
    {
        picture = loadImage(*image);
    }
    else
    {
        // A multiple of 1 allows any size within the header's limits; demo alone adds stricter
        // rules.
        Size const size = parseSize(line.option("--size").value_or("1920x1080"), 1);
        picture = hostemu::testPattern(size.width, size.height);
    }

    std::vector<std::string> const choices = outputChoices(writer);
    int index = 0;
    // Labels are tried before numbers: with choices {"a", "b"}, --format b gives index 1, and a
    // choice labelled "2" matches by position before "2" is read as a number.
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
            // A --format that is neither a label nor a number fails with the list of labels the
            // writer offers.
            throw UsageError("--format must be an index or one of the labels: " + joined(choices));
        }
    }

    hostemu::WriteSettings settings;
    settings.knobValues[hostemu::OutputFormatKnob] = index;
    settings.depth = depth;
    settings.filename = line.positional.front();
    hostemu::WriteRun const run = hostemu::writePicture(writer, picture, settings);
    // On any critical the command returns before printing a size, whatever file the writer may
    // have left.
    if (int const status = reportCriticals(run.criticals, "writer"); status != ExitClean)
    {
        return status;
    }
    std::error_code error;
    // The error_code form makes a missing file print "?" for its size instead of throwing.
    auto const bytes = fs::file_size(line.positional.front(), error);
    std::printf("wrote %s: %s bytes, output %d \"%s\", %dx%d, depth %d\n", line.positional.front().c_str(),
                error ? "?" : std::to_string(bytes).c_str(), index,
                index >= 0 && static_cast<std::size_t>(index) < choices.size() ? choices[index].c_str() : "?",
                picture.width, picture.height, depth);
    return ExitClean;
}

} // namespace vnthost
