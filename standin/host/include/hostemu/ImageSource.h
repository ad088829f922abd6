#pragma once

#include "hostemu/Picture.h"

#include <DDImage/DDImage.h>

#include <optional>
#include <string>
#include <vector>

namespace hostemu
{

// An image operator that feeds a picture to the operator it is the input of.
// Host row y (0 = bottom) is picture row height - 1 - y; pixels outside the
// picture are black. Like a host's row cache it holds each row of each
// channel back to back, so a row costs about a copy.
class ImageSource : public DD::Image::Iop
{
public:
    explicit ImageSource(Picture const& picture);
    ~ImageSource() override;

    // The next fetch of host row y throws std::runtime_error(text).
    void failOnRow(int y, std::string text);
    // The next fetch of host row y throws an exception that is not a
    // std::exception (an int holding y).
    void failOnRowNonStd(int y);

private:
    void produceRow(int y, int x, int r, DD::Image::ChannelSet const& channels, DD::Image::Row& row) override;

    float* channelRow(int channel, int y);

    struct Fault
    {
        int row;
        bool standard;
        std::string text;
    };

    int m_width;
    int m_height;
    std::vector<float> m_channelRows;  // channel c, host row y: at (c * height + y) * width
    std::optional<Fault> m_fault;
};

} // namespace hostemu
