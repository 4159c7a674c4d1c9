// comicstage-gfx: every command, with the window and the offscreen renderer.
#include <unistd.h>

#include <iostream>

#include "app/Cli.h"
#include "app/render/FileOutput.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // Standard output through a buffer that keeps the reason of a failed write, as in
    // comicstage's own main.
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
