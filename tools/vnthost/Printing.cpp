/*
 * Text helpers for the info and read output. printIndented and printKnobs write through std::cout
 * while other output uses printf, so printKnobs flushes stdout before indented text and std::cout
 * at the end to keep the lines in order.
 */
#include "Printing.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace vnthost
{

std::string quoted(std::optional<std::string> const& text)
{
    return text ? "\"" + *text + "\"" : std::string("(null)");
}

std::string joined(std::vector<std::string> const& names)
{
    std::string text;
    for (std::string const& name : names)
    {
        // A blank goes only between names, so an empty list gives an empty string and one name
        // gives that name alone.
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

void printIndented(std::string const& text, char const* indent)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        // getline splits on line feeds only, so a CR left from CR LF is dropped here; a last line
        // with no line end still prints.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        std::cout << indent << line << "\n";
    }
}

void printKnobs(std::vector<DD::Image::Knob> const& knobs)
{
    int number = 1;
    for (DD::Image::Knob const& knob : knobs)
    {
        // Knobs are numbered from 1 while their choices below are numbered from 0, matching the
        // index the writer takes.
        std::printf("  knob %d: type %d, store %d, name %s, label %s, flags 0x%llx\n", number++, knob.type,
                    knob.storeType, quoted(knob.name).c_str(), quoted(knob.label).c_str(), knob.flags);
        for (std::size_t i = 0; i < knob.choices.size(); ++i)
        {
            std::printf("    %zu: %s\n", i, knob.choices[i].c_str());
        }
        if (knob.text)
        {
            std::printf("    text:\n");
            std::fflush(stdout);
            printIndented(*knob.text, "      ");
        }
    }
    std::cout.flush();
}

std::string channelNames(unsigned mask)
{
    static char const names[4] = {'r', 'g', 'b', 'a'};
    std::string text;
    for (int c = 0; c < 4; ++c)
    {
        // Bit c names channel c: the mask 0x9 gives "ra".
        if ((mask & (1u << c)) != 0)
        {
            text += names[c];
        }
    }
    return text.empty() ? "none" : text;
}

} // namespace vnthost
