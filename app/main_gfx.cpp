// comicstage-gfx: every command, with the window and the offscreen renderer.
#include "app/Cli.h"

int main(int argc, char** argv) {
    return App::MainOnStandardStreams(argc, argv);
}
