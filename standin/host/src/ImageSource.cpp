/*
 * Serves a Picture to a Write operator as its input image. The constructor copies the picture into
 * four planar float channels, flipped so that host row 0 is the picture's bottom row. produceRow
 * then copies a span of one row into a host Row and pads the columns outside the picture with
 * zeros. failOnRow or failOnRowNonStd can arm a fault on one row. The next produceRow for that row
 * disarms it and throws either a std::runtime_error carrying the text or the row number itself as
 * an int. Only one fault is held, and arming again replaces it.
 */
#include "hostemu/ImageSource.h"

#include "hostemu/HostState.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace hostemu
{

ImageSource::ImageSource(Picture const& picture)
    : m_width(picture.width),
      m_height(picture.height),
      m_channelRows(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
{
    Access::setFormat(*this, picture.width, picture.height);
    for (int c = 0; c < 4; ++c)
    {
        for (int y = 0; y < m_height; ++y)
        {
            float* const row = channelRow(c, y);
            for (int x = 0; x < m_width; ++x)
            {
                // Host row y is picture row height-1-y: with height 2, host row 0 takes picture
                // row 1, the picture's last row.
                row[x] = picture.pixel(x, m_height - 1 - y)[c];
            }
        }
    }
}

float* ImageSource::channelRow(int channel, int y)
{
    // Planar layout, all rows of channel 0 first, then channel 1, and so on: with width 3 and
    // height 2, channel 1 row 1 starts at (1*2+1)*3 = 9.
    return m_channelRows.data() +
           (static_cast<std::size_t>(channel) * static_cast<std::size_t>(m_height) + static_cast<std::size_t>(y)) *
               static_cast<std::size_t>(m_width);
}

ImageSource::~ImageSource() = default;

void ImageSource::failOnRow(int y, std::string text)
{
    // Replaces any fault already armed, so only one row can fail at a time.
    m_fault = Fault{y, true, std::move(text)};
}

void ImageSource::failOnRowNonStd(int y)
{
    m_fault = Fault{y, false, {}};
}

void ImageSource::produceRow(int y, int x, int r, DD::Image::ChannelSet const& channels, DD::Image::Row& row)
{
    if (m_fault && m_fault->row == y)
    {
        // Moved out and reset before throwing, so the fault fires once and a later request for the
        // same row succeeds.
        Fault const fault = std::move(*m_fault);
        m_fault.reset();
        if (fault.standard)
        {
            throw std::runtime_error(fault.text);
        }
        // The non-standard fault throws the plain int row number rather than an exception object.
        throw fault.row;
    }
    // Bit c of the mask stands for host channel c+1, so plane c is written only when its channel
    // is requested.
    unsigned const mask = Access::mask(channels);
    // Columns x..r-1: black before the picture, the picture's row, black after.
    int const first = std::max(x, 0);
    // With x -2, r 5 and width 3: first is 0 and end is 3, so columns -2..-1 are zeroed, 0..2
    // copied and 3..4 zeroed.
    int const end = std::min(r, m_width);
    // Rows above or below the picture, and spans that miss it, are filled entirely with zeros.
    bool const inside = y >= 0 && y < m_height && first < end;
    for (int c = 0; c < 4; ++c)
    {
        // An empty or reversed span writes nothing to any channel.
        if ((mask & (1u << c)) == 0 || r <= x)
        {
            continue;
        }
        // Host channel numbers start at 1, so plane c goes to channel c+1.
        float* const buffer = row.writable(static_cast<DD::Image::Channel>(c + 1));
        if (!inside)
        {
            std::fill(buffer + x, buffer + r, 0.0f);
            continue;
        }
        std::fill(buffer + x, buffer + first, 0.0f);
        std::memcpy(buffer + first, channelRow(c, y) + first, static_cast<std::size_t>(end - first) * sizeof(float));
        std::fill(buffer + end, buffer + r, 0.0f);
    }
}

} // namespace hostemu
