// comicstage: the headless commands run here, without the window, image, font and sound
// libraries; commands that draw continue in comicstage-gfx (app/Handoff.h).
#include <unistd.h>

#include <iostream>

#include "app/Cli.h"
#include "app/Handoff.h"
#include "app/render/FileOutput.h"

int main(int argc, char** argv) {
    if (App::NeedsGraphics(argc, argv)) App::HandToGraphics(argv);
    std::ios::sync_with_stdio(false);
    // Standard output through a buffer that keeps the reason of a failed write, so a trace
    // that could not be written is reported rather than lost.
    App::FileOutputBuffer stdoutBuffer;
    stdoutBuffer.Adopt(STDOUT_FILENO, "standard output");
    std::ostream out(&stdoutBuffer);
    const int status = App::Main(argc, argv, out, std::cerr);
    out.flush();
    if (!stdoutBuffer.Close() && status == 0) {
        std::cerr << "comicstage: " << stdoutBuffer.error() << '\n';
        return 1;
    }
    return status;
}
