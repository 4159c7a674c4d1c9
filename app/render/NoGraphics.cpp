// The window and picture functions of the headless `comicstage` program, which links none of
// the window, image, font and sound libraries. Its main hands every command that draws
// (play, shot, input scripts with screenshots) to comicstage-gfx before any of
// these could be reached; they answer only if that hand-off failed.
#include <ostream>

#include "app/render/Play.h"
#include "app/render/RenderFrame.h"

namespace App {

namespace {
constexpr const char* kNeedsGraphics =
    "this build of comicstage cannot draw: comicstage-gfx, which draws, is missing beside it";
}

int PlayInWindow(const Platform::Story&, const Platform::TypeRegistry&, const PlayOptions&,
                 std::ostream& err) {
    err << "comicstage: play: " << kNeedsGraphics << '\n';
    return 1;
}

std::filesystem::path BundledStory() {
    return {};
}

bool RenderFrameToPng(Platform::Engine&, const std::string&, std::string* error, int) {
    if (error) *error = kNeedsGraphics;
    return false;
}

}  // namespace App
