// comicstage-gfx: every command, with the window and the offscreen renderer.
#include <iostream>

#include "app/Cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return App::Main(argc, argv, std::cout, std::cerr);
}
