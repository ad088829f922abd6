// The whole road as the host drives it: the writer's execute (rows in,
// conversion, file out) and the reader's open plus every engine row, read
// against a memcpy of the 32-bit float frame. Beside the writer, the host's
// share of its execute alone (every row fetched and converted to float as
// execute asks for it), and the cost of flushing a frame's file to the disk
// before it replaces the target.
#include "MemcpyFloor.h"

#include "hostemu/HostState.h"
#include "hostemu/ImageSource.h"
#include "hostemu/KnobPass.h"
#include "hostemu/PluginLoader.h"
#include "hostemu/ReadOp.h"
#include "hostemu/WriteOp.h"
#include "hostemu/WriterDrive.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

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
        writer.reset(hostemu::loadPlugin(VNT_WRITER_PATH).writers.front()->constructor(&op));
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

// What execute spends in the host: each row through inputnget, and each of
// its four channels through to_float into a float BGRA frame, as execute does.
void HostRowsAlone(benchmark::State& state)
{
    int const width = static_cast<int>(state.range(1));
    int const height = static_cast<int>(state.range(2));
    WriterSetUp setUp(static_cast<int>(state.range(0)), width, height);
    std::vector<float> frame(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    DD::Image::Row row(0, width);
    DD::Image::ChannelSet const rgba(15);
    vntbench::runAgainstMemcpy(state, floatFrameBytes(width, height), [&] {
        for (int y = 0; y < height; ++y)
        {
            setUp.op.inputnget(0, height - 1 - y, 0, width, rgba, row);
            float* const pixels = frame.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
            float const* const alpha = row.writable(static_cast<DD::Image::Channel>(4));
            for (int z = 0; z < 3; ++z)
            {
                setUp.writer->to_float(z, pixels + 2 - z, row.writable(static_cast<DD::Image::Channel>(z + 1)), alpha,
                                       width, 4);
            }
            setUp.writer->to_float(3, pixels + 3, alpha, alpha, width, 4);
        }
        benchmark::DoNotOptimize(frame.data());
        hostemu::clearEvents();
    });
}

// A frame's file written and closed, with and without fdatasync before it
// would be renamed: what making the replacement durable costs per frame.
void FileFlushPerFrame(benchmark::State& state)
{
    bool const sync = state.range(0) != 0;
    std::size_t const bytes = static_cast<std::size_t>(state.range(1));
    std::vector<char> const data(bytes, 7);
    std::string const path = fileFor(99, static_cast<int>(bytes), sync ? 1 : 0);
    vntbench::runAgainstMemcpy(state, bytes, [&] {
        int const descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::size_t written = 0;
        while (descriptor >= 0 && written < bytes)
        {
            ssize_t const step = ::write(descriptor, data.data() + written, bytes - written);
            if (step <= 0)
            {
                break;
            }
            written += static_cast<std::size_t>(step);
        }
        if (sync)
        {
            ::fdatasync(descriptor);
        }
        ::close(descriptor);
    });
    std::filesystem::remove(path);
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
    DD::Image::Reader::Description const& record = *hostemu::loadPlugin(VNT_READER_PATH).readers.front();
    std::unique_ptr<DD::Image::Reader> reader(record.constructor(&op, -1, nullptr, 0));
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
    for (int output : {0, 1, 2, 3, 4, 5, 6, 7, 8})
    {
        benchmark->Args({output, 1920, 1080})->Args({output, 3840, 2160});
    }
    benchmark->ArgNames({"output", "width", "height"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(WriterExecute)->Apply(roads);
BENCHMARK(HostRowsAlone)->Apply(roads);
// The file of an 8-bit RGB frame at 1080p and at 4K.
BENCHMARK(FileFlushPerFrame)
    ->ArgsProduct({{0, 1}, {6220828, 24883228}})
    ->ArgNames({"fdatasync", "bytes"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ReaderOpenAndRows)->Apply(roads);

BENCHMARK_MAIN();
