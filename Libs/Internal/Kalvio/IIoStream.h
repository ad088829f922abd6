#pragma once

#include <ios>

// A byte stream that reports failures through its state bits, never by
// throwing; callers turn the state into their own errors.
class IIoStream
{
public:
    virtual ~IIoStream() = default;

    virtual void clear() = 0;
    virtual bool fail() = 0;
    virtual bool good() = 0;
    virtual bool eof() = 0;
    virtual std::streamsize gcount() = 0;
    virtual void read(char* buffer, long count) = 0;
    virtual void write(char const* data, long count) = 0;
    virtual void seekg(std::streampos position) = 0;
    virtual void seekg(std::streamoff offset, std::ios_base::seekdir direction) = 0;
    virtual std::streampos tellg() = 0;
};
