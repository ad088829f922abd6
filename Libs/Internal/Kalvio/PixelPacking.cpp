/*
 * Writes the packing as text: bytes, samples, then the pixel group as rows by columns.
 */
#include "Kalvio/PixelPacking.h"

std::string PixelPacking::toString(PixelPacking const& packing)
{
    return std::to_string(packing.bytes()) + "," + std::to_string(packing.samples()) + "," +
           std::to_string(packing.pixels().rows) + "x" + std::to_string(packing.pixels().cols);
}
