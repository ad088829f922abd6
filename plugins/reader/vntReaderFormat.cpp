/*
 * Gives the Read node's format options for this reader: knobs adds one text knob with the reader
 * and library versions, and append adds nothing to the hash.
 */
#include "reader/vntReaderFormat.h"

#include "common/PluginSetup.h"

vntReaderFormat::vntReaderFormat() = default;

vntReaderFormat::~vntReaderFormat() = default;

void vntReaderFormat::knobs(DD::Image::Knob_Closure& closure)
{
    std::string const version = vntplugin::versionText("Reader");
    closure(vntplugin::textKnob, vntplugin::textStore, nullptr, nullptr, nullptr, version.c_str());
}

// No option changes what is read.
void vntReaderFormat::append(DD::Image::Hash&) {}
