#pragma once

#include <cstdint>

namespace Vantrel
{

// What kind of frame a read produces.
enum class FrameType : std::int32_t
{
    Image = 0,
    Texture = 1,
};

} // namespace Vantrel
