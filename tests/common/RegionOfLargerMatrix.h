#pragma once

#include "Kalvio/Frame.h"
#include "Kalvio/FrameFormat.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <vector>

namespace vnttest
{

// A codec's result for a frame that is a region of a larger picture, for a
// frame over a contiguous copy of that region, and for a frame over the bytes
// a kernel that ignored the row step would read instead, each as its bytes
// row after row.
struct RegionResults
{
    bool regionIsContinuous = true;
    std::vector<unsigned char> fromRegion;
    std::vector<unsigned char> fromCopy;
    std::vector<unsigned char> fromMisread;
};

inline std::vector<unsigned char> bytesRowByRow(cv::Mat const& image)
{
    std::vector<unsigned char> bytes;
    std::size_t const rowBytes = image.cols * image.elemSize();
    for (int row = 0; row < image.rows; ++row)
    {
        bytes.insert(bytes.end(), image.ptr(row), image.ptr(row) + rowBytes);
    }
    return bytes;
}

// The region is rows x cols matrix elements (pixels, or pixel groups for a
// packed frame), two rows down and three elements in from the corner of a
// larger matrix, so its rows do not follow each other in memory. The larger
// matrix is noise: every byte for integer types, 0..1 for float ones.
// convert takes a FrameClass (FullFrame or PackedFrame) and returns the result's matrix.
template <typename FrameClass, typename Convert>
RegionResults resultsOverRegion(Vantrel::FrameFormat const& format, int rows, int cols, cv::RNG& rng, Convert convert)
{
    int const matrixType = FrameClass::openCvType.at(format);
    cv::Mat whole(rows + 3, cols + 5, matrixType);
    if (CV_MAT_DEPTH(matrixType) == CV_32F)
    {
        rng.fill(whole, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(1));
    }
    else
    {
        cv::Mat bytes(whole.rows, whole.cols * static_cast<int>(whole.elemSize()), CV_8U, whole.data, whole.step);
        rng.fill(bytes, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    }
    cv::Mat const region = whole(cv::Rect(3, 2, cols, rows));
    cv::Mat const misread(rows, cols, matrixType, region.data);

    auto const topDown = Vantrel::Frame::Origin::TopLeft;
    RegionResults results;
    results.regionIsContinuous = region.isContinuous();
    results.fromRegion = bytesRowByRow(convert(FrameClass(format, region, topDown)));
    results.fromCopy = bytesRowByRow(convert(FrameClass(format, region.clone(), topDown)));
    results.fromMisread = bytesRowByRow(convert(FrameClass(format, misread, topDown)));
    return results;
}

// The region converts as its contiguous copy does, and the noise is such
// that a kernel ignoring the row step would have given other bytes.
template <typename FrameClass, typename Convert>
void expectRegionConvertsAsItsCopy(Vantrel::FrameFormat const& format, int rows, int cols, cv::RNG& rng,
                                   Convert convert)
{
    RegionResults const results = resultsOverRegion<FrameClass>(format, rows, cols, rng, convert);
    ASSERT_FALSE(results.regionIsContinuous);
    EXPECT_EQ(results.fromRegion, results.fromCopy);
    EXPECT_NE(results.fromMisread, results.fromCopy) << "the noise tells a misread apart";
}

} // namespace vnttest
