#pragma once

namespace App {

// Whether a command line draws: `play`, `shot`, or any command given an input script (or
// another file) that has a `screenshot` command, and `explore --graph` (Graphviz). Such commands
// run in comicstage-gfx, which links the window, image, font and sound libraries; the others start
// without loading them.
bool NeedsGraphics(int argc, const char* const* argv);

// Replaces this process with comicstage-gfx (beside this program) on the same arguments.
// Returns only when that failed, with a line on standard error.
void HandToGraphics(char** argv);

}  // namespace App
