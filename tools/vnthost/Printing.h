#pragma once

#include "hostemu/KnobPass.h"

#include <optional>
#include <string>
#include <vector>

namespace vnthost
{

// "text" in quotes, or (null).
std::string quoted(std::optional<std::string> const& text);

// The names with one blank between them.
std::string joined(std::vector<std::string> const& names);

// Each line of text after indent; CR LF line ends print as line feeds.
void printIndented(std::string const& text, char const* indent);

// Each knob's type, store, name, label and flags, its choices and its text.
void printKnobs(std::vector<DD::Image::Knob> const& knobs);

// "rgba" for the channel bits 1, 2, 4 and 8 that are set, or "none".
std::string channelNames(unsigned mask);

} // namespace vnthost
