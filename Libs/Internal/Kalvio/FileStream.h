#pragma once

#include "Kalvio/IFileStream.h"

#include <fstream>

// The file stream over a standard file stream. Its exception mask stays
// empty, so every failure shows only in the state bits.
class FileStream : public IFileStream
{
public:
    FileStream();
    FileStream(FileStream const&) = delete;
    FileStream& operator=(FileStream const&) = delete;
    // Closes an open file, flushing pending output first.
    ~FileStream() override;

    void clear() override;
    bool fail() override;
    bool good() override;
    bool eof() override;
    std::streamsize gcount() override;
    void read(char* buffer, long count) override;
    void write(char const* data, long count) override;
    void seekg(std::streampos position) override;
    void seekg(std::streamoff offset, std::ios_base::seekdir direction) override;
    std::streampos tellg() override;
    void open(char const* name, std::ios_base::openmode mode) override;
    void open(std::string const& name, std::ios_base::openmode mode) override;
    void open(std::filesystem::path const& path, std::ios_base::openmode mode) override;
    bool is_open() override;
    void close() override;

private:
    std::fstream m_stream;
};
