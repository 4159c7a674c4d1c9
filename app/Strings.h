#pragma once

#include <filesystem>
#include <iosfwd>

namespace App {

// `comicstage strings STORY`: every text the story gives (in a component's text fields,
// whether a literal or a {"key"}) as a tab-separated table for translators: FILE, the JSON
// pointer, the key (empty for a literal), then its text in each of the story's languages.
int WriteStrings(const std::filesystem::path& story, std::ostream& out, std::ostream& err);

}  // namespace App
