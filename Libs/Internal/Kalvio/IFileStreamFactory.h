#pragma once

#include "Kalvio/IFileStream.h"

#include <memory>

// Makes a new, closed file stream for each file a caller opens.
class IFileStreamFactory
{
public:
    virtual ~IFileStreamFactory() = default;

    virtual std::unique_ptr<IFileStream> create() const = 0;
};
