/*
 * Turns the requested times into a sorted list of pictures with their output paths, choosing
 * between folder, {t} pattern and plain name before any path is built.
 */
#include "app/Shots.h"

#include <algorithm>
#include <system_error>

#include "platform/core/Trace.h"

namespace App {

bool ShotFiles(std::vector<double> times, const std::filesystem::path& out,
               const std::string& storyName, std::vector<ShotFile>* files, std::string* error) {
    std::sort(times.begin(), times.end());
    // unique drops only adjacent equals, so it needs the sort: 2, 1, 2 becomes 1, 2, and a
    // repeated time counts once in the check below.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    files->clear();
    const std::string text = out.string();
    std::error_code ec;
    const bool folder =
        (!text.empty() && text.back() == '/') || std::filesystem::is_directory(out, ec);
    const bool pattern = text.find("{t}") != std::string::npos;
    if (!folder && !pattern && times.size() > 1) {
        *error = "several --at times need -o to be a folder or a name with {t} in it, not '" +
                 text + "'";
        return false;
    }
    if (folder) {
        std::filesystem::create_directories(out, ec);
        if (ec) {
            *error = "cannot make the folder '" + text + "': " + ec.message();
            return false;
        }
    }
    for (double t : times) {
        const std::string name = Platform::FormatNumber(t);
        std::filesystem::path file = out;
        // A folder wins over a pattern, so a {t} in the folder's own path stays as written.
        if (folder) {
            file = out / (storyName + "-" + name + ".png");
        } else if (pattern) {
            std::string s = text;
            // The search resumes after the inserted time: with 2.5, "a{t}b{t}" becomes "a2.5b2.5".
            for (size_t at = s.find("{t}"); at != std::string::npos;
                 at = s.find("{t}", at + name.size()))
                s.replace(at, 3, name);
            file = s;
        }
        files->push_back({t, file});
    }
    return true;
}

}  // namespace App
