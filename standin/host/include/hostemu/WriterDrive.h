#pragma once

#include "hostemu/EventFilters.h"
#include "hostemu/HostState.h"
#include "hostemu/ImageSource.h"
#include "hostemu/KnobPass.h"
#include "hostemu/Picture.h"
#include "hostemu/WriteOp.h"

#include <DDImage/DDImage.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hostemu
{

// The name of the writer's choice of output.
inline constexpr char OutputFormatKnob[] = "Output format";

struct WriteSettings
{
    // Host values given to knobs after the make pass, by knob name;
    // for example {{OutputFormatKnob, 6}}. Not range-checked.
    std::map<std::string, int> knobValues;
    int depth = 4;
    std::optional<std::string> filename;
    std::array<int, 4> channelMap{1, 2, 3, 4};
    int frames = 1;
    // Runs once the source and the Write operator are set up and before the
    // writer is built: fault injection and unusual set-ups.
    std::function<void(ImageSource&, WriteOp&)> prepare;
};

struct WriteRun
{
    std::vector<DD::Image::Knob> knobs;       // as the make pass made them
    std::vector<std::string> criticals;       // passed to critical on the Write operator
    std::vector<ProgressReport> progress;     // reported on the Write operator
    std::vector<Event> events;                // everything logged during the run
};

// Runs a writer as a host does: a Write operator of the picture's size fed by
// the picture, the writer built through the record, a make pass of its
// knobs, the knob values set, then for each frame a store pass and execute,
// and the writer deleted. An exception that leaves build or execute reaches
// the caller.
WriteRun writePicture(DD::Image::Writer::Description const& record, Picture const& picture,
                      WriteSettings const& settings);

struct WriterOverview
{
    std::vector<DD::Image::Knob> knobs;
    std::optional<std::string> help;
};

// Builds a writer on an empty Write operator and reads its knobs and help.
WriterOverview inspectWriter(DD::Image::Writer::Description const& record);

} // namespace hostemu
