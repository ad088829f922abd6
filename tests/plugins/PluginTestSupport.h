#pragma once

#include "hostemu/Picture.h"

#include <DDImage/DDImage.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace plugintest
{

// The records the two plug-ins registered when they were loaded (once per
// process, both side by side).
DD::Image::Writer::Description const& writerRecord();
DD::Image::Reader::Description const& readerRecord();

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(std::filesystem::path const& path);
void writeFile(std::filesystem::path const& path, Bytes const& bytes);

// A media file as the format lays it out: the 20-byte media header, the
// 8-byte frame header (sizes given separately) and the pixel bytes.
Bytes mediaFile(std::uint32_t code, int width, int height, int frameWidth, int frameHeight, Bytes const& pixels);
inline Bytes mediaFile(std::uint32_t code, int width, int height, Bytes const& pixels)
{
    return mediaFile(code, width, height, width, height, pixels);
}

// The 8-bit code of a float sample that is a multiple of 1/255.
std::uint8_t code8(float value);

// A folder of its own for each test, removed afterwards.
class PluginTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path path(std::string const& name) const;

    std::filesystem::path m_folder;
};

} // namespace plugintest
