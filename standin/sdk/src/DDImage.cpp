// The SDK surface the plug-ins call; what the host keeps behind it is in
// standin/host/src/HostState.cpp.
#include <DDImage/DDImage.h>

#include "hostemu/HostState.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

namespace
{

using hostemu::EventKind;

// Bit (c - 1) stands for channel c; channels outside 1 to 32 add nothing.
unsigned bitOf(int channel)
{
    // Channel 4 gives bit 8, and channel 33 gives 0 rather than shifting past the width of
    // unsigned.
    return channel >= 1 && channel <= 32 ? 1u << (channel - 1) : 0u;
}

int channelIndex(DD::Image::Channel channel)
{
    int const number = static_cast<int>(channel);
    if (number < 1 || number > 4)
    {
        // Only channels 1 to 4 have buffers; any other number throws out_of_range.
        throw std::out_of_range("The host row has no buffer for channel " + std::to_string(number));
    }
    return number - 1;
}

} // namespace

namespace DD
{
namespace Image
{

ChannelSet::ChannelSet() : m_mask(0)
{
}

ChannelSet::ChannelSet(unsigned mask) : m_mask(mask)
{
}

// Columns from min(x, 0) on are allocated, so adding x to the column-0
// pointer never leaves the buffer.
Row::Row(int x, int r) : m_first(std::min(x, 0))
{
    // Row(2, 6) allocates columns 0..5, Row(-3, 4) allocates 7 columns from -3, and an empty span
    // still allocates one column.
    std::size_t const columns = static_cast<std::size_t>(std::max(r - m_first, 1));
    for (std::vector<float>& buffer : m_buffers)
    {
        buffer.assign(columns, 0.0f);
    }
}

Row::~Row() = default;

const float* Row::operator[](Channel channel) const
{
    return column0(channel);
}

float* Row::writable(Channel channel)
{
    return column0(channel);
}

float* Row::column0(Channel channel) const
{
    std::vector<float> const& buffer = m_buffers[channelIndex(channel)];
    // Subtracting m_first shifts the pointer so that index 0 is column 0: with m_first -3, buffer
    // element 3 is column 0. The const_cast lets the const reader and writable share this helper.
    return const_cast<float*>(buffer.data()) - m_first;
}

Knob_Closure::Knob_Closure() = default;

Knob_Closure::~Knob_Closure() = default;

Knob* Knob_Closure::operator()(int knobType, int storeType, void* value, char const* name, char const* label,
                               void const* extra)
{
    // The public call forwards to the private virtual that each closure implements.
    return declare(knobType, storeType, value, name, label, extra);
}

void SetFlags(Knob_Closure& closure, unsigned long long flags)
{
    closure.flagLastKnob(flags);
}

Hash::Hash() = default;

Hash::~Hash() = default;

Format::Format() : m_width(0), m_height(0)
{
}

int Format::width() const
{
    return m_width;
}

int Format::height() const
{
    return m_height;
}

Op::Op() = default;

Op::~Op() = default;

Op* Op::input(int n) const
{
    // An input number out of range gives null instead of throwing.
    if (n < 0 || static_cast<std::size_t>(n) >= m_inputs.size())
    {
        return nullptr;
    }
    return m_inputs[static_cast<std::size_t>(n)];
}

void Op::critical(char const* format, ...)
{
    std::string text;
    if (format != nullptr)
    {
        va_list arguments;
        va_start(arguments, format);
        va_list measuring;
        va_copy(measuring, arguments);
        // A copy of the arguments is used to measure, because vsnprintf consumes the va_list. The
        // buffer has one extra byte for the NUL, which is trimmed afterwards.
        int const length = std::vsnprintf(nullptr, 0, format, measuring);
        va_end(measuring);
        // An empty result or a formatting error leaves the text empty, and the event is still
        // recorded.
        if (length > 0)
        {
            text.resize(static_cast<std::size_t>(length) + 1);
            std::vsnprintf(&text[0], text.size(), format, arguments);
            text.resize(static_cast<std::size_t>(length));
        }
        va_end(arguments);
    }
    hostemu::recordEvent({EventKind::Critical, this, {}, 0.0, std::move(text)});
}

void Op::progressFraction(double fraction, StatusFlags flags)
{
    hostemu::recordEvent({EventKind::Progress, this, {static_cast<long long>(flags)}, fraction, {}});
}

Iop::Iop() = default;

Iop::~Iop() = default;

Format const& Iop::format() const
{
    return m_format;
}

void Iop::request(int x, int y, int r, int t, ChannelSet const& channels, int count)
{
    hostemu::recordEvent({EventKind::Request, this, {x, y, r, t, hostemu::Access::mask(channels), count}, 0.0, {}});
}

void Iop::produceRow(int, int x, int r, ChannelSet const& channels, Row& row)
{
    for (int channel = 1; channel <= 4; ++channel)
    {
        if ((hostemu::Access::mask(channels) & bitOf(channel)) != 0 && r > x)
        {
            float* const buffer = row.writable(static_cast<Channel>(channel));
            // Zeroes columns x..r-1 of each requested channel; the other channels are left as they
            // were.
            std::fill(buffer + x, buffer + r, 0.0f);
        }
    }
}

// Defaults: depth 4, channel map 1 to 4 in order, and no file name.
Write::Write() : m_depth(4), m_channelMap{1, 2, 3, 4}, m_hasFilename(false)
{
}

Write::~Write() = default;

char const* Write::filename()
{
    return m_hasFilename ? m_filename.c_str() : nullptr;
}

void Write::inputnget(int input, int y, int x, int r, ChannelSet const& channels, Row& row)
{
    hostemu::recordEvent({EventKind::InputNGet, this, {input, y, x, r, hostemu::Access::mask(channels)}, 0.0, {}});
    // An operator without an input reads black.
    Iop* const source = dynamic_cast<Iop*>(Op::input(input));
    if (source == nullptr)
    {
        Iop::produceRow(y, x, r, channels, row);
        return;
    }
    // Dispatches to the input's own produceRow, such as ImageSource's.
    source->produceRow(y, x, r, channels, row);
}

Read::Read() : m_hasFilename(false)
{
}

Read::~Read() = default;

void Description::ctor2(void (*add)(Description*))
{
    add(this);
}

void Writer::Description::add(DD::Image::Description* record)
{
    hostemu::joinWriterRecords(static_cast<Writer::Description*>(record));
}

Writer::Writer(Write* op) : iop(op)
{
}

Writer::~Writer() = default;

void Writer::knobs(Knob_Closure&)
{
}

char const* Writer::help()
{
    return nullptr;
}

int Writer::depth() const
{
    // A writer without an op reports depth 0.
    return iop != nullptr ? iop->m_depth : 0;
}

ChannelSet Writer::channel_mask(int channels) const
{
    unsigned mask = 0;
    // At most four map entries are used: with the default map, 3 channels give mask 7.
    for (int n = 0; n < channels && n < 4; ++n)
    {
        mask |= bitOf(static_cast<int>(channel(n)));
    }
    return ChannelSet(mask);
}

Channel Writer::channel(int n) const
{
    if (iop == nullptr || n < 0 || n >= 4)
    {
        // Out of range gives channel 0, which bitOf turns into no bit.
        return static_cast<Channel>(0);
    }
    return static_cast<Channel>(iop->m_channelMap[n]);
}

// The host's colour handling is the identity: values pass unchanged and
// unclamped, and alpha is not applied.
void Writer::to_float(int z, float* to, float const* from, float const* alpha, int count, int delta) const
{
    hostemu::recordEvent({EventKind::ToFloat, this, {z, alpha != nullptr, count, delta}, 0.0, {}});
    for (int i = 0; i < count; ++i)
    {
        // The output is written with a stride: a delta of 4 writes every fourth float, as in an
        // interleaved RGBA buffer.
        to[static_cast<std::ptrdiff_t>(i) * delta] = from[i];
    }
}

ReaderFormat::ReaderFormat() = default;

ReaderFormat::~ReaderFormat() = default;

void ReaderFormat::knobs(Knob_Closure&)
{
}

void ReaderFormat::append(Hash&)
{
}

void Reader::Description::add(DD::Image::Description* record)
{
    hostemu::joinReaderRecords(static_cast<Reader::Description*>(record));
}

// The op may be null: the plug-in checks it only after this base is built.
Reader::Reader(Read* op) : iop(op), info_(), m_infoSet(false), m_depth(0), m_aspect(0.0)
{
}

Reader::~Reader() = default;

void Reader::open()
{
}

char const* Reader::filename() const
{
    if (iop == nullptr || !iop->m_hasFilename)
    {
        return nullptr;
    }
    return iop->m_filename.c_str();
}

void Reader::set_info(int width, int height, int depth, double aspect)
{
    // Writes the format directly through friendship; info_.channels is left for the reader to set.
    info_.format.m_width = width;
    info_.format.m_height = height;
    m_infoSet = true;
    m_depth = depth;
    m_aspect = aspect;
    hostemu::recordEvent({EventKind::SetInfo, this, {width, height, depth}, aspect, {}});
}

void Reader::from_float(Channel z, float* to, float const* from, float const* alpha, int count, int delta) const
{
    hostemu::recordEvent({EventKind::FromFloat, this, {z, alpha != nullptr, count, delta}, 0.0, {}});
    for (int i = 0; i < count; ++i)
    {
        // The opposite of to_float: gathers strided input into a dense output.
        to[i] = from[static_cast<std::ptrdiff_t>(i) * delta];
    }
}

FileReader::FileReader(Read* op, int fd, unsigned char const* block, unsigned long length)
    : Reader(op), m_fd(fd), m_block(block), m_length(length)
{
    // Logs the descriptor and length that the constructor was handed.
    hostemu::recordEvent(
        {EventKind::FileReaderMade, this, {fd, static_cast<long long>(length)}, 0.0, {}});
}

FileReader::~FileReader() = default;

} // namespace Image
} // namespace DD
