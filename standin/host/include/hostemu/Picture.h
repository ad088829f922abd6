#pragma once

#include <vector>

namespace hostemu
{

// A host-side picture: width x height pixels of four floats (red, green,
// blue, alpha), row 0 at the top. The host presents picture row 0 as its
// row height - 1, since host rows count from the bottom.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<float> rgba;

    Picture() = default;
    Picture(int columns, int rows, float fill = 0.0f);

    bool empty() const;
    float* pixel(int x, int y);
    float const* pixel(int x, int y) const;
};

// A picture to send through the writers: colour bars in the top half, a
// smooth gradient in the bottom half, alpha 1 over the bars and a ramp from
// 0 at the left to 1 at the right under the gradient. Every value is a
// multiple of 1/255, so 8-bit outputs can carry it without loss.
Picture testPattern(int width, int height);

// A picture whose samples all differ while it holds at most 256 of them
// (8 x 4 does): sample (x, y, c) is n / 255 with
// n = ((c * height + y) * width + x) * 37 mod 256; 37 is odd, so 256
// consecutive samples take every n once. Row flips, column shifts and
// channel swaps all show in 8-bit outputs, which carry it without loss.
Picture distinctPattern(int width, int height);

} // namespace hostemu
