// The host's side of libDDImage.so: the registries the plug-ins' records
// join, the log of every call they make into the host, and the host's access
// to the state the SDK objects keep for it.

#include "hostemu/HostState.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace
{

using hostemu::Event;
using hostemu::EventKind;

// One list of records for each kind, guarded because records can be joined and read from different
// threads.
template <typename Record>
struct Registry
{
    std::mutex lock;
    std::vector<Record*> records;
};

// A function-local static is built on first use, so a plug-in registering during its own static
// initialisation finds the registry ready whatever the load order.
Registry<DD::Image::Writer::Description>& writerRegistry()
{
    static Registry<DD::Image::Writer::Description> registry;
    return registry;
}

Registry<DD::Image::Reader::Description>& readerRegistry()
{
    static Registry<DD::Image::Reader::Description> registry;
    return registry;
}

// The record is added under the registry's lock, but the event is logged only after that lock is
// released, so the two locks are never held together; list 0 means writers and 1 means readers.
template <typename Record>
void join(Registry<Record>& registry, Record* record, long long list)
{
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        registry.records.push_back(record);
    }
    hostemu::recordEvent({EventKind::Registered, record, {list}, 0.0, {}});
}

// Returns a copy so the caller can iterate without holding the lock while plug-ins keep
// registering.
template <typename Record>
std::vector<Record*> snapshot(Registry<Record>& registry)
{
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.records;
}

// The host may call into a reader from several threads at once.
struct EventLog
{
    std::mutex lock;
    std::vector<Event> events;
};

EventLog& eventLog()
{
    static EventLog log;
    return log;
}

} // namespace

namespace hostemu
{

void joinWriterRecords(DD::Image::Writer::Description* record)
{
    join(writerRegistry(), record, 0);
}

void joinReaderRecords(DD::Image::Reader::Description* record)
{
    join(readerRegistry(), record, 1);
}

std::vector<DD::Image::Writer::Description*> writerRecords()
{
    return snapshot(writerRegistry());
}

std::vector<DD::Image::Reader::Description*> readerRecords()
{
    return snapshot(readerRegistry());
}

void recordEvent(Event event)
{
    EventLog& log = eventLog();
    std::lock_guard<std::mutex> guard(log.lock);
    log.events.push_back(std::move(event));
}

std::size_t eventCount()
{
    EventLog& log = eventLog();
    std::lock_guard<std::mutex> guard(log.lock);
    return log.events.size();
}

// Taking eventCount() before a run and passing it here gives that run's events; a start at or past
// the end yields an empty vector instead of an invalid range.
std::vector<Event> eventsSince(std::size_t first)
{
    EventLog& log = eventLog();
    std::lock_guard<std::mutex> guard(log.lock);
    if (first >= log.events.size())
    {
        return {};
    }
    return std::vector<Event>(log.events.begin() + static_cast<std::ptrdiff_t>(first), log.events.end());
}

// After a clear, a count taken earlier can point past the end, so eventsSince returns nothing for
// it until the log grows back.
void clearEvents()
{
    EventLog& log = eventLog();
    std::lock_guard<std::mutex> guard(log.lock);
    log.events.clear();
}

unsigned Access::mask(DD::Image::ChannelSet const& channels)
{
    return channels.m_mask;
}

// Growing pads the new slots with null; for example, n = 2 on an op with no inputs gives three
// slots, with inputs 0 and 1 null.
void Access::setInput(DD::Image::Op& op, int n, DD::Image::Op* input)
{
    if (n < 0)
    {
        throw std::invalid_argument("An input number cannot be negative");
    }
    if (op.m_inputs.size() <= static_cast<std::size_t>(n))
    {
        op.m_inputs.resize(static_cast<std::size_t>(n) + 1, nullptr);
    }
    op.m_inputs[static_cast<std::size_t>(n)] = input;
}

void Access::setFormat(DD::Image::Iop& op, int width, int height)
{
    op.m_format.m_width = width;
    op.m_format.m_height = height;
}

void Access::setDepth(DD::Image::Write& op, int depth)
{
    op.m_depth = depth;
}

void Access::setChannelMap(DD::Image::Write& op, std::array<int, 4> const& channels)
{
    // Copies exactly four entries, one for each output channel 0 to 3.
    std::copy(channels.begin(), channels.end(), op.m_channelMap);
}

void Access::setFilename(DD::Image::Write& op, std::optional<std::string> const& name)
{
    // nullopt stores an empty string with the flag cleared, so "no name" stays distinct from an
    // empty name.
    op.m_hasFilename = name.has_value();
    op.m_filename = name.value_or(std::string());
}

void Access::setFilename(DD::Image::Read& op, std::optional<std::string> const& name)
{
    op.m_hasFilename = name.has_value();
    op.m_filename = name.value_or(std::string());
}

DD::Image::Write* Access::op(DD::Image::Writer const& writer)
{
    return writer.iop;
}

DD::Image::Read* Access::op(DD::Image::Reader const& reader)
{
    return reader.iop;
}

// Reports what the reader has recorded in its base object; set stays false until set_info is
// called.
ReaderInfo Access::info(DD::Image::Reader const& reader)
{
    ReaderInfo info;
    info.set = reader.m_infoSet;
    info.width = reader.info_.format.m_width;
    info.height = reader.info_.format.m_height;
    info.depth = reader.m_depth;
    info.aspect = reader.m_aspect;
    info.channels = reader.info_.channels.m_mask;
    return info;
}

FileReaderArguments Access::arguments(DD::Image::FileReader const& reader)
{
    return {reader.m_fd, reader.m_block, reader.m_length};
}

} // namespace hostemu
