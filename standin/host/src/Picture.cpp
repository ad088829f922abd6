/*
 * Holds an RGBA float picture stored row by row, four floats per pixel, with row 0 first in
 * memory. It also builds two test pictures. testPattern draws eight colour bars at 75 % across the
 * top half and smooth ramps with varying alpha in the bottom half, snapping every value to a
 * multiple of 1/255. distinctPattern gives each sample a value from its position in a
 * channel-major planar order, so neighbouring samples and channels get different values.
 */
#include "hostemu/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace hostemu
{

Picture::Picture(int columns, int rows, float fill) : width(columns), height(rows)
{
    // Negative sizes throw; a zero size is allowed and gives an empty picture.
    if (width < 0 || height < 0)
    {
        throw std::invalid_argument("A picture cannot be " + std::to_string(width) + "x" + std::to_string(height));
    }
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, fill);
}

bool Picture::empty() const
{
    return width == 0 || height == 0;
}

float* Picture::pixel(int x, int y)
{
    // Index (y*width+x)*4: in a 3-wide picture, pixel (2,1) starts at float 20. Callers keep x and
    // y inside the picture; nothing here checks them.
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

float const* Picture::pixel(int x, int y) const
{
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
}

namespace
{

// The nearest multiple of 1/255 to a value in 0..1.
float level(double value)
{
    // 0.75 gives 191.25, which rounds to 191, so the level is 191/255.
    return static_cast<float>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0) / 255.0);
}

// 0 at the first of n steps, 1 at the last.
double ramp(int i, int n)
{
    // A single step maps to 0, which avoids dividing by zero.
    return n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
}

} // namespace

Picture testPattern(int width, int height)
{
    Picture picture(width, height);
    // White, yellow, cyan, green, magenta, red, blue, black at 75 %.
    static int const bars[8][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    float const barLevel = level(0.75);
    // An odd height gives the ramps the extra row: height 5 makes 2 bar rows and 3 ramp rows.
    int const barRows = height / 2;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            float* const p = picture.pixel(x, y);
            if (y < barRows)
            {
                // The bar is x*8/width, which stays in 0..7 for x below width: with width 16, x 5
                // picks bar 2 (cyan).
                int const (&bar)[3] = bars[static_cast<std::size_t>(x) * 8 / static_cast<std::size_t>(width)];
                for (int c = 0; c < 3; ++c)
                {
                    p[c] = bar[c] != 0 ? barLevel : 0.0f;
                }
                p[3] = 1.0f;
            }
            else
            {
                double const across = ramp(x, width);
                // The vertical ramp restarts at the first ramp row, so it runs 0 to 1 over the
                // bottom part alone.
                double const down = ramp(y - barRows, height - barRows);
                p[0] = level(across);
                p[1] = level(down);
                p[2] = level(1.0 - 0.5 * (across + down));
                // Alpha follows the horizontal ramp, from 0 at the left edge to 1 at the right.
                p[3] = level(across);
            }
        }
    }
    return picture;
}

Picture distinctPattern(int width, int height)
{
    Picture picture(width, height);
    for (int c = 0; c < 4; ++c)
    {
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                // The position in channel-major planar order is scaled by 37 modulo 256: index 7
                // gives 259 % 256 = 3, so the value is 3/255.
                long long const index = (static_cast<long long>(c) * height + y) * width + x;
                picture.pixel(x, y)[c] = static_cast<float>(static_cast<double>(index * 37 % 256) / 255.0);
            }
        }
    }
    return picture;
}

} // namespace hostemu
