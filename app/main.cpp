// comicstage: the headless commands run here, without the window, image, font and sound
// libraries; commands that draw continue in comicstage-gfx (app/Handoff.h).
#include "app/Cli.h"
#include "app/Handoff.h"

#ifdef __GLIBC__  // known once a standard header is in
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Heaps grow a megabyte at a time. A loader thread's heap would otherwise grow a few pages
    // at a time, and each growth holds up the page faults of every other thread.
    mallopt(M_TOP_PAD, 1 << 20);
#endif
    if (App::NeedsGraphics(argc, argv)) App::HandToGraphics(argv);
    return App::MainOnStandardStreams(argc, argv);
}
