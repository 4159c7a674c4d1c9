// comicstage: the headless commands run here, without the window, image, font and sound
// libraries; commands that draw continue in comicstage-gfx (app/Handoff.h).
#include "app/Cli.h"
#include "app/Handoff.h"

int main(int argc, char** argv) {
    if (App::NeedsGraphics(argc, argv)) App::HandToGraphics(argv);
    return App::MainOnStandardStreams(argc, argv);
}
