#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace App {

// `comicstage strings STORY`: every text the story gives (in a component's text fields,
// whether a literal or a {"key"}) as a tab-separated table for translators: FILE, the JSON
// pointer, the key (empty for a literal), then its text in each of the story's languages.
int WriteStrings(const std::filesystem::path& story, std::ostream& out, std::ostream& err);

// `comicstage strings STORY --make-keys`: every literal text the table lists becomes
// {"key": KEY} in its file, and the text goes to strings/LANG.json of the story's first
// language (`lang`, default "en", when it lists none; "languages" is then added to
// story.json). Only those bytes of the files change; every write is atomic, and no file
// outside the story folder is read or written. Each change is reported on `out`.
int MakeKeys(const std::filesystem::path& story, const std::string& lang, std::ostream& out,
             std::ostream& err);

}  // namespace App
