#include "app/Strings.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <regex>
#include <sstream>
#include <vector>

#include "app/AllTypes.h"
#include "app/Runner.h"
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

std::string Escape(const std::string& key) {
    std::string out;
    for (char c : key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return out;
}

struct Walker {
    const Platform::TypeRegistry& registry;
    const std::vector<std::string>& languages;
    const std::map<std::string, std::map<std::string, std::string>>& tables;
    std::ostream& out;
    std::string file;

    void Row(const std::string& pointer, const Json& v) {
        std::string key;
        if (v.is_object()) key = v.value("key", "");
        out << Cell(file) << '\t' << pointer << '\t' << Cell(key);
        if (languages.empty()) out << '\t' << Cell(v.is_string() ? v.get<std::string>() : "");
        for (const std::string& lang : languages) {
            std::string text = v.is_string() ? v.get<std::string>() : "";
            if (!key.empty()) {
                auto t = tables.find(lang);
                auto it = t == tables.end() ? std::map<std::string, std::string>::const_iterator{}
                                            : t->second.find(key);
                text = t != tables.end() && it != t->second.end() ? it->second : "";
            }
            out << '\t' << Cell(text);
        }
        out << '\n';
    }

    void Value(const Json& v, const Platform::TypeDesc& d, const std::string& pointer) {
        using Platform::ValueKind;
        if (d.kind == ValueKind::String) {
            if (v.is_string() || (v.is_object() && v.contains("key"))) Row(pointer, v);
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
                Value(value, *f->type, pointer + "/" + Escape(name));
    }

    // Objects, their components and children, anywhere in a scene or template file.
    void Walk(const Json& v, const std::string& pointer) {
        if (v.is_object()) {
            if (auto t = v.find("type"); t != v.end() && t->is_string())
                if (const Platform::TypeInfo* type = registry.Find(t->get<std::string>())) {
                    Fields(v, *type, pointer);
                    return;
                }
            for (const auto& [name, value] : v.items()) Walk(value, pointer + "/" + Escape(name));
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

}  // namespace

int WriteStrings(const fs::path& story, std::ostream& out, std::ostream& err) {
    Platform::TypeRegistry registry;
    RegisterAllTypes(registry);
    const Platform::StoryLoad load = Platform::LoadStory(StoryFolder(story), registry);
    if (load.HasErrors() || !load.story) {
        for (const Platform::Problem& p : load.problems) err << p.Format() << '\n';
        return kExitBadInput;
    }
    const fs::path folder = StoryFolder(story);
    std::map<std::string, std::map<std::string, std::string>> tables;
    for (const std::string& lang : load.story->languages) {
        Json t = ReadJson(folder / "strings" / (lang + ".json"));
        if (t.is_object())
            for (const auto& [k, v] : t.items())
                if (v.is_string()) tables[lang][k] = v.get<std::string>();
    }
    out << "file\tpointer\tkey";
    if (load.story->languages.empty()) out << "\ttext";
    for (const std::string& lang : load.story->languages) out << '\t' << lang;
    out << '\n';
    std::vector<fs::path> files;
    std::error_code ec;
    for (const char* sub : {"scenes", "templates"})
        for (fs::recursive_directory_iterator it(folder / sub, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        Walker w{registry, load.story->languages, tables, out,
                 f.lexically_relative(folder).generic_string()};
        w.Walk(ReadJson(f), "");
    }
    return kExitOk;
}

}  // namespace App
