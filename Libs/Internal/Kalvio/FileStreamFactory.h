/*
 * Declares the factory that hands out fresh FileStream objects through IFileStreamFactory.
 */
#pragma once

#include "Kalvio/IFileStreamFactory.h"

// Makes FileStream objects.
class FileStreamFactory : public IFileStreamFactory
{
public:
    std::unique_ptr<IFileStream> create() const override;
};
