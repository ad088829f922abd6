/*
 * Converts between image files that OpenCV reads or writes and the host's float RGBA picture.
 * loadImage takes whatever depth and channel count imread gives, scales integer samples to 0..1
 * and reorders OpenCV's blue, green, red into red, green, blue, alpha. saveImage reverses that
 * order and writes 16-bit integers for PNG and floats otherwise. checkImageName lets the read
 * command reject a bad --out name before it loads anything. lowerExtension makes both extension
 * tests ignore case.
 */
#include "ImageFiles.h"

#include "CommandLine.h"

#include "hostemu/ReaderDrive.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

namespace vnthost
{
namespace
{

namespace fs = std::filesystem;


// The extension with its dot, lowered, so "A.PNG" and "a.png" match alike; a path with no
// extension gives an empty string, which no test accepts.
std::string lowerExtension(std::string const& path)
{
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

hostemu::Picture loadImage(std::string const& path)
{
    // IMREAD_UNCHANGED keeps alpha, grey, 16-bit and float samples as stored instead of turning
    // them into 8-bit blue, green, red.
    cv::Mat const image = cv::imread(path, cv::IMREAD_UNCHANGED);
    if (image.empty())
    {
        throw HostError("cannot read image " + path);
    }
    int const channels = image.channels();
    if (channels < 1 || channels > 4)
    {
        throw HostError("image " + path + " has " + std::to_string(channels) + " channels");
    }
    // The pixel count is taken in long long so a large cols times rows does not wrap in int before
    // the comparison; each side is also held to 65535.
    if (static_cast<long long>(image.cols) * image.rows > hostemu::MaxPicturePixels || image.cols > 65535 ||
        image.rows > 65535)
    {
        throw HostError("image " + path + " is too large");
    }
    cv::Mat samples;
    switch (image.depth())
    {
    case CV_8U:
        // For example, an 8-bit 128 becomes 128 / 255, about 0.502.
        image.convertTo(samples, CV_32F);
        samples /= 255.0f;
        break;
    case CV_16U:
        image.convertTo(samples, CV_32F);
        samples /= 65535.0f;
        break;
    case CV_32F:
        // Float samples pass through unscaled, including values outside 0..1.
        samples = image;
        break;
    case CV_64F:
        // Doubles are only narrowed to float, not scaled.
        image.convertTo(samples, CV_32F);
        break;
    default:
        throw HostError("image " + path + " has a sample type the host does not take");
    }
    hostemu::Picture picture(image.cols, image.rows);
    for (int y = 0; y < image.rows; ++y)
    {
        float const* source = samples.ptr<float>(y);
        // Samples are interleaved within a row, so source steps by the channel count for each
        // pixel.
        for (int x = 0; x < image.cols; ++x, source += channels)
        {
            float* const p = picture.pixel(x, y);
            switch (channels)
            {
            case 1:
                p[0] = p[1] = p[2] = source[0];
                p[3] = 1.0f;
                break;
            case 2:
                p[0] = p[1] = p[2] = source[0];
                p[3] = source[1];
                break;
            default: // OpenCV keeps blue, green, red (, alpha)
                p[0] = source[2];
                p[1] = source[1];
                p[2] = source[0];
                // Three channels carry no alpha, so the pixel is made opaque.
                p[3] = channels == 4 ? source[3] : 1.0f;
                break;
            }
        }
    }
    return picture;
}

void checkImageName(std::string const& path)
{
    std::string const extension = lowerExtension(path);
    if (extension != ".tif" && extension != ".tiff" && extension != ".exr" && extension != ".png")
    {
        throw UsageError("--out must end in .tif, .tiff, .exr or .png, not " + path);
    }
}

void saveImage(std::string const& path, hostemu::Picture const& picture)
{
    // Only PNG gets 16-bit integers; TIFF and EXR keep the picture's floats unchanged.
    bool const sixteenBit = lowerExtension(path) == ".png";
    cv::Mat image(picture.height, picture.width, sixteenBit ? CV_16UC4 : CV_32FC4);
    static int const order[4] = {2, 1, 0, 3}; // OpenCV wants blue, green, red, alpha
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            float const* const p = picture.pixel(x, y);
            for (int c = 0; c < 4; ++c)
            {
                float const value = p[order[c]];
                if (sixteenBit)
                {
                    // NaN becomes 0 and the rest is clamped to 0..1 before scaling: 0.5 gives
                    // lround(32767.5) = 32768, and 1.2 gives 65535.
                    double const clamped = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, 1.0);
                    image.ptr<unsigned short>(y)[x * 4 + c] = static_cast<unsigned short>(std::lround(clamped * 65535.0));
                }
                else
                {
                    image.ptr<float>(y)[x * 4 + c] = value;
                }
            }
        }
    }
    std::vector<int> parameters;
    if (lowerExtension(path) == ".exr")
    {
        // EXR is asked for 32-bit floats so the written samples equal the picture's.
        parameters = {cv::IMWRITE_EXR_TYPE, cv::IMWRITE_EXR_TYPE_FLOAT};
    }
    bool written = false;
    try
    {
        // imwrite can throw as well as return false; both cases become a HostError.
        written = cv::imwrite(path, image, parameters);
    }
    catch (cv::Exception const& error)
    {
        throw HostError("cannot write image " + path + ": " + error.what());
    }
    if (!written)
    {
        throw HostError("cannot write image " + path);
    }
}

} // namespace vnthost
