#pragma once

#include "hostemu/Picture.h"

#include <DDImage/DDImage.h>

#include <optional>
#include <string>

namespace hostemu
{

// An image operator that feeds a picture to the operator it is the input of.
// Host row y (0 = bottom) is picture row height - 1 - y; pixels outside the
// picture are black. The picture must outlive the source.
class ImageSource : public DD::Image::Iop
{
public:
    explicit ImageSource(Picture const& picture);
    ImageSource(Picture&&) = delete;
    ~ImageSource() override;

    // The next fetch of host row y throws std::runtime_error(text).
    void failOnRow(int y, std::string text);
    // The next fetch of host row y throws an exception that is not a
    // std::exception (an int holding y).
    void failOnRowNonStd(int y);

private:
    void produceRow(int y, int x, int r, DD::Image::ChannelSet const& channels, DD::Image::Row& row) override;

    struct Fault
    {
        int row;
        bool standard;
        std::string text;
    };

    Picture const& m_picture;
    std::optional<Fault> m_fault;
};

} // namespace hostemu
