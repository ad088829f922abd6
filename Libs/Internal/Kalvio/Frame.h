#pragma once

#include <cstdint>

namespace Vantrel
{
namespace Frame
{

// Row order of a matrix handed to a frame constructor. TopLeft shares the
// matrix; any other value stores a vertically flipped copy.
enum class Origin : std::int32_t
{
    TopLeft = 0,
    BottomLeft = 1,
};

} // namespace Frame
} // namespace Vantrel
