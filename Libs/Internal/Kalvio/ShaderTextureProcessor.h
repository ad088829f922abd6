#pragma once

#include "Kalvio/ITextureProcessor.h"
#include "Kalvio/Shader.h"
#include "Kalvio/TextureFrameRenderer.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vantrel
{
class FullTexture;
} // namespace Vantrel

namespace Kalvio
{

// The shape every texture processor shares: a fragment program chosen by
// the (source, destination) pair draws the source texture into a new
// texture of the destination format, the source's size in pixels. A
// processor names its input and output classes, builds its programs, fills
// its table and says which uniforms each conversion sets.
template <typename Input, typename Output>
class ShaderTextureProcessor : public ITextureProcessor
{
public:
    // Returns the program to draw with, after selecting it and setting its
    // range uniform when it has one.
    using Entry = std::function<Shader&()>;
    using ShaderConversionTable = std::map<std::tuple<Vantrel::FrameFormat, Vantrel::FrameFormat>, Entry>;

    ShaderTextureProcessor(ShaderTextureProcessor const&) = delete;
    ShaderTextureProcessor& operator=(ShaderTextureProcessor const&) = delete;

    std::unique_ptr<Vantrel::IFrame> onNewTexture(std::unique_ptr<Vantrel::ITextureFrame> frame) override
    {
        auto const* input = dynamic_cast<Input const*>(frame.get());
        if (input == nullptr)
        {
            throw std::runtime_error(std::is_same_v<Input, Vantrel::FullTexture>
                                         ? "Can only convert FullTexture images"
                                         : "Can only convert PackedTexture images");
        }
        return std::make_unique<Output>(convert(*input));
    }

    // A pair outside the table throws before anything is made.
    Output convert(Input const& source) const
    {
        Entry const entry = selectConversion(source.format(), m_destination);
        Output output(m_destination, source.rows(), source.cols());
        TextureFrameRenderer renderer;
        entry().Select();
        for (auto const& [name, value] : uniforms(source))
        {
            Shader::SetFloat(entry().program(), name, value);
        }
        renderer.render(source, output);
        return output;
    }

    Entry selectConversion(Vantrel::FrameFormat const& source, Vantrel::FrameFormat const& destination) const
    {
        auto const found = m_shaderConversion.find(std::make_tuple(source, destination));
        if (found == m_shaderConversion.end())
        {
            throw std::runtime_error(m_unsupported + Vantrel::FrameFormat::toString(source) + " to " +
                                     Vantrel::FrameFormat::toString(destination));
        }
        return found->second;
    }

protected:
    using Uniforms = std::vector<std::pair<char const*, float>>;

    // One row of a processor's table; a range of none sets no range uniform.
    struct Conversion
    {
        Vantrel::FrameFormat source;
        Vantrel::FrameFormat destination;
        Shader& program;
        std::optional<float> range;
    };

    ShaderTextureProcessor(Vantrel::FrameFormat const& destination, char const* unsupported,
                           char const* rangeUniform)
        : m_destination(destination), m_unsupported(unsupported), m_rangeUniform(rangeUniform)
    {
    }

    // Called by the processor's constructor once its programs are built.
    void fillTable(std::initializer_list<Conversion> conversions)
    {
        for (Conversion const& conversion : conversions)
        {
            m_shaderConversion.emplace(std::make_tuple(conversion.source, conversion.destination),
                                       entryFor(conversion));
        }
    }

    // The uniforms convert sets, in order, on the program in use.
    virtual Uniforms uniforms(Input const& source) const = 0;

    Vantrel::FrameFormat const m_destination;

private:
    Entry entryFor(Conversion const& conversion) const
    {
        Shader& program = conversion.program;
        if (!conversion.range)
        {
            return [&program]() -> Shader& { return program; };
        }
        return [&program, uniform = m_rangeUniform, range = *conversion.range]() -> Shader& {
            program.Select();
            Shader::SetFloat(program.program(), uniform, range);
            return program;
        };
    }

    std::string const m_unsupported;
    char const* const m_rangeUniform;
    ShaderConversionTable m_shaderConversion;
};

} // namespace Kalvio
