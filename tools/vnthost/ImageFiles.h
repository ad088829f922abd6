#pragma once

#include "hostemu/Picture.h"

#include <string>

namespace vnthost
{

// imread's pixels as a picture: 8-bit v / 255, 16-bit v / 65535, floats as
// they are; grey fills red, green and blue; no alpha gives 1.
hostemu::Picture loadImage(std::string const& path);

// A UsageError unless the name ends in .tif, .tiff, .exr or .png.
void checkImageName(std::string const& path);

// TIFF and EXR keep the reader's floats exactly; PNG gets 16 bits, clamped
// to 0..1 and rounded.
void saveImage(std::string const& path, hostemu::Picture const& picture);

} // namespace vnthost
