#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace App {

// One picture of `shot`: the frame at (or last before) a simulated time, and its file.
struct ShotFile {
    double time = 0;
    std::filesystem::path file;
};

// The files of `shot --at T... -o OUT`, times in increasing order: OUT itself for one time;
// OUT with each `{t}` replaced by the time ("2.5"); or, when OUT is a folder (an existing one,
// or a path ending in '/', created then), OUT/STORY-T.png. False with *error set when several
// times would write one file.
bool ShotFiles(std::vector<double> times, const std::filesystem::path& out,
               const std::string& storyName, std::vector<ShotFile>* files, std::string* error);

}  // namespace App
