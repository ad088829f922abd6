#pragma once

#include "hostemu/HostState.h"

#include <string>
#include <vector>

namespace hostemu
{

struct ProgressReport
{
    double fraction;
    int flags;
};

// The messages passed to critical on one operator, in order.
std::vector<std::string> criticalsOf(std::vector<Event> const& events, void const* op);
// The progress reports of one operator, in order.
std::vector<ProgressReport> progressOf(std::vector<Event> const& events, void const* op);
// The events of one kind, in order.
std::vector<Event> eventsOf(std::vector<Event> const& events, EventKind kind);

} // namespace hostemu
