#include "app/Handoff.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace App {

namespace {

// Whether a file named on the command line asks for pictures: a small regular file holding
// the word "screenshot" (input scripts are text; a false alarm only costs start-up time).
bool FileTakesScreenshots(const char* arg) {
    std::error_code ec;
    const std::filesystem::path path(arg);
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    if (std::filesystem::file_size(path, ec) > (16u << 20) || ec) return false;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("screenshot") != std::string::npos;
}

}  // namespace

bool NeedsGraphics(int argc, const char* const* argv) {
    int first = 1;
    while (first < argc && argv[first][0] == '-') ++first;  // options before the command
    if (first >= argc) return false;
    const std::string_view command = argv[first];
    if (command == "play" || command == "shot") return true;
    for (int i = first + 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--graph" || arg.rfind("--graph=", 0) == 0) return true;  // Graphviz
        if (FileTakesScreenshots(argv[i])) return true;
    }
    return false;
}

void HandToGraphics(char** argv) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::cerr << "comicstage: cannot find the program's folder: " << ec.message() << '\n';
        return;
    }
    const std::string gfx = (self.parent_path() / "comicstage-gfx").string();
    ::execv(gfx.c_str(), argv);
    std::cerr << "comicstage: cannot start " << gfx << ": " << std::strerror(errno) << '\n';
}

}  // namespace App
