#pragma once

#include <opencv2/core/utility.hpp>

namespace Kalvio
{

// Runs rowKernel(row) for rows 0 to rows - 1 on OpenCV's worker threads, in
// the row ranges cv::Mat::forEach would give them.
template <typename RowKernel>
void forEachRow(int rows, RowKernel const& rowKernel)
{
    cv::parallel_for_(cv::Range(0, rows),
                      [&rowKernel](cv::Range const& range)
                      {
                          for (int row = range.start; row < range.end; ++row)
                          {
                              rowKernel(row);
                          }
                      });
}

} // namespace Kalvio

// A row kernel is built twice, for the baseline instruction set and for
// AVX2, and the loader picks one for the processor. Both run the same IEEE
// double arithmetic operation for operation (no fused multiply-add, no
// reassociation), so they give the same bits; AVX2 only does more lanes at once.
// A build may define it empty (the sanitizer build does), so that the tests
// run the baseline copy against the same expectations.
#ifndef KALVIO_ROW_KERNEL
#if defined(__clang__)
// clang makes no clones of function templates: the baseline copy alone.
#define KALVIO_ROW_KERNEL
#else
#define KALVIO_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#endif
#endif
