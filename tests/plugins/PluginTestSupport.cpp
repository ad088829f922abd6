/*
 * Support for the plug-in tests. The writer and reader plug-ins are each loaded once per process
 * and checked to register exactly one description of their own kind. Byte helpers read and write
 * whole files, and wrap vnttest::mediaFileBytes with 16-bit sizes. A fixture gives each test its
 * own empty temporary folder, removed again at teardown.
 */
#include "PluginTestSupport.h"

#include "MediaFileBytes.h"

#include "hostemu/PluginLoader.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace plugintest
{
namespace
{

hostemu::Plugin const& writerPlugin()
{
    // A function-local static is loaded on first use and kept for the rest of the process, so each
    // test reuses the same plug-in.
    static hostemu::Plugin const plugin = hostemu::loadPlugin(VNT_WRITER_PATH);
    return plugin;
}

hostemu::Plugin const& readerPlugin()
{
    static hostemu::Plugin const plugin = hostemu::loadPlugin(VNT_READER_PATH);
    return plugin;
}

} // namespace

DD::Image::Writer::Description const& writerRecord()
{
    hostemu::Plugin const& plugin = writerPlugin();
    // The writer plug-in must register one writer and no readers; readerRecord mirrors this for
    // the reader plug-in.
    if (plugin.writers.size() != 1 || !plugin.readers.empty())
    {
        throw std::runtime_error("vntWriter.so must register exactly one writer");
    }
    return *plugin.writers.front();
}

DD::Image::Reader::Description const& readerRecord()
{
    hostemu::Plugin const& plugin = readerPlugin();
    if (plugin.readers.size() != 1 || !plugin.writers.empty())
    {
        throw std::runtime_error("vntReader.so must register exactly one reader");
    }
    return *plugin.readers.front();
}

Bytes readFile(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives no bytes.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(std::filesystem::path const& path, Bytes const& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Truncates first, so an existing file is replaced instead of partly overwritten.
    out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes mediaFile(std::uint32_t code, int width, int height, int frameWidth, int frameHeight, Bytes const& pixels)
{
    // Sizes are cast to 16 bits, so callers must keep them within 0..65535.
    return vnttest::mediaFileBytes(code, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                                   static_cast<std::uint16_t>(frameWidth), static_cast<std::uint16_t>(frameHeight),
                                   pixels);
}

std::uint8_t code8(float value)
{
    // Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5, which rounds to 128, and 1.0
    // gives 255.
    return static_cast<std::uint8_t>(std::lround(value * 255.0f));
}

void PluginTest::SetUp()
{
    ::testing::TestInfo const* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id make the folder unique, so runs in separate processes do not
    // share it.
    m_folder = std::filesystem::temp_directory_path() /
               (std::string("vnt-plugin-") + info->test_suite_name() + "-" + info->name() + "-" +
                std::to_string(::getpid()));
    // Leftovers from an earlier run with the same name are removed before the folder is created
    // empty.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
}

void PluginTest::TearDown()
{
    std::filesystem::remove_all(m_folder);
}

std::filesystem::path PluginTest::path(std::string const& name) const
{
    return m_folder / name;
}

} // namespace plugintest
