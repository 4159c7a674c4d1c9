#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/story/StoryLoader.h"

namespace Platform {

// A parsed story file: the value, or nothing and the problems that stopped it.
struct JsonFile {
    std::optional<nlohmann::json> value;
    std::vector<Problem> problems;
    // The strings that name story files (".json", ".png", ".wav", ".ogg"), in the order the
    // file gives them: what a reader ahead reads next.
    std::vector<std::string> fileNames;
};

// Reads and parses `relative` (a story-relative path, also used as the problems' file)
// inside the story folder. Comments are allowed and a UTF-8 byte order mark is skipped.
// `resolvedFolder`: the folder as ResolveStoryFolder gave it, for a caller that reads many
// files (the folder is resolved again otherwise).
JsonFile ReadStoryJson(const std::filesystem::path& storyFolder, const std::string& relative,
                       const std::filesystem::path* resolvedFolder = nullptr);

// Parses the bytes of a story file with the same rules and limits as ReadStoryJson.
JsonFile ParseStoryJson(std::string_view bytes, const std::string& relative);
// Whether `name` ends with `suffix` (".png") and has more before it.
bool HasSuffix(std::string_view name, std::string_view suffix);

// The file `relative` names inside the story folder, with symbolic links resolved; nothing
// (and the reason in *why, when given) for an empty or absolute path, or one that leads
// outside the folder, through ".." or a link.
std::optional<std::filesystem::path> ResolveStoryPath(
    const std::filesystem::path& storyFolder, const std::string& relative, std::string* why,
    const std::filesystem::path* resolvedFolder = nullptr);
// The story folder with its links resolved; nothing when it cannot be (ResolveStoryPath then
// says why for each path).
std::optional<std::filesystem::path> ResolveStoryFolder(const std::filesystem::path& storyFolder);

}  // namespace Platform
