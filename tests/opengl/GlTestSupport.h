#pragma once

#include "ExceptionText.h"
#include "GlTestContext.h"

#include "Kalvio/FullTexture.h"
#include "Kalvio/OpenGlEntryPoints.h"
#include "Kalvio/PackedTexture.h"

#include <gtest/gtest.h>
#include <opencv2/core/mat.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gltest
{

using vnttest::messageOf;

// Every test here runs with the context current.
class GlTest : public ::testing::Test
{
protected:
    void SetUp() override { makeContextCurrent(); }
};

// A GL function that the library does not use, looked up by name.
template <typename Pointer>
Pointer function(char const* name)
{
    return reinterpret_cast<Pointer>(entryPoint(name));
}

// Puts a test's own function in one of the library's entry points for a
// scope; the function reaches the real one through real().
template <typename Pointer>
class Interpose
{
public:
    Interpose(Pointer& entry, Pointer replacement) : m_entry(entry), m_real(entry)
    {
        realOne() = entry;
        entry = replacement;
    }
    Interpose(Interpose const&) = delete;
    Interpose& operator=(Interpose const&) = delete;
    ~Interpose()
    {
        m_entry = m_real;
        realOne() = nullptr;
    }

    static Pointer real() { return realOne(); }

private:
    static Pointer& realOne()
    {
        static Pointer real = nullptr;
        return real;
    }
    Pointer& m_entry;
    Pointer m_real;
};

// A frame's elements in a matrix of its OpenCV type, row by row; bytes
// beyond the data (an odd-sized last element) are taken as zero.
cv::Mat elements(Vantrel::FrameFormat const& format, int rows, int cols, std::vector<unsigned char> const& bytes);

// A texture frame filled from a host matrix of the format's elements, the
// way a frame reaches the GPU: matrix, pixel buffer, texture.
template <typename Texture>
std::unique_ptr<Texture> upload(Vantrel::FrameFormat const& format, int rows, int cols, cv::Mat const& image);

// The texture frame's elements, read back through a pixel buffer.
cv::Mat download(Vantrel::ITextureFrame const& frame);

// The bytes of a matrix, row after row without any padding.
std::vector<unsigned char> bytesOf(cv::Mat const& image);

// A program of the default vertex shader and one fragment source, built
// with the shader's own stage compiler and deleted at the end of the scope.
class LinkedProgram
{
public:
    explicit LinkedProgram(std::string const& fragmentSource);
    LinkedProgram(LinkedProgram const&) = delete;
    LinkedProgram& operator=(LinkedProgram const&) = delete;
    ~LinkedProgram();

    unsigned int id() const { return m_program; }

private:
    unsigned int m_program = 0;
};

} // namespace gltest
