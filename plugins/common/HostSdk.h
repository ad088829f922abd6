#pragma once

// The one place the plug-ins name the host SDK's headers. The stand-in
// gathers its whole surface in one header; against a host's own SDK, list
// that SDK's headers for the writer, reader, knob, row and channel types here.
#include <DDImage/DDImage.h>
