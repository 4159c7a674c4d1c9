#include "app/Strings.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "app/AllTypes.h"
#include "app/Runner.h"
#include "app/render/FileOutput.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"

namespace App {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// A table cell: tabs and line breaks written as \t and \n, so each text stays on its row.
std::string Cell(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// The JSON pointer of the member or element `token` of the value at `pointer`.
std::string Child(std::string pointer, std::string_view token) {
    Platform::AppendPointerToken(pointer, token);
    return pointer;
}

// Calls `text` for every text a reader reads in a scene or template file: a string or a
// {"key"} object in a component's text field, with its JSON pointer.
struct Walker {
    const Platform::TypeRegistry& registry;
    std::function<void(const std::string& pointer, const Json& v)> text;

    void Value(const Json& v, const Platform::TypeDesc& d, const std::string& pointer) {
        using Platform::ValueKind;
        if (d.kind == ValueKind::String) {
            if (v.is_string() || (v.is_object() && v.contains("key"))) text(pointer, v);
        } else if (d.kind == ValueKind::List && d.element && v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i)
                Value(v[i], *d.element, pointer + "/" + std::to_string(i));
        } else if (d.kind == ValueKind::Record && v.is_object()) {
            if (const Platform::TypeInfo* t = registry.Find(d.target)) Fields(v, *t, pointer);
        }
    }

    // Fields a reader reads (texts, messages, questions, answers, labels, names), not the
    // addresses, parameters and scene names a story also gives as strings.
    static bool ReadersText(const std::string& field) {
        static const std::regex reads(
            "text|message|question|answer|repl|label|title|caption|name|number|option",
            std::regex::icase);
        static const std::regex not_("(url|param|scene|scenename|path|file|clip|trigger|state)s?$",
                                     std::regex::icase);
        return std::regex_search(field, reads) && !std::regex_search(field, not_);
    }

    void Fields(const Json& v, const Platform::TypeInfo& type, const std::string& pointer) {
        for (const auto& [name, value] : v.items())
            if (const Platform::FieldInfo* f = type.FindField(name);
                f && f->type && (f->type->kind != Platform::ValueKind::String || ReadersText(name)))
                Value(value, *f->type, Child(pointer, name));
    }

    // Objects, their components and children, anywhere in a scene or template file.
    void Walk(const Json& v, const std::string& pointer) {
        if (v.is_object()) {
            if (auto t = v.find("type"); t != v.end() && t->is_string())
                if (const Platform::TypeInfo* type = registry.Find(t->get<std::string>())) {
                    Fields(v, *type, pointer);
                    return;
                }
            for (const auto& [name, value] : v.items()) Walk(value, Child(pointer, name));
        } else if (v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) Walk(v[i], pointer + "/" + std::to_string(i));
        }
    }
};

Json ReadJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return Json::parse(bytes.str(), nullptr, false, true);
}

// Where each value of a JSON text lies: for every JSON pointer, the bytes [begin, end) of its
// value (a string with its quotes). Blanks and comments are skipped as the loader skips them.
// Also where a member can go at the end of the root object and how its members are indented,
// so a change can be spliced into the text and leave every other byte as it was.
class Spans {
  public:
    explicit Spans(std::string_view text) : t_(text) {}

    bool Scan() {
        if (t_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        Skip();
        if (!Value("", 0)) return false;
        Skip();
        return i_ == t_.size();
    }

    std::map<std::string, std::pair<size_t, size_t>> at;
    // The root object: just after its '{', the end of its last member's value (0: no member),
    // and the blanks before its first key when that key starts a line (none: one line).
    size_t rootOpen = 0, rootLastEnd = 0;
    std::optional<std::string> rootIndent;

  private:
    bool At(char c) const { return i_ < t_.size() && t_[i_] == c; }
    void Skip() {
        while (i_ < t_.size()) {
            const char c = t_[i_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++i_;
            } else if (t_.compare(i_, 2, "//") == 0) {
                while (i_ < t_.size() && t_[i_] != '\n' && t_[i_] != '\r') ++i_;
            } else if (t_.compare(i_, 2, "/*") == 0) {
                const size_t end = t_.find("*/", i_ + 2);
                i_ = end == std::string_view::npos ? t_.size() : end + 2;
            } else {
                return;
            }
        }
    }
    bool String() {
        if (!At('"')) return false;
        for (++i_; i_ < t_.size(); ++i_) {
            if (t_[i_] == '\\')
                ++i_;
            else if (t_[i_] == '"')
                return ++i_, true;
        }
        return false;
    }
    bool Value(const std::string& pointer, int depth) {
        if (depth > Platform::kMaxStoryJsonDepth || i_ >= t_.size()) return false;
        const size_t begin = i_;
        if (At('{')) {
            ++i_;
            if (depth == 0) rootOpen = i_;
            Skip();
            for (bool first = true; !At('}'); first = false) {
                if (!first) {
                    if (!At(',')) return false;
                    ++i_;
                    Skip();
                }
                const size_t keyAt = i_;
                if (!String()) return false;
                const Json name = Json::parse(t_.substr(keyAt, i_ - keyAt), nullptr, false);
                if (!name.is_string()) return false;
                if (depth == 0 && first) {
                    size_t line = keyAt;
                    while (line > 0 && (t_[line - 1] == ' ' || t_[line - 1] == '\t')) --line;
                    if (line > 0 && t_[line - 1] == '\n')
                        rootIndent = std::string(t_.substr(line, keyAt - line));
                }
                Skip();
                if (!At(':')) return false;
                ++i_;
                Skip();
                if (!Value(Child(pointer, name.get<std::string>()), depth + 1)) return false;
                if (depth == 0) rootLastEnd = i_;
                Skip();
            }
            ++i_;
        } else if (At('[')) {
            ++i_;
            Skip();
            for (size_t n = 0; !At(']'); ++n) {
                if (n > 0) {
                    if (!At(',')) return false;
                    ++i_;
                    Skip();
                }
                if (!Value(pointer + "/" + std::to_string(n), depth + 1)) return false;
                Skip();
            }
            ++i_;
        } else if (At('"')) {
            if (!String()) return false;
        } else {
            while (i_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[i_])) ||
                                      t_[i_] == '+' || t_[i_] == '-' || t_[i_] == '.'))
                ++i_;
            if (i_ == begin) return false;
        }
        at[pointer] = {begin, i_};
        return true;
    }

    std::string_view t_;
    size_t i_ = 0;
};

// The text with `members` ("NAME": VALUE, each) added at the end of its root object, on lines
// of their own with the members' indent when the object has its members on lines.
std::string AddMembers(const std::string& text, const Spans& s,
                       const std::vector<std::string>& members) {
    std::string joined;
    if (s.rootLastEnd > 0) {
        const std::string sep = s.rootIndent ? ",\n" + *s.rootIndent : ", ";
        for (const std::string& m : members) joined += sep + m;
        return text.substr(0, s.rootLastEnd) + joined + text.substr(s.rootLastEnd);
    }
    for (size_t i = 0; i < members.size(); ++i) joined += (i ? ",\n  " : "\n  ") + members[i];
    size_t close = s.rootOpen;
    while (close < text.size() && std::isspace(static_cast<unsigned char>(text[close]))) ++close;
    if (close < text.size() && text[close] == '}')  // only blanks inside: they go
        return text.substr(0, s.rootOpen) + joined + "\n" + text.substr(close);
    return text.substr(0, s.rootOpen) + joined + text.substr(s.rootOpen);
}

std::vector<std::string> Tokens(const std::string& pointer) {
    std::vector<std::string> tokens;
    for (size_t at = 0; at < pointer.size();) {
        const size_t next = std::min(pointer.find('/', at + 1), pointer.size());
        std::string t;
        for (size_t i = at + 1; i < next; ++i) {
            if (pointer[i] == '~' && i + 1 < next) {
                t += pointer[i + 1] == '1' ? '/' : '~';
                ++i;
            } else {
                t += pointer[i];
            }
        }
        tokens.push_back(std::move(t));
        at = next;
    }
    return tokens;
}

// A piece of a key: letters and digits (any script), '_' and '-'; anything else becomes '_'.
std::string KeyPart(const std::string& s) {
    std::string out;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        out += std::isalnum(u) || c == '_' || c == '-' || u >= 0x80 ? c : '_';
    }
    return out.empty() ? "_" : out;
}

// A readable key for the text at `pointer` of `file`: the file's name under scenes/ (or
// templates.NAME), the names of the objects down to the text's object, then the field's way
// inside its component: "chapter1.Canvas.Panel2.Caption.text", "chat.Phone.messages.3.text".
std::string KeyFor(const std::string& file, const Json& doc, const std::string& pointer) {
    std::string stem = fs::path(file).replace_extension().generic_string();
    if (stem.rfind("scenes/", 0) == 0) stem = stem.substr(7);
    std::vector<std::string> parts;
    for (const fs::path& piece : fs::path(stem)) parts.push_back(KeyPart(piece.string()));
    const std::vector<std::string> tokens = Tokens(pointer);
    // A template file's root object is the first object on the way.
    if (doc.is_object() && !doc.contains("objects") && doc.contains("name") &&
        doc["name"].is_string())
        parts.push_back(KeyPart(doc["name"].get<std::string>()));
    const Json* node = &doc;
    size_t rest = 0;  // the tokens after the innermost object
    for (size_t i = 0; i < tokens.size(); ++i) {
        const bool inList = node->is_array();
        node = inList ? &node->at(std::stoul(tokens[i])) : &node->at(tokens[i]);
        if (inList && i > 0 && (tokens[i - 1] == "objects" || tokens[i - 1] == "children") &&
            node->is_object()) {
            auto name = node->find("name");
            parts.push_back(KeyPart(
                name != node->end() && name->is_string() ? name->get<std::string>() : tokens[i]));
            rest = i + 1;
        }
    }
    if (rest + 1 < tokens.size() && tokens[rest] == "components") rest += 2;
    for (size_t i = rest; i < tokens.size(); ++i) parts.push_back(KeyPart(tokens[i]));
    std::string key;
    for (const std::string& p : parts) key += (key.empty() ? "" : ".") + p;
    return key;
}

// A story file read for rewriting: its real place (links resolved) inside the story folder.
struct StoryFile {
    bool exists = false;
    fs::path real;
    std::string bytes;
    unsigned mode = 0644;
};

bool Inside(const fs::path& folder, const fs::path& real) {
    const std::string f = folder.generic_string(), r = real.generic_string();
    return r.size() > f.size() && r.compare(0, f.size(), f) == 0 && r[f.size()] == '/';
}

// Reads `relative` of the story folder (canonical); refused when it leads outside the folder
// (through ".." or a link), is not a regular file or is larger than a story file may be.
bool ReadStoryFile(const fs::path& folder, const std::string& relative, StoryFile& file,
                   std::string& why) {
    std::error_code ec;
    file.real = fs::weakly_canonical(folder / relative, ec);
    if (ec || !Inside(folder, file.real)) {
        why = "leads outside the story folder; nothing is written there";
        return false;
    }
    const fs::file_status status = fs::status(file.real, ec);
    if (status.type() == fs::file_type::not_found) return true;
    if (!fs::is_regular_file(status)) {
        why = "expected a regular file";
        return false;
    }
    file.exists = true;
    file.mode = static_cast<unsigned>(status.permissions() & fs::perms::all);
    if (fs::file_size(file.real, ec) > Platform::kMaxStoryJsonBytes || ec) {
        why = "is too large (at most 16 MiB) or cannot be read";
        return false;
    }
    std::ifstream in(file.real, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (!in && !in.eof()) {
        why = "cannot be read";
        return false;
    }
    file.bytes = bytes.str();
    return true;
}

// Writes a file of the story folder whole or not at all, where ReadStoryFile found it; the
// folder it goes in is resolved again (made when missing) and must still be inside.
bool WriteStoryFile(const fs::path& folder, const StoryFile& file, const std::string& bytes,
                    std::string& why) {
    std::error_code ec;
    fs::create_directories(file.real.parent_path(), ec);
    const fs::path parent = fs::canonical(file.real.parent_path(), ec);
    if (ec) {
        why = "cannot be written: " + ec.message();
        return false;
    }
    if (!(parent == folder || Inside(folder, parent))) {
        why = "leads outside the story folder; nothing is written there";
        return false;
    }
    return WriteFileAtomically((parent / file.real.filename()).string(), bytes, file.mode, &why);
}

// The scene and template files whose texts the table lists, in name order.
std::vector<fs::path> TextFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const char* sub : {"scenes", "templates"})
        for (fs::recursive_directory_iterator it(folder / sub, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

// Loads the story with every type registered in `registry` (which outlives what it gives);
// on a load error says each problem and gives nothing (warnings alone are not said).
std::shared_ptr<const Platform::Story> LoadOrSay(const fs::path& story,
                                                 Platform::TypeRegistry& registry,
                                                 std::ostream& err) {
    RegisterAllTypes(registry);
    std::ostringstream said;
    const Platform::StoryLoad load =
        LoadAndSay(story, registry, said, true, Platform::ImageCheck::Chunks);
    if (!load.HasErrors() && load.story) return load.story;
    err << said.str();
    return nullptr;
}

}  // namespace

int WriteStrings(const fs::path& story, std::ostream& out, std::ostream& err) {
    Platform::TypeRegistry registry;
    const auto loaded = LoadOrSay(story, registry, err);
    if (!loaded) return kExitBadInput;
    const fs::path folder = StoryFolder(story);
    std::map<std::string, std::map<std::string, std::string>> tables;
    for (const std::string& lang : loaded->languages) {
        Json t = ReadJson(folder / "strings" / (lang + ".json"));
        if (t.is_object())
            for (const auto& [k, v] : t.items())
                if (v.is_string()) tables[lang][k] = v.get<std::string>();
    }
    out << "file\tpointer\tkey";
    if (loaded->languages.empty()) out << "\ttext";
    for (const std::string& lang : loaded->languages) out << '\t' << lang;
    out << '\n';
    const std::vector<std::string>& languages = loaded->languages;
    for (const fs::path& f : TextFiles(folder)) {
        const std::string file = f.lexically_relative(folder).generic_string();
        Walker w{registry, [&](const std::string& pointer, const Json& v) {
                     std::string key;
                     if (v.is_object()) key = v.value("key", "");
                     const std::string literal = v.is_string() ? v.get<std::string>() : "";
                     out << Cell(file) << '\t' << pointer << '\t' << Cell(key);
                     if (languages.empty()) out << '\t' << Cell(literal);
                     for (const std::string& lang : languages) {
                         std::string shown = literal;
                         if (!key.empty()) {
                             auto t = tables.find(lang);
                             auto it = t == tables.end() ? decltype(t->second.find(key)){}
                                                         : t->second.find(key);
                             shown = t != tables.end() && it != t->second.end() ? it->second : "";
                         }
                         out << '\t' << Cell(shown);
                     }
                     out << '\n';
                 }};
        w.Walk(ReadJson(f), "");
    }
    return kExitOk;
}

int MakeKeys(const fs::path& story, const std::string& langOption, std::ostream& out,
             std::ostream& err) {
    Platform::TypeRegistry registry;
    const auto loaded = LoadOrSay(story, registry, err);
    if (!loaded) return kExitBadInput;
    auto problem = [&](const std::string& file, const std::string& location,
                       const std::string& message) {
        Platform::Problem p;
        p.file = file;
        p.location = location;
        p.message = message;
        err << p.Format() << '\n';
        return kExitBadInput;
    };
    std::error_code ec;
    const fs::path folder = fs::canonical(StoryFolder(story), ec);
    if (ec) return problem("comicstage", "strings", "the story folder cannot be resolved");

    // The literal texts are the first language's: its table gets them.
    const std::vector<std::string>& languages = loaded->languages;
    std::string lang = languages.empty() ? (langOption.empty() ? "en" : langOption) : languages[0];
    if (!languages.empty() && !langOption.empty() && langOption != lang)
        return problem("comicstage", "--lang",
                       "the story's first language is '" + lang +
                           "': its literal texts go to strings/" + lang + ".json");
    const bool codeOk =
        !lang.empty() && lang.size() <= 32 && std::all_of(lang.begin(), lang.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        });
    if (!codeOk)
        return problem(
            "comicstage", "--lang",
            "expected a language code (letters, digits, '-', '_'), found '" + lang + "'");

    const std::string tableName = "strings/" + lang + ".json";
    StoryFile table;
    std::string why;
    if (!ReadStoryFile(folder, tableName, table, why)) return problem(tableName, "", why);
    Json tableDoc = Json::object();
    if (table.exists) {
        tableDoc = Spans(table.bytes).Scan() ? Json::parse(table.bytes, nullptr, false, true)
                                             : Json(Json::value_t::discarded);
        if (!tableDoc.is_object())
            return problem(tableName, "", "expected the texts { KEY: TEXT, ... }");
    }
    std::map<std::string, std::string> known;
    for (const auto& [k, v] : tableDoc.items())
        if (v.is_string()) known[k] = v.get<std::string>();

    struct Edit {
        std::string name;
        StoryFile file;
        std::string bytes;
    };
    std::vector<Edit> edits;
    std::vector<std::pair<std::string, std::string>> added;  // new keys and texts, in order
    std::vector<std::string> changes;
    size_t texts = 0;
    std::set<fs::path> seen;
    for (const fs::path& f : TextFiles(folder)) {
        const std::string name = f.lexically_relative(folder).generic_string();
        StoryFile file;
        if (!ReadStoryFile(folder, name, file, why)) return problem(name, "", why);
        if (!file.exists || !seen.insert(file.real).second) continue;
        // The scan (bounded in depth, as the loader is) before the parse.
        Spans spans(file.bytes);
        const Json doc = spans.Scan() ? Json::parse(file.bytes, nullptr, false, true)
                                      : Json(Json::value_t::discarded);
        if (doc.is_discarded()) return problem(name, "", "cannot be parsed; nothing was changed");
        std::vector<std::pair<std::string, std::string>> literals;  // pointer, text
        Walker w{registry, [&](const std::string& pointer, const Json& v) {
                     if (v.is_string() && !v.get_ref<const std::string&>().empty())
                         literals.push_back({pointer, v.get<std::string>()});
                 }};
        w.Walk(doc, "");
        if (literals.empty()) continue;
        std::vector<std::tuple<size_t, size_t, std::string>> splices;
        Json expected = doc;
        for (const auto& [pointer, text] : literals) {
            const std::string base = KeyFor(name, doc, pointer);
            std::string key = base;
            for (int n = 2; known.count(key) && known[key] != text; ++n)
                key = base + "." + std::to_string(n);
            if (!known.count(key)) {
                known[key] = text;
                added.push_back({key, text});
            }
            auto span = spans.at.find(pointer);
            if (span == spans.at.end())
                return problem(name, pointer, "cannot be found in the file; nothing was changed");
            const std::string by = "{\"key\": " + Json(key).dump() + "}";
            splices.push_back({span->second.first, span->second.second, by});
            expected[Json::json_pointer(pointer)] = Json{{"key", key}};
            changes.push_back(name + ": " + pointer + ": " + Json(text).dump() + " is now " + by);
        }
        std::sort(splices.begin(), splices.end(),
                  [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
        std::string bytes = file.bytes;
        for (const auto& [begin, end, by] : splices) bytes.replace(begin, end - begin, by);
        // The rewritten file must read as the old one with only those texts changed.
        if (Json::parse(bytes, nullptr, false, true) != expected)
            return problem(name, "", "could not be rewritten safely; nothing was changed");
        texts += literals.size();
        edits.push_back({name, std::move(file), std::move(bytes)});
    }
    if (edits.empty()) {
        out << "strings: every text has a key already; nothing changed\n";
        return kExitOk;
    }

    // The table first, then story.json, then the scenes: a story stopped halfway still loads.
    std::vector<Edit> writes;
    if (!added.empty()) {
        std::vector<std::string> members;
        Json expected = tableDoc;
        for (const auto& [k, t] : added) {
            members.push_back(Json(k).dump() + ": " + Json(t).dump());
            expected[k] = t;
        }
        std::string bytes;
        if (table.exists) {
            Spans spans(table.bytes);
            if (!spans.Scan()) return problem(tableName, "", "cannot be parsed");
            bytes = AddMembers(table.bytes, spans, members);
        } else {
            bytes = "{\n";
            for (size_t i = 0; i < members.size(); ++i)
                bytes += "  " + members[i] + (i + 1 < members.size() ? ",\n" : "\n");
            bytes += "}\n";
        }
        if (Json::parse(bytes, nullptr, false, true) != expected)
            return problem(tableName, "", "could not be rewritten safely; nothing was changed");
        writes.push_back({tableName, table, std::move(bytes)});
        changes.push_back(tableName + ": " + std::to_string(added.size()) +
                          (added.size() == 1 ? " text" : " texts") + " added");
    }
    if (languages.empty()) {
        StoryFile file;
        if (!ReadStoryFile(folder, "story.json", file, why) || !file.exists)
            return problem("story.json", "", why.empty() ? "file not found" : why);
        Json expected = Json::parse(file.bytes, nullptr, false, true);
        Spans spans(file.bytes);
        if (!expected.is_object() || !spans.Scan())
            return problem("story.json", "", "cannot be parsed");
        const std::string member = "\"languages\": [" + Json(lang).dump() + "]";
        expected["languages"] = Json::array({lang});
        std::string bytes = AddMembers(file.bytes, spans, {member});
        if (Json::parse(bytes, nullptr, false, true) != expected)
            return problem("story.json", "", "could not be rewritten safely; nothing was changed");
        writes.push_back({"story.json", std::move(file), std::move(bytes)});
        changes.push_back("story.json: " + member + " added");
    }
    for (Edit& e : edits) writes.push_back(std::move(e));
    for (const Edit& w : writes)
        if (!WriteStoryFile(folder, w.file, w.bytes, why)) return problem(w.name, "", why);
    for (const std::string& line : changes) out << line << '\n';
    out << "strings: " << texts << (texts == 1 ? " text" : " texts") << " in " << edits.size()
        << (edits.size() == 1 ? " file" : " files") << " now given by key\n";
    return kExitOk;
}

}  // namespace App
