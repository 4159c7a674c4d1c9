#pragma once

#include <filesystem>
#include <string>

#include "app/ExploreSearch.h"

namespace App {

// Draws the story's graph as the search saw it: scenes and the elements acted on in them as
// nodes, the paths between them as edges, unreached and dead-end nodes marked. The format
// follows the file's extension (.svg or .png). False with `error` set when it cannot.
bool DrawGraph(const SearchResult& result, const std::filesystem::path& file, std::string* error);

}  // namespace App
