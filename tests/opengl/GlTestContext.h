#pragma once

namespace gltest
{

// Makes the process's headless OpenGL 3.3 core context current on the
// calling thread and binds every entry point of the library to it; made on
// the first call, kept until the process ends.
void makeContextCurrent();

// Any GL function of the context by name, also those the library does not
// use (for checks made beside it).
void* entryPoint(char const* name);

} // namespace gltest
