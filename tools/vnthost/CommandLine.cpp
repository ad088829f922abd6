/*
 * Turns vnthost's argv into a command with its options and positional words, and supplies the
 * usage text plus the integer and size parsers the commands use. parse refuses unknown commands,
 * options the command does not take, options without a value and repeated options. parseInteger
 * and parseSize throw the same UsageError type, so one catch covers every command-line mistake.
 * parseSize builds on parseInteger and adds the 16-bit, MaxPicturePixels and alignment limits.
 */
#include "CommandLine.h"

#include "hostemu/ReaderDrive.h"

#include <exception>
#include <limits>
#include <set>

namespace vnthost
{

// The demo text promises a judgement against each output's quantisation, and the exit text counts
// a failed demo output as 1.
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
           "      writes every output of the writer from the test pattern, reads each back and judges\n"
           "      its error against what that output's quantisation allows\n"
           "exit: 0 clean, 1 a plug-in reported a failure or a demo output failed,\n"
           "      2 usage, loading, sniffing or image file error\n";
}

// A given option with an empty value still yields an engaged optional.
std::optional<std::string> CommandLine::option(std::string const& name) const
{
    auto const found = options.find(name);
    return found != options.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

// An option word must start with -- and have more characters. It always consumes the next word as
// its value, even one starting with --, and may appear only once per command line.
CommandLine parse(int argc, char** argv)
{
    static std::map<std::string, std::set<std::string>> const allowed = {
        {"info", {"--plugins"}},
        {"write", {"--format", "--depth", "--in", "--size", "--plugins"}},
        {"read", {"--out", "--plugins"}},
        {"demo", {"--size", "--plugins"}},
    };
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
            // emplace keeps the first entry and returns false on a repeat, which is refused here.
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

// Example: '42' gives 42. '42 ' fails because stol stops before the space, using 2 of 3
// characters. Values outside int are refused even where long is wider.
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
        // Folds stol's own exceptions into the UsageError below, worded for the caller's option.
        used = 0;
    }
    if (used == 0 || used != text.size() || value < std::numeric_limits<int>::min() ||
        value > std::numeric_limits<int>::max())
    {
        throw UsageError(what + " must be a whole number, not \"" + text + "\"");
    }
    return static_cast<int>(value);
}

// With multiple 4, '1920x1080' passes and '1921x1080' fails. Both parts are range-checked before
// alignment, and the product is computed in long long so it cannot overflow.
Size parseSize(std::string const& text, int multiple)
{
    std::size_t const x = text.find('x');
    if (x == std::string::npos)
    {
        throw UsageError("--size must be WxH, not \"" + text + "\"");
    }
    Size const size{parseInteger(text.substr(0, x), "--size width"), parseInteger(text.substr(x + 1), "--size height")};
    // The media header holds 16-bit sizes.
    if (size.width < 1 || size.height < 1 || size.width > 65535 || size.height > 65535 ||
        static_cast<long long>(size.width) * size.height > hostemu::MaxPicturePixels)
    {
        throw UsageError("--size " + text + " is out of range");
    }
    if (size.width % multiple != 0 || size.height % multiple != 0)
    {
        throw UsageError("--size must be a multiple of " + std::to_string(multiple) + " each way, not " + text);
    }
    return size;
}

} // namespace vnthost
