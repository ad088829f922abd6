#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Kalvio
{

// A fragment program from its parts, stored with CR LF line ends (the parts
// are written with plain ones). Every program starts the same way: GLSL
// 330, the quad's texture coordinate in, one colour out, and the source
// texture as "tex" on texture unit 0.
inline std::string fragmentProgram(std::initializer_list<std::string_view> parts)
{
    std::string text = "#version 330 core\n"
                       "in vec2 texCoordVarying;\n"
                       "out vec4 fragColor;\n"
                       "uniform sampler2D tex;\n";
    for (std::string_view const part : parts)
    {
        text += part;
    }
    std::string stored;
    stored.reserve(text.size() + text.size() / 16);
    for (char const c : text)
    {
        if (c == '\n')
        {
            stored += '\r';
        }
        stored += c;
    }
    return stored;
}

} // namespace Kalvio
