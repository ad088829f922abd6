/*
 * Filters the host's event log for tests. Each function copies the matching events in log order
 * and returns an empty vector when nothing matches, without changing the log.
 */
#include "hostemu/EventFilters.h"

namespace hostemu
{

std::vector<std::string> criticalsOf(std::vector<Event> const& events, void const* op)
{
    std::vector<std::string> messages;
    for (Event const& event : events)
    {
        if (event.kind == EventKind::Critical && event.object == op)
        {
            messages.push_back(event.text);
        }
    }
    return messages;
}

std::vector<ProgressReport> progressOf(std::vector<Event> const& events, void const* op)
{
    std::vector<ProgressReport> reports;
    for (Event const& event : events)
    {
        if (event.kind == EventKind::Progress && event.object == op)
        {
            // Progress events hold the status flags in args[0], narrowed here to int.
            reports.push_back({event.value, static_cast<int>(event.args[0])});
        }
    }
    return reports;
}

std::vector<Event> eventsOf(std::vector<Event> const& events, EventKind kind)
{
    std::vector<Event> found;
    for (Event const& event : events)
    {
        if (event.kind == kind)
        {
            found.push_back(event);
        }
    }
    return found;
}

} // namespace hostemu
