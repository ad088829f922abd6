#pragma once

#include "Kalvio/FileCacheMode.h"
#include "Kalvio/FrameFormat.h"
#include "Kalvio/FrameType.h"
#include "Kalvio/IFrame.h"
#include "Kalvio/IImageFrame.h"
#include "Kalvio/VantrelFrameHeader.h"
#include "Kalvio/VantrelMediaHeader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

class IFileStream;
class IFileStreamFactory;
class RawFrameData;

namespace Kalvio
{

// Opens a media file, checks its magic, reads its two headers and reads the
// frame's pixel bytes into pool memory, wrapped as a frame without a copy.
// One open serves one read: every successful read closes the file.
// Sizes from the headers are checked against the file before any pool memory
// is taken, so a hostile header cannot make it allocate more than the file holds.
class VantrelMediaFileReader
{
public:
    using ReadFrameFunction = std::function<std::unique_ptr<Vantrel::IFrame>()>;
    using RawDataImageFrameCreator = std::function<std::unique_ptr<Vantrel::IImageFrame>(
        Vantrel::FrameFormat const&, int, int, std::unique_ptr<RawFrameData>)>;

    // The frame format of every readable media format code.
    static std::map<unsigned int, Vantrel::FrameFormat> const mediaHeaderToFrameFormat;

    // The factory must outlive the reader.
    explicit VantrelMediaFileReader(IFileStreamFactory const& fileStreamFactory);
    // The read functions are bound to this object's address.
    VantrelMediaFileReader(VantrelMediaFileReader const&) = delete;
    VantrelMediaFileReader& operator=(VantrelMediaFileReader const&) = delete;
    ~VantrelMediaFileReader();

    void openMediaFile(std::filesystem::path const& path);
    void openMediaFile(std::string const& path);
    void openMediaFile(std::wstring const& path);
    void closeMediaFile();

    VantrelMediaHeader mediaHeader() const;
    VantrelFrameHeader frameHeader() const;

    // Whether the open file holds every pixel byte its headers promise, before
    // anyone sizes a picture by them; throws the read's own truncation message
    // when it does not. The read position stays where it was.
    void checkPixelBytesPresent();

    // Reads with the function chosen by the cache mode and the frame type.
    std::unique_ptr<Vantrel::IFrame> readFrame();
    void fileCacheMode(FileCacheMode mode);
    void frameReadMode(Vantrel::FrameType type);

    Vantrel::FrameFormat selectFrameFormat(unsigned int code) const;
    static RawDataImageFrameCreator rawDataImageFrameCreator(Vantrel::FrameFormat const& format);

    std::unique_ptr<Vantrel::IImageFrame> readImageFrameBuffered();
    std::unique_ptr<Vantrel::IImageFrame> readImageFrameDirect();
    std::unique_ptr<Vantrel::IFrame> readTextureFrameBuffered();
    std::unique_ptr<Vantrel::IFrame> readTextureFrameDirect();

    // A rectangle of a frame whose pixel group is one row high.
    std::unique_ptr<Vantrel::IFrame> readRegion(unsigned int x, unsigned int y, unsigned int width,
                                                unsigned int height);

    void checkFileStartsWithMagicBytes() const;
    VantrelMediaHeader readMediaHeader();
    VantrelFrameHeader readFrameHeader();
    std::uint64_t bufferSizeBufferedRead(Vantrel::FrameFormat const& format) const;
    // File size, pixel data offset, buffer size.
    std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> bufferSizeAndOffsetsDirectRead();
    void reopenMediaFileDirectMode();
    void setReadFrameFunction(FileCacheMode mode, Vantrel::FrameType type);
    void throwIfEndOfFile();
    void throwIfStreamIsBad();
    // Refuses a read of pixelByteCount bytes from the current position that
    // the file cannot satisfy.
    void throwIfFileHoldsFewerBytes(std::uint64_t pixelByteCount);

private:
    [[noreturn]] void throwMediaFileAccess(std::string const& message) const;
    IFileStream& stream() const;
    void checkStream();
    template <typename Unsigned>
    Unsigned readField();
    void skipBytes(long count);

    IFileStreamFactory const& m_fileStreamFactory;
    std::unique_ptr<IFileStream> m_stream;
    std::unique_ptr<FileCacheMode> m_fileCacheMode;
    Vantrel::FrameType m_frameType;
    std::filesystem::path m_path;
    std::unique_ptr<VantrelMediaHeader> m_mediaHeader;
    std::unique_ptr<VantrelFrameHeader> m_frameHeader;
    ReadFrameFunction m_readFrameFunction;
    std::map<std::tuple<FileCacheMode, Vantrel::FrameType>, ReadFrameFunction> m_readFrameFunctions;
};

} // namespace Kalvio
