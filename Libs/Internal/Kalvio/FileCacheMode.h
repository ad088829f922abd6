#pragma once

#include <cstdint>

// How a media file is read: only the pixel bytes after the headers, or the
// whole file by a stream that controls its own caching.
enum class FileCacheMode : std::int32_t
{
    Buffered = 0,
    Direct = 1,
};
