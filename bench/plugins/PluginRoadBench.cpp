// The whole road as the host drives it: the writer's execute (rows in,
// conversion, file out) and the reader's open plus every engine row, read
// against a memcpy of the 32-bit float frame.
#include "MemcpyFloor.h"

#include "hostemu/HostState.h"
#include "hostemu/ImageSource.h"
#include "hostemu/KnobPass.h"
#include "hostemu/PluginLoader.h"
#include "hostemu/ReadOp.h"
#include "hostemu/WriteOp.h"
#include "hostemu/WriterDrive.h"

#include <filesystem>
#include <memory>
#include <string>

namespace
{

hostemu::Plugin const& writerPlugin()
{
    static hostemu::Plugin const plugin = hostemu::loadPlugin(VNT_WRITER_PATH);
    return plugin;
}

hostemu::Plugin const& readerPlugin()
{
    static hostemu::Plugin const plugin = hostemu::loadPlugin(VNT_READER_PATH);
    return plugin;
}

std::string fileFor(int output, int width, int height)
{
    return (std::filesystem::temp_directory_path() /
            ("vnt-bench-" + std::to_string(output) + "-" + std::to_string(width) + "x" + std::to_string(height) +
             ".vnt"))
        .string();
}

std::size_t floatFrameBytes(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 16;
}

// A writer object as the host keeps one, set to an output.
struct WriterSetUp
{
    WriterSetUp(int output, int width, int height)
        : picture(hostemu::testPattern(width, height)), source(picture)
    {
        op.setInput(&source);
        op.setFormat(width, height);
        op.setFilename(fileFor(output, width, height));
        writer.reset(writerPlugin().writers.front()->constructor(&op));
        writer->knobs(made);
        made.set(hostemu::OutputFormatKnob, output);
        hostemu::KnobPass stored(hostemu::KnobPass::Mode::Store, &made);
        writer->knobs(stored);
    }

    hostemu::Picture picture;
    hostemu::ImageSource source;
    hostemu::WriteOp op;
    hostemu::KnobPass made{hostemu::KnobPass::Mode::Make};
    std::unique_ptr<DD::Image::Writer> writer;
};

void WriterExecute(benchmark::State& state)
{
    int const output = static_cast<int>(state.range(0));
    int const width = static_cast<int>(state.range(1));
    int const height = static_cast<int>(state.range(2));
    WriterSetUp setUp(output, width, height);
    vntbench::runAgainstMemcpy(state, floatFrameBytes(width, height), [&] {
        setUp.writer->execute();
        hostemu::clearEvents();
    });
}

void ReaderOpenAndRows(benchmark::State& state)
{
    int const output = static_cast<int>(state.range(0));
    int const width = static_cast<int>(state.range(1));
    int const height = static_cast<int>(state.range(2));
    {
        WriterSetUp written(output, width, height);
        written.writer->execute();
    }
    hostemu::ReadOp op;
    op.setFilename(fileFor(output, width, height));
    std::unique_ptr<DD::Image::Reader> reader(readerPlugin().readers.front()->constructor(&op, -1, nullptr, 0));
    DD::Image::Row row(0, width);
    DD::Image::ChannelSet const rgba(15);
    vntbench::runAgainstMemcpy(state, floatFrameBytes(width, height), [&] {
        reader->open();
        for (int y = 0; y < height; ++y)
        {
            reader->engine(y, 0, width, rgba, row);
        }
        hostemu::clearEvents();
    });
    std::filesystem::remove(fileFor(output, width, height));
}

void roads(benchmark::internal::Benchmark* benchmark)
{
    for (int output : {1, 2, 3, 6, 7, 8})
    {
        benchmark->Args({output, 1920, 1080})->Args({output, 3840, 2160});
    }
    benchmark->ArgNames({"output", "width", "height"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(WriterExecute)->Apply(roads);
BENCHMARK(ReaderOpenAndRows)->Apply(roads);

BENCHMARK_MAIN();
