#pragma once

#include "Kalvio/IFileStream.h"
#include "Kalvio/IFileStreamFactory.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <streambuf>

namespace vnttest
{

// A file that is a span of bytes in memory, read through the same stream
// states as a file on disk, so hostile files can be fed to the media file
// reader without touching the disk. Whatever path is opened, these bytes are
// the file. Writing fails.
class MemoryFileStream : public IFileStream
{
public:
    MemoryFileStream(unsigned char const* bytes, std::size_t size) : m_buffer(bytes, size), m_stream(&m_buffer)
    {
        m_stream.setstate(std::ios_base::failbit);  // closed until opened
    }

    void clear() override { m_stream.clear(); }
    bool fail() override { return m_stream.fail(); }
    bool good() override { return m_stream.good(); }
    bool eof() override { return m_stream.eof(); }
    std::streamsize gcount() override { return m_stream.gcount(); }
    void read(char* buffer, long count) override { m_stream.read(buffer, count); }
    void write(char const*, long) override { m_stream.setstate(std::ios_base::badbit); }
    void seekg(std::streampos position) override { m_stream.seekg(position); }
    void seekg(std::streamoff offset, std::ios_base::seekdir direction) override { m_stream.seekg(offset, direction); }
    std::streampos tellg() override { return m_stream.tellg(); }

    void open(char const*, std::ios_base::openmode) override { openBytes(); }
    void open(std::string const&, std::ios_base::openmode) override { openBytes(); }
    void open(std::filesystem::path const&, std::ios_base::openmode) override { openBytes(); }
    bool is_open() override { return m_open; }
    void close() override
    {
        if (!m_open)
        {
            m_stream.setstate(std::ios_base::failbit);
        }
        m_open = false;
    }

private:
    // Reads and seeks over a span that stays where it is.
    class SpanBuffer : public std::streambuf
    {
    public:
        SpanBuffer(unsigned char const* bytes, std::size_t size)
        {
            char* const begin = const_cast<char*>(reinterpret_cast<char const*>(bytes));
            setg(begin, begin, begin + size);
        }

    protected:
        pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
        {
            off_type const base = direction == std::ios_base::beg   ? 0
                                  : direction == std::ios_base::cur ? gptr() - eback()
                                                                    : egptr() - eback();
            return seekpos(pos_type(base + offset), std::ios_base::in);
        }

        pos_type seekpos(pos_type position, std::ios_base::openmode) override
        {
            off_type const at = position;
            if (at < 0 || at > egptr() - eback())
            {
                return pos_type(off_type(-1));
            }
            setg(eback(), eback() + at, egptr());
            return position;
        }
    };

    void openBytes()
    {
        if (m_open)
        {
            m_stream.setstate(std::ios_base::failbit);
            return;
        }
        m_open = true;
        m_stream.clear();
        m_stream.seekg(0);
    }

    SpanBuffer m_buffer;
    std::istream m_stream;
    bool m_open = false;
};

// Makes streams over one span of bytes, which must outlive them.
class MemoryFileStreamFactory : public IFileStreamFactory
{
public:
    MemoryFileStreamFactory(unsigned char const* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    std::unique_ptr<IFileStream> create() const override { return std::make_unique<MemoryFileStream>(m_bytes, m_size); }

private:
    unsigned char const* m_bytes;
    std::size_t m_size;
};

} // namespace vnttest
