#include <unistd.h>

#include <iostream>

#include "app/Cli.h"
#include "app/render/FileOutput.h"

int main(int argc, char** argv) {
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
