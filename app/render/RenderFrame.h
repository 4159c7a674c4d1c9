#pragma once

#include <string>

#include "app/render/PngEncode.h"
#include "platform/core/Math.h"

namespace Platform {
class Engine;
}

namespace App {

// Renders the engine's current frame on the engine's screen (its canvas view, with the
// story's letterbox colour) and writes it as a PNG file (the path as given: relative to the
// current directory) at a zlib level (0..9). False with *error set when the frame could not
// be drawn or written.
bool RenderFrameToPng(Platform::Engine& engine, const std::string& path, std::string* error,
                      int pngLevel = kPngFastLevel);

}  // namespace App
