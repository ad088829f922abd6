/*
 * Drives one reader record against one file the way the host would, and gathers what happened into
 * a ReadRun. readPicture opens the file, reads its first block and asks the record's sniffer
 * whether it accepts the file. If it does, or if the settings force construction, it builds the
 * reader and collects its info, arguments and format knobs. For a positive size within
 * MaxPicturePixels it then opens the reader and pulls every row into a Picture. The events logged
 * during the run are kept, along with the critical messages aimed at this run's op.
 */
#include "hostemu/ReaderDrive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <stdexcept>

namespace hostemu
{

PictureTooLarge::PictureTooLarge(std::string const& message) : std::runtime_error(message)
{
}

namespace
{

// The descriptor the host opened; closed when the host is done with it.
class HostFile
{
public:
    // A failed open leaves -1, which is then handed to the sniffer and the constructor as it is.
    explicit HostFile(std::string const& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~HostFile()
    {
        if (m_fd >= 0)
        {
            ::close(m_fd);
        }
    }
    HostFile(HostFile const&) = delete;
    HostFile& operator=(HostFile const&) = delete;

    int fd() const
    {
        return m_fd;
    }

    // Up to size bytes from the start of the file.
    std::size_t readStart(unsigned char* block, std::size_t size) const
    {
        std::size_t done = 0;
        while (done < size)
        {
            // pread reads at an explicit offset and leaves the file position unchanged, so the
            // reader still receives the descriptor at offset 0.
            ssize_t const got = ::pread(m_fd, block + done, size - done, static_cast<off_t>(done));
            // An interrupted read is retried; any other error, or end of file, stops with the
            // bytes read so far.
            if (got < 0 && errno == EINTR)
            {
                continue;
            }
            if (got <= 0)
            {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

private:
    int m_fd;
};

std::vector<DD::Image::Knob> formatKnobs(DD::Image::Reader::Description const& record, ReadOp& op)
{
    if (record.format_constructor == nullptr)
    {
        return {};
    }
    // The format object is destroyed on return; only copies of its knobs leave this function.
    std::unique_ptr<DD::Image::ReaderFormat> format(record.format_constructor(&op));
    if (!format)
    {
        return {};
    }
    // Only a Make pass runs, so no knob values are written back into the format.
    KnobPass made(KnobPass::Mode::Make);
    format->knobs(made);
    return made.knobs();
}

void readRows(DD::Image::Reader& reader, Picture& picture)
{
    // Mask 15 requests channels 1 to 4.
    DD::Image::ChannelSet const all(15u);
    DD::Image::Row row(0, picture.width);
    for (int y = 0; y < picture.height; ++y)
    {
        for (int c = 1; c <= 4; ++c)
        {
            float* const buffer = row.writable(static_cast<DD::Image::Channel>(c));
            // Prefilled with NaN, so columns the reader leaves unwritten show up as NaN in the
            // picture instead of zeros or an earlier row's values.
            std::fill(buffer, buffer + picture.width, std::numeric_limits<float>::quiet_NaN());
        }
        reader.engine(y, 0, picture.width, all, row);
        // Host row 0 is the bottom, so it fills the picture's last row.
        int const pictureRow = picture.height - 1 - y;
        for (int c = 0; c < 4; ++c)
        {
            float const* const buffer = row[static_cast<DD::Image::Channel>(c + 1)];
            for (int x = 0; x < picture.width; ++x)
            {
                picture.pixel(x, pictureRow)[c] = buffer[x];
            }
        }
    }
}

} // namespace

ReadRun readPicture(DD::Image::Reader::Description const& record, std::string const& path,
                    ReadSettings const& settings)
{
    if (record.constructor == nullptr || record.test == nullptr)
    {
        throw std::invalid_argument("The reader record has no constructor or no sniffer");
    }
    // Marks where this run's events begin in the host's log.
    std::size_t const first = eventCount();
    ReadRun run;
    ReadOp op;
    {
        HostFile file(path);
        // The sniffer and the constructor take the length as an int.
        std::size_t const wanted = std::min<std::size_t>(settings.blockBytes, std::numeric_limits<int>::max());
        // At least one byte, so data() is a real pointer even when blockBytes is 0.
        std::vector<unsigned char> block(std::max<std::size_t>(wanted, 1));
        std::size_t const length = file.fd() >= 0 ? file.readStart(block.data(), wanted) : 0;
        // With no open file, the sniffer and the constructor get a null block and length 0.
        unsigned char const* const offered = file.fd() >= 0 ? block.data() : nullptr;
        int const offeredLength = static_cast<int>(length);

        run.accepted = record.test(file.fd(), offered, offeredLength);
        if (run.accepted || settings.constructWhenRefused)
        {
            op.setFilename(path);
            if (settings.prepare)
            {
                settings.prepare(op);
            }
            // Declared after file, so the reader is destroyed before the descriptor closes.
            std::unique_ptr<DD::Image::Reader> reader(record.constructor(&op, file.fd(), offered, offeredLength));
            run.constructed = true;
            run.info = Access::info(*reader);
            // Only FileReader subclasses carry the descriptor, block and length they were given.
            if (auto const* fileReader = dynamic_cast<DD::Image::FileReader const*>(reader.get()))
            {
                run.offered = Access::arguments(*fileReader);
            }
            run.formatKnobs = formatKnobs(record, op);
            // A zero or negative size skips open() and row reading, and the picture stays default.
            if (run.info.width > 0 && run.info.height > 0)
            {
                // The product is taken in long long, so 100000 by 100000 cannot overflow int
                // before the comparison.
                if (static_cast<long long>(run.info.width) * run.info.height > MaxPicturePixels)
                {
                    throw PictureTooLarge("The host refuses a picture of " + std::to_string(run.info.width) +
                                             "x" + std::to_string(run.info.height) + " pixels");
                }
                reader->open();
                run.picture = Picture(run.info.width, run.info.height);
                readRows(*reader, run.picture);
            }
        }
    }
    // Gathered after the scope ends, so anything logged while the reader and the file are torn
    // down is included.
    run.events = eventsSince(first);
    run.criticals = criticalsOf(run.events, &op);
    return run;
}

std::vector<DD::Image::Knob> readerFormatKnobs(DD::Image::Reader::Description const& record)
{
    // A throwaway op, so the format can be built without a file or a run.
    ReadOp op;
    return formatKnobs(record, op);
}

} // namespace hostemu
