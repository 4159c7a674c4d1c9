/*
 * Loads the JSON files of a story and turns whatever goes wrong into a problem with a location and
 * a plain message. ReadStoryJson has ResolveStoryPath confine the relative path to the story
 * folder, checks the file's type and size, then passes the bytes to ParseStoryJson. That function
 * scans the raw bytes for what the parser would misread or nest too deeply, and only then runs the
 * parser, whose events make DomBuilder grow the tree. The builder also gathers repeated keys and
 * string values that look like file names. The tree and the names are handed over only if no
 * problem was found.
 */
#include "platform/story/StoryJson.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace Platform {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr size_t npos = std::string_view::npos;

// "line:column" of a byte offset, both 1-based. Columns count characters (UTF-8 sequences),
// as an editor shows them; an offset at the end names the place after the last character.
std::string LineColumn(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        // Continuation bytes of a UTF-8 sequence have the form 10xxxxxx, so skipping them counts a
        // character once, at its lead byte. In "é1" (three bytes) offset 2 gives 1:2.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            line++;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            column++;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

std::string SizeMessage(std::uintmax_t size) {
    return "file is " + std::to_string(size) + " bytes; expected at most 16 MiB (" +
           std::to_string(kMaxStoryJsonBytes) + " bytes)";
}

// The offset of the first bracket that opens a level deeper than the limit, or npos. Strings
// and comments are skipped the way the parser reads them, so the parser never meets a nesting
// this scan has not counted.
size_t FindTooDeep(std::string_view text) {
    const size_t n = text.size();
    // Both kinds of bracket share one counter and mismatched pairs are not noticed; the parser
    // stops at the first mismatch, so it gets no deeper than this count.
    int depth = 0;
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            // An escape is stepped over as two bytes, so \" does not end the string. The step may
            // pass the end of the text, which is why the loops test i < n and not equality.
            ++i;
            while (i < n && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            i += 2;
            while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == npos ? n : end + 2;
        } else {
            if (c == '[' || c == '{') {
                if (++depth > kMaxStoryJsonDepth) return i;
            } else if ((c == ']' || c == '}') && depth > 0) {
                // A closing bracket with nothing open leaves the depth at 0; going negative would
                // let later brackets nest deeper than the limit unnoticed.
                --depth;
            }
            ++i;
        }
    }
    return npos;
}

// A piece of the file for a message, shortened when long.
std::string Shorten(std::string_view text) {
    constexpr size_t kLongest = 32;
    if (text.size() <= kLongest) return std::string(text);
    // text[cut] is the first byte dropped. While it is a continuation byte the cut moves back, so
    // no character is split: after 31 ASCII letters and a two-byte character, the cut goes from 32
    // to 31.
    size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string Quote(std::string_view text) {
    return "'" + Shorten(text) + "'";
}

// The character at an offset, for "found ..." in messages.
std::string CharacterAt(std::string_view text, size_t index) {
    if (index >= text.size()) return "the end of the file";
    const unsigned char c = static_cast<unsigned char>(text[index]);
    // Printable ASCII is shown as it is. Other ASCII is given by code point, so a tab reads
    // U+0009, and a byte from 0x80 up is given as a raw byte, since alone it is not a whole
    // character.
    if (c >= 0x20 && c < 0x7F) return Quote(text.substr(index, 1));
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), c < 0x80 ? "U+%04X" : "byte 0x%02X", c);
    return buffer.data();
}

bool IsWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '+' || c == '.';
}

// The bare word the parser stumbled on ("tru" in `"a": tru}`), or the character there.
std::string WordAt(std::string_view text, size_t index) {
    // The index often lies just behind the word, on the character that broke it, so the search
    // runs both ways. In `"a": tru}` the index is 8, the brace; begin walks back to 5 and the
    // result is 'tru'.
    size_t begin = std::min(index, text.size()), end = begin;
    while (end < text.size() && IsWordCharacter(text[end])) ++end;
    while (begin > 0 && IsWordCharacter(text[begin - 1])) --begin;
    if (begin == end) return CharacterAt(text, index);
    return Quote(text.substr(begin, end - begin));
}

// Drops the prefix from the caller's view and returns true, or leaves the view untouched and
// returns false. SyntaxMessage uses it both to step through the report and as a plain prefix test.
bool Consume(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// The parser's names of tokens, as a message says them.
std::string TokenName(std::string_view name, const std::string& tokenText) {
    if (name == "end of input") return "the end of the file";
    if (name == "string literal") return "the string " + Shorten(tokenText);  // quoted already
    if (name == "number literal") return "the number " + Quote(tokenText);
    if (name == "true literal") return "true";
    if (name == "false literal") return "false";
    if (name == "null literal") return "null";
    return std::string(name);
}

// Puts the parser's expectation in terms of what an author may type there. After a member or an
// element the parser names only the closing bracket, though a comma would do as well, so the
// context is used to add it.
std::string ExpectedName(std::string_view context, std::string_view expected) {
    if (expected.empty() || expected == "'[', '{', or a literal") return "a value";
    if (expected == "end of input") return "the end of the file";
    if (context == "object key" && expected == "string literal") return "a key in quotes";
    if (context == "object separator" && expected == "':'") return "':' after the key";
    if (context == "object" && expected == "'}'") return "',' or '}'";
    if (context == "array" && expected == "']'") return "',' or ']'";
    if (expected == "string literal") return "a string";
    return std::string(expected);
}

// Turns the parser's report into "expected ..., found ...".
std::string SyntaxMessage(const json::exception& error, std::string_view text, size_t index,
                          const std::string& tokenText) {
    // 406 is the library's id for a number too large for a double, such as 1e999. Its text has no
    // "syntax error" part to take apart.
    if (error.id == 406) {
        return "expected a number within the range of a double, found " + Quote(tokenText);
    }
    // The rest depends on the wording of the library's messages. For `{"a" 1}` the report ends in
    // "syntax error while parsing object separator - unexpected number literal; expected ':'",
    // which becomes "expected ':' after the key, found the number '1'".
    std::string_view body = error.what();
    const size_t start = body.find("syntax error ");
    // An unfamiliar report still yields a message: the text after the first ": ", or all of it.
    if (start == npos) {
        const size_t colon = body.find(": ");
        return "syntax error: " + std::string(colon == npos ? body : body.substr(colon + 2));
    }
    // 13 is the length of "syntax error ".
    body.remove_prefix(start + 13);
    std::string_view context;
    if (Consume(body, "while parsing ")) {
        const size_t dash = body.find(" - ");
        context = body.substr(0, dash);
        body = dash == npos ? std::string_view() : body.substr(dash + 3);
    } else {
        Consume(body, "- ");
    }
    std::string_view expected;
    for (std::string_view name :
         {"'[', '{', or a literal", "string literal", "end of input", "':'", "']'", "'}'", "','"}) {
        // The expectation is matched only at the very end, because the report may also quote a
        // piece of the file, and that piece could contain the same words.
        const std::string tail = "; expected " + std::string(name);
        if (body.size() >= tail.size() && body.substr(body.size() - tail.size()) == tail) {
            expected = name;
            body.remove_suffix(tail.size());
            break;
        }
    }
    if (Consume(body, "unexpected ")) {
        return "expected " + ExpectedName(context, expected) + ", found " +
               TokenName(body, tokenText);
    }
    // What remains is a complaint of the lexer about a malformed token. The file text it quotes
    // after "last read" is cut off, as it can be long; the cases below name the offending
    // character from the text itself.
    std::string_view lexer = body.substr(0, body.find("; last read: '"));
    if (lexer == "invalid literal") {
        return "expected " + ExpectedName(context, expected) + ", found " + WordAt(text, index);
    }
    if (Consume(lexer, "invalid string: missing closing quote")) {
        return "expected '\"' to close the string, found the end of the file";
    }
    if (Consume(lexer, "invalid comment; missing closing '*/'")) {
        return "expected '*/' to close the comment, found the end of the file";
    }
    if (Consume(lexer, "invalid comment; expecting '/' or '*' after '/'")) {
        return "expected '/' or '*' after '/' to begin a comment, found " +
               CharacterAt(text, index);
    }
    // The remainder of the lexer's sentence is reused: for "-x" it gives "expected digit after '-'
    // in the number, found 'x'".
    if (Consume(lexer, "invalid number; expected ")) {
        return "expected " + std::string(lexer) + " in the number, found " +
               CharacterAt(text, index);
    }
    return "syntax error: " + std::string(lexer);
}

// Builds the document from the parser's events and keeps the first error. The parser itself
// keeps no recursion; the depth scan has bounded the nesting before it starts.
class DomBuilder {
  public:
    explicit DomBuilder(std::string_view text) : text_(text) {}

    // The value events return true so that the parse goes on; parse_error is the one event that
    // returns false and ends it.
    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(json::number_integer_t value) { return Put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return Put(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return Put(value); }
    bool string(json::string_t& value) {
        // The name is copied before the next line moves the string away. Keys do not pass through
        // here, so only string values are collected.
        if (NamesFile(value)) fileNames.push_back(value);
        return Put(std::move(value));
    }
    bool binary(json::binary_t& value) { return Put(json::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_array() { return Close(); }
    bool key(json::string_t& name) {
        // The parser sends a key only while an object is the innermost open container, so get_ref
        // does not throw. The entry starts as null, and the next value event fills it through
        // slot_.
        auto& members = open_.back().node->get_ref<json::object_t&>();
        // A key given twice in one object is a mistake to report, not a value to pick: the
        // first value stays and the file is refused. (A key already there is not moved.)
        auto [member, fresh] = members.try_emplace(std::move(name));
        if (!fresh) {
            // Repeats beyond the limit are dropped without an entry. The file is refused all the
            // same, since the list is not empty by then.
            if (duplicates.size() < kMaxReportedDuplicates)
                duplicates.push_back({PointerTo(&name, 0), name});
            slot_ = &discarded_.emplace_back();
            return true;
        }
        key_ = &member->first;
        slot_ = &member->second;
        return true;
    }
    bool parse_error(std::size_t position, const std::string& tokenText,
                     const json::exception& error) {
        // The position counts the characters read, the offending one included.
        errorOffset = position > 0 ? position - 1 : 0;
        // ParseStoryJson reads these two fields once sax_parse has returned false.
        errorMessage = SyntaxMessage(error, text_, errorOffset, tokenText);
        return false;
    }

    json root;
    size_t errorOffset = 0;
    std::string errorMessage;
    struct Duplicate {
        std::string pointer, key;
    };
    static constexpr size_t kMaxReportedDuplicates = 20;
    std::vector<Duplicate> duplicates;
    std::vector<std::string> fileNames;

  private:
    // Judges by the ending alone, case-sensitively; whether such a file exists is not checked
    // here.
    static bool NamesFile(std::string_view s) {
        return HasSuffix(s, ".json") || HasSuffix(s, ".png") || HasSuffix(s, ".wav") ||
               HasSuffix(s, ".ogg");
    }
    // Stores a value where the parse stands: as the root when nothing is open, at the end of an
    // open list, or in the slot made for the last key. The returned pointer is what Open keeps in
    // its frame.
    json* Place(json&& value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        json& container = *open_.back().node;
        if (container.is_array()) {
            // Appending may move the list's elements. That breaks no frame, because values go only
            // into the innermost open container, so none of its elements is open at this moment.
            container.push_back(std::move(value));
            return &container.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }
    bool Put(json value) {
        Place(std::move(value));
        return true;
    }
    bool Open(json container) {
        // Where the new container sits in its parent, for the JSON pointer of a problem: the
        // key (kept by the parent's map) or the index.
        Frame frame;
        // This has to come before Place: until the child is appended, the list's size equals the
        // index it will get.
        if (!open_.empty()) {
            const json& parent = *open_.back().node;
            if (parent.is_array())
                frame.index = parent.size();
            else
                frame.key = key_;
        }
        frame.node = Place(std::move(container));
        open_.push_back(frame);
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }
    // The JSON pointer of key `name` (or index) in the innermost open container.
    std::string PointerTo(const std::string* name, size_t index) const {
        std::string pointer;
        const auto append = [&pointer](const std::string* key, size_t at) {
            AppendPointerToken(pointer, key ? *key : std::to_string(at));
        };
        // Starts at 1 because the root has no token of its own. For the second "b" in
        // {"a":[{"b":1,"b":2}]} the frames give "/a" and "/0", and the name completes "/a/0/b".
        for (size_t i = 1; i < open_.size(); ++i) append(open_[i].key, open_[i].index);
        append(name, index);
        return pointer;
    }

    struct Frame {
        json* node = nullptr;
        const std::string* key = nullptr;  // its key in the parent object, or null
        size_t index = 0;                  // its index in the parent list
    };
    // A view, not a copy: the bytes must outlive the builder, and they must be the same text the
    // parser gets, or the offsets would not fit.
    std::string_view text_;
    std::vector<Frame> open_;           // the containers still open, outermost first
    const std::string* key_ = nullptr;  // the last key read
    json* slot_ = nullptr;              // the value of the last key read
    std::deque<json> discarded_;        // the values of repeated keys (kept in place)
};

// Compares whole components, so /data/story2/a.json is not inside /data/story. Both paths must be
// resolved beforehand, as ".." and links are not interpreted here.
bool IsInside(const fs::path& folder, const fs::path& path) {
    auto f = folder.begin(), fEnd = folder.end();
    if (f != fEnd && std::prev(fEnd)->empty()) --fEnd;  // a trailing separator
    auto p = path.begin();
    for (; f != fEnd; ++f, ++p) {
        if (p == path.end() || *f != *p) return false;
    }
    // Something must follow the folder's own components; the folder itself, with or without a
    // trailing separator, does not count as inside.
    for (; p != path.end(); ++p) {
        if (!p->empty()) return true;
    }
    return false;
}

}  // namespace

bool HasSuffix(std::string_view name, std::string_view suffix) {
    // The name must be longer than the suffix: "a.json" matches ".json", but ".json" alone does
    // not.
    return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

JsonFile ParseStoryJson(std::string_view bytes, const std::string& relative) {
    JsonFile out;
    // Adds the problem and returns a copy of the result so far. The location is "line:column" for
    // an error in the text, and empty when no place is known.
    auto fail = [&](std::string location, std::string message) {
        out.problems.push_back({relative, std::move(location), std::move(message)});
        return out;
    };
    if (bytes.size() > kMaxStoryJsonBytes) return fail("", SizeMessage(bytes.size()));
    // The UTF-8 mark is removed before any offset is taken, so the first visible character is 1:1.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Tested before the NUL search, since ASCII characters in UTF-16 contain zero bytes and the
    // message would otherwise name only the first of them.
    if (bytes.substr(0, 2) == "\xFE\xFF" || bytes.substr(0, 2) == "\xFF\xFE") {
        return fail("1:1", "expected UTF-8 text, found a UTF-16 byte order mark");
    }
    // The parser would take a NUL byte for the end of the file and skip what follows it.
    if (const size_t nul = bytes.find('\0'); nul != npos)
        return fail(LineColumn(bytes, nul), "expected text, found a NUL byte (U+0000)");
    const size_t tooDeep = FindTooDeep(bytes);
    if (tooDeep != npos) {
        return fail(LineColumn(bytes, tooDeep),
                    "expected at most " + std::to_string(kMaxStoryJsonDepth) +
                        " levels of nested objects and lists, found more");
    }
    DomBuilder builder(bytes);
    try {
        // Strict mode makes anything but blanks and comments after the document an error.
        if (!json::sax_parse(bytes.begin(), bytes.end(), &builder, json::input_format_t::json,
                             /*strict=*/true, /*ignore_comments=*/true)) {
            return fail(LineColumn(bytes, builder.errorOffset), builder.errorMessage);
        }
    } catch (const json::exception& error) {
        return fail("", std::string("cannot be parsed: ") + error.what());
    }
    // Repeated keys do not stop the parse, so one run reports several. Their location is a JSON
    // pointer instead of a line and column.
    for (const DomBuilder::Duplicate& d : builder.duplicates) {
        out.problems.push_back(
            {relative, d.pointer,
             "the key " + Quote(d.key) + " appears twice in one object; give each key once"});
    }
    if (!out.problems.empty()) return out;
    out.value = std::move(builder.root);
    out.fileNames = std::move(builder.fileNames);
    return out;
}

JsonFile ReadStoryJson(const std::filesystem::path& storyFolder, const std::string& relative,
                       const std::filesystem::path* resolvedFolder) {
    JsonFile out;
    auto fail = [&](std::string message) {
        out.problems.push_back({relative, "", std::move(message)});
        return out;
    };
    std::string why;
    const auto path = ResolveStoryPath(storyFolder, relative, &why, resolvedFolder);
    if (!path) return fail(why);

    std::error_code error;
    const fs::file_status status = fs::status(*path, error);
    // Tested before the error code, because status may set that code for a missing file too, and
    // the message would be less plain.
    if (status.type() == fs::file_type::not_found) return fail("file not found");
    if (error) return fail("cannot be read: " + error.message());
    if (fs::is_directory(status)) return fail("expected a file, found a folder");
    // Pipes and devices have no meaningful size, and reading one could block.
    if (!fs::is_regular_file(status)) return fail("expected a regular file");
    // The size is checked before anything is read, so a huge file costs nothing.
    const std::uintmax_t size = fs::file_size(*path, error);
    if (error) return fail("cannot be read: " + error.message());
    if (size > kMaxStoryJsonBytes) return fail(SizeMessage(size));

    std::ifstream in(*path, std::ios::binary);
    if (!in) return fail("cannot be opened");
    // At most the size just checked is read, so a file that grows meanwhile cannot exceed the
    // limit.
    std::string bytes(static_cast<size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Only bad() counts as a failure. If the file has shrunk, the read sets the end and fail bits,
    // and the buffer is cut to the bytes that arrived.
    if (in.bad()) return fail("cannot be read");
    bytes.resize(static_cast<size_t>(in.gcount()));
    return ParseStoryJson(bytes, relative);
}

// Adds one step to a JSON pointer. "~" and "/" have a meaning there and are escaped, so the key
// "a/b~c" becomes "/a~1b~0c".
void AppendPointerToken(std::string& pointer, std::string_view token) {
    pointer += '/';
    for (char c : token) {
        if (c == '~')
            pointer += "~0";
        else if (c == '/')
            pointer += "~1";
        else
            pointer += c;
    }
}

std::optional<std::filesystem::path> ResolveStoryFolder(const std::filesystem::path& storyFolder) {
    std::error_code error;
    // Links are resolved in the part of the path that exists; a missing rest is no error. The
    // result can serve as resolvedFolder in the functions that take one, which saves resolving the
    // folder for every file.
    fs::path folder = fs::weakly_canonical(storyFolder, error);
    if (error) return std::nullopt;
    return folder;
}

std::optional<std::filesystem::path> ResolveStoryPath(const std::filesystem::path& storyFolder,
                                                      const std::string& relative, std::string* why,
                                                      const std::filesystem::path* resolvedFolder) {
    // The reason is optional: callers that need only the answer may pass null for why.
    auto refuse = [&](std::string reason) -> std::optional<fs::path> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    const std::string quoted = "'" + relative + "'";
    if (relative.empty()) return refuse("expected a path relative to the story folder, found ''");
    if (relative.find('\0') != npos) return refuse("path contains a NUL character");
    const fs::path path(relative);
    // Both parts are tested because on Windows "C:a.json" has a root name and "\a.json" a root
    // directory, yet neither counts as absolute there.
    if (path.has_root_name() || path.has_root_directory()) {
        return refuse("expected a path relative to the story folder, found the absolute path " +
                      quoted);
    }
    // Walks the path by its text alone, before the disk is touched. "a/../../b" goes 1, 0, -1 and
    // is refused, although it ends on a name; "a/.." ends at 0 and is the folder itself.
    int depth = 0;
    for (const fs::path& part : path) {
        if (part == "..") {
            if (--depth < 0) return refuse("path " + quoted + " leaves the story folder");
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    if (depth == 0) {
        return refuse("expected a file inside the story folder, found " + quoted +
                      ", the folder itself");
    }

    std::error_code error;
    // A folder passed in is taken as already resolved; otherwise IsInside would compare unlike
    // forms of the same path. The error code then stays clear.
    const fs::path folder =
        resolvedFolder ? *resolvedFolder : fs::weakly_canonical(storyFolder, error);
    if (error) return refuse("the story folder cannot be resolved: " + error.message());
    // The text check cannot see links, so the joined path is resolved and compared again. A file
    // that does not exist passes here, and ReadStoryJson reports it as not found.
    fs::path resolved = fs::weakly_canonical(folder / path, error);
    if (error) return refuse("path " + quoted + " cannot be resolved: " + error.message());
    if (!IsInside(folder, resolved)) {
        return refuse("path " + quoted + " leads outside the story folder (through a link)");
    }
    return resolved;
}

}  // namespace Platform
