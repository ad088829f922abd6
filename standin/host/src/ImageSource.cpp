#include "hostemu/ImageSource.h"

#include "hostemu/HostState.h"

#include <stdexcept>
#include <utility>

namespace hostemu
{

ImageSource::ImageSource(Picture const& picture) : m_picture(picture)
{
    Access::setFormat(*this, picture.width, picture.height);
}

ImageSource::~ImageSource() = default;

void ImageSource::failOnRow(int y, std::string text)
{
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
        Fault const fault = std::move(*m_fault);
        m_fault.reset();
        if (fault.standard)
        {
            throw std::runtime_error(fault.text);
        }
        throw fault.row;
    }
    unsigned const mask = Access::mask(channels);
    int const pictureRow = m_picture.height - 1 - y;
    bool const rowInside = pictureRow >= 0 && pictureRow < m_picture.height;
    for (int c = 0; c < 4; ++c)
    {
        if ((mask & (1u << c)) == 0)
        {
            continue;
        }
        float* const buffer = row.writable(static_cast<DD::Image::Channel>(c + 1));
        for (int column = x; column < r; ++column)
        {
            bool const inside = rowInside && column >= 0 && column < m_picture.width;
            buffer[column] = inside ? m_picture.pixel(column, pictureRow)[c] : 0.0f;
        }
    }
}

} // namespace hostemu
