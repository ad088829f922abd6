/*
 * Forwards each call to the owned std::fstream, so state bits, position and failures come straight
 * from it and nothing is cached here.
 */
#include "Kalvio/FileStream.h"

FileStream::FileStream() = default;

FileStream::~FileStream() = default;

void FileStream::clear()
{
    // Resets every state bit. A read that reaches end of file sets eofbit and failbit, and seekg
    // does nothing while failbit is set, so this must come before seeking back.
    m_stream.clear();
}

bool FileStream::fail()
{
    return m_stream.fail();
}

bool FileStream::good()
{
    return m_stream.good();
}

bool FileStream::eof()
{
    return m_stream.eof();
}

std::streamsize FileStream::gcount()
{
    // The count of characters the last read took, which is below the requested count when that
    // read hit end of file.
    return m_stream.gcount();
}

void FileStream::read(char* buffer, long count)
{
    m_stream.read(buffer, count);
}

void FileStream::write(char const* data, long count)
{
    m_stream.write(data, count);
}

void FileStream::seekg(std::streampos position)
{
    m_stream.seekg(position);
}

void FileStream::seekg(std::streamoff offset, std::ios_base::seekdir direction)
{
    m_stream.seekg(offset, direction);
}

std::streampos FileStream::tellg()
{
    return m_stream.tellg();
}

void FileStream::open(char const* name, std::ios_base::openmode mode)
{
    m_stream.open(name, mode);
}

void FileStream::open(std::string const& name, std::ios_base::openmode mode)
{
    m_stream.open(name, mode);
}

void FileStream::open(std::filesystem::path const& path, std::ios_base::openmode mode)
{
    // Opens by the path's native string form.
    m_stream.open(path.native(), mode);
}

bool FileStream::is_open()
{
    return m_stream.is_open();
}

void FileStream::close()
{
    m_stream.close();
}
