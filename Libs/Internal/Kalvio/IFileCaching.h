#pragma once

#include "Kalvio/FileCacheMode.h"

// A stream that can be told, before it opens a file, how to cache it.
class IFileCaching
{
public:
    virtual ~IFileCaching() = default;

    virtual void fileCacheMode(FileCacheMode mode) = 0;
};
