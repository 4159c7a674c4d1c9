// The explorer's graph drawing where Graphviz is not linked: the headless `comicstage`
// (which hands `explore --graph` to comicstage-gfx before this could be reached) and the
// browser build.
#include "app/ExploreGraph.h"

namespace App {

bool DrawGraph(const SearchResult&, const std::filesystem::path& file, std::string* error) {
    if (error)
        *error = "cannot draw '" + file.string() +
                 "': this build of comicstage has no Graphviz (comicstage-gfx draws graphs)";
    return false;
}

}  // namespace App
