/*
 * Each call returns a new, unopened FileStream owned by the caller.
 */
#include "Kalvio/FileStreamFactory.h"

#include "Kalvio/FileStream.h"

std::unique_ptr<IFileStream> FileStreamFactory::create() const
{
    return std::make_unique<FileStream>();
}
