#pragma once

#include "Kalvio/IFileSystemInfo.h"

#include <memory>

// A stream factory that can also describe the files its streams open.
class IFileSystemInfoFactory
{
public:
    virtual ~IFileSystemInfoFactory() = default;

    virtual std::unique_ptr<IFileSystemInfo> create() const = 0;
};
