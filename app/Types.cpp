// `comicstage types`: the reference of every type a story can name, read from the registry.
#include "app/Types.h"

#include <cxxabi.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/AllTypes.h"
#include "app/Runner.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Decimal.h"
#include "platform/core/Engine.h"
#include "platform/core/EnumNames.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"

namespace App {

using json = nlohmann::ordered_json;
using Platform::FieldInfo;
using Platform::OperationInfo;
using Platform::TypeCategory;
using Platform::TypeDesc;
using Platform::TypeInfo;
using Platform::TypeRegistry;
using Platform::ValueKind;

namespace {

// The registered name of a C++ type, else its own name without namespaces.
std::string NameOf(const TypeRegistry& registry, std::type_index t) {
    if (const TypeInfo* info = registry.Find(t)) return info->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : t.name();
    std::free(demangled);
    const size_t colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}

std::string KindText(const TypeRegistry& registry, const TypeDesc& d) {
    switch (d.kind) {
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::Double:
            return "double";
        case ValueKind::String:
            return "string";
        case ValueKind::Enum:
            return "enumeration " + NameOf(registry, d.target);
        case ValueKind::Vec2:
            return "2D vector";
        case ValueKind::Vec3:
            return "3D vector";
        case ValueKind::Color:
            return "colour";
        case ValueKind::List:
            return "list of " + KindText(registry, *d.element);
        case ValueKind::Record:
            return "record " + NameOf(registry, d.target);
        case ValueKind::ObjectRef:
            return "object";
        case ValueKind::ComponentRef:
            return "component " + NameOf(registry, d.target);
        case ValueKind::AssetRef:
            return "data asset " + NameOf(registry, d.target);
        case ValueKind::Template:
            return "template";
        case ValueKind::Sprite:
            return "sprite";
        case ValueKind::AudioClip:
            return "audio clip";
        case ValueKind::Font:
            return "font";
        case ValueKind::AnimatorController:
            return "animator controller";
        case ValueKind::TimelineAsset:
            return "timeline";
        case ValueKind::Event:
            return d.eventArg == Platform::ArgKind::None
                       ? "event"
                       : std::string("event carrying ") + Platform::ArgKindName(d.eventArg);
        case ValueKind::LayerMask:
            return "layer mask";
        case ValueKind::RectOffset:
            return "padding";
    }
    return "?";
}

// A float as the shortest decimal that reads back as the same float (0.1, not 0.100000001).
double Shortest(float f) {
    double out = f;
    return Platform::ParseDecimal(Platform::ShortestDecimal(f), out) ? out : static_cast<double>(f);
}

// A field's value written as a story file would write it.
json ValueJson(const TypeRegistry& registry, const TypeDesc& d, void* addr) {
    switch (d.kind) {
        case ValueKind::Bool:
            return *static_cast<const bool*>(addr);
        case ValueKind::Int:
            return *static_cast<const int*>(addr);
        case ValueKind::Float:
            return Shortest(*static_cast<const float*>(addr));
        case ValueKind::Double:
            return *static_cast<const double*>(addr);
        case ValueKind::String:
            return *static_cast<const std::string*>(addr);
        case ValueKind::Enum: {
            const int v = d.enumGet(addr);
            const TypeInfo* e = registry.Find(d.target);
            const Platform::EnumMember* m = e ? e->FindMember(v) : nullptr;
            return m ? json(m->name) : json(v);
        }
        case ValueKind::Vec2: {
            auto& v = *static_cast<const Platform::Vec2*>(addr);
            return json::array({Shortest(v.x), Shortest(v.y)});
        }
        case ValueKind::Vec3: {
            auto& v = *static_cast<const Platform::Vec3*>(addr);
            return json::array({Shortest(v.x), Shortest(v.y), Shortest(v.z)});
        }
        case ValueKind::Color: {
            auto& c = *static_cast<const Platform::Color*>(addr);
            return json::array({Shortest(c.r), Shortest(c.g), Shortest(c.b), Shortest(c.a)});
        }
        case ValueKind::List: {
            json list = json::array();
            for (size_t i = 0; i < d.listSize(addr); ++i)
                list.push_back(ValueJson(registry, *d.element, d.listAt(addr, i)));
            return list;
        }
        case ValueKind::Record: {
            json record = json::object();
            if (const TypeInfo* r = registry.Find(d.target))
                for (const FieldInfo& f : r->fields)
                    record[f.name] = ValueJson(registry, *f.type, f.address(addr));
            return record;
        }
        case ValueKind::Event:
            return json::array();
        case ValueKind::LayerMask: {
            json layers = json::array();
            const auto& mask = *static_cast<const Platform::LayerMask*>(addr);
            for (int i = 0; i < 32; ++i)
                if (mask.Contains(i)) layers.push_back(i);
            return layers;
        }
        case ValueKind::RectOffset: {
            auto& r = *static_cast<const Platform::RectOffset*>(addr);
            return json::array(
                {Shortest(r.left), Shortest(r.right), Shortest(r.top), Shortest(r.bottom)});
        }
        default:
            // References and files: nothing until the story names one.
            return d.isEmpty && !d.isEmpty(addr) ? json("set") : json(nullptr);
    }
}

const char* CategoryName(TypeCategory c) {
    static constexpr const char* kNames[] = {"component", "data asset", "record", "enumeration",
                                             "scene object"};
    return Platform::EnumName(c, kNames, "?");
}

std::string Signature(const TypeRegistry& registry, const OperationInfo& op) {
    std::string arg;
    switch (op.arg) {
        case Platform::ArgKind::None:
            break;
        case Platform::ArgKind::Component:
        case Platform::ArgKind::Asset:
            arg = std::string(Platform::ArgKindName(op.arg)) +
                  (op.argType == typeid(void) ? "" : " " + NameOf(registry, op.argType));
            break;
        default:
            arg = Platform::ArgKindName(op.arg);
    }
    return op.name + "(" + arg + ")";
}

// Where a type is listed: its menu path without the last step, else its namespace, else
// the engine's own components.
std::string GroupOf(const TypeInfo& t) {
    if (!t.menuPath.empty()) {
        const size_t slash = t.menuPath.rfind('/');
        return slash == std::string::npos ? t.menuPath : t.menuPath.substr(0, slash);
    }
    const size_t dot = t.name.rfind('.');
    if (dot == std::string::npos)
        return t.category == TypeCategory::Asset ? "Engine assets" : "Engine components";
    std::string ns = t.name.substr(0, dot);
    std::replace(ns.begin(), ns.end(), '.', '/');
    return ns;
}

// The default values of every registered component and data asset, read from instances
// made on an inactive object of a private engine (so no callback runs).
class Defaults {
  public:
    explicit Defaults(const TypeRegistry& registry) : registry_(registry), engine_(registry) {}

    // The default of each field, by field name; empty when the type cannot be made.
    json Of(const TypeInfo& t) {
        json out = json::object();
        void* self = nullptr;
        if (t.category == TypeCategory::Component && t.create) {
            Platform::GameObject* o = engine_.CreateObject("defaults");
            o->SetActive(false);
            if (Platform::Component* c = registry_.AddComponent(*o, t)) self = t.self(c);
        } else if (t.category == TypeCategory::Asset && t.create) {
            assets_.push_back(t.create());
            self = t.self(assets_.back().get());
        } else if (t.category == TypeCategory::Record) {
            return out;  // records show their fields' kinds; their defaults come with the field
        }
        if (!self) return out;
        for (const FieldInfo& f : t.fields)
            out[f.name] = ValueJson(registry_, *f.type, f.address(self));
        return out;
    }

  private:
    const TypeRegistry& registry_;
    Platform::Engine engine_;
    std::vector<std::unique_ptr<Platform::Object>> assets_;
};

// A field's description; a field of records (or lists of them) carries the record's own
// fields under "record", so one type's reference shows what each entry needs.
json FieldJson(const TypeRegistry& registry, const FieldInfo& f, const json& defaults,
               int depth = 0) {
    json j;
    j["name"] = f.name;
    j["kind"] = KindText(registry, *f.type);
    if (defaults.contains(f.name)) j["default"] = defaults[f.name];
    if (f.range) j["range"] = json::array({f.range->first, f.range->second});
    const TypeDesc* d = f.type;
    while (d->kind == ValueKind::List) d = d->element;
    if (d->kind == ValueKind::Enum)
        if (const TypeInfo* e = registry.Find(d->target)) {
            j["members"] = json::array();
            for (const Platform::EnumMember& m : e->members) j["members"].push_back(m.name);
        }
    if (!f.group.empty()) j["group"] = f.group;
    j["needed"] = f.needed;
    if (!f.neededWhen.empty()) j["neededWhen"] = f.neededWhen;
    if (!f.description.empty()) j["description"] = f.description;
    const TypeInfo* record = d->kind == ValueKind::Record ? registry.Find(d->target) : nullptr;
    // Records nest only a few levels deep; the bound guards against a record holding itself.
    if (record && record->category == TypeCategory::Record && depth < 4) {
        json fields = json::array();
        for (const FieldInfo& rf : record->fields)
            fields.push_back(FieldJson(registry, rf, json::object(), depth + 1));
        j["record"] = {{"name", record->name}, {"fields", std::move(fields)}};
    }
    return j;
}

json TypeJson(const TypeRegistry& registry, const TypeInfo& t, Defaults& defaults) {
    json j;
    j["name"] = t.name;
    j["category"] = CategoryName(t.category);
    j["group"] = GroupOf(t);
    if (!t.menuPath.empty()) j["menu"] = t.menuPath;
    if (t.category == TypeCategory::Enum) {
        j["members"] = json::array();
        for (const Platform::EnumMember& m : t.members)
            j["members"].push_back({{"name", m.name}, {"value", m.value}});
        return j;
    }
    const json values = defaults.Of(t);
    j["fields"] = json::array();
    for (const FieldInfo& f : t.fields) j["fields"].push_back(FieldJson(registry, f, values));
    j["operations"] = json::array();
    for (const OperationInfo& op : t.operations) {
        json o{{"name", op.name}, {"signature", Signature(registry, op)}};
        o["argument"] =
            op.arg == Platform::ArgKind::None ? json(nullptr) : json(Platform::ArgKindName(op.arg));
        j["operations"].push_back(std::move(o));
    }
    j["requires"] = json::array();
    for (std::type_index r : t.requires_) j["requires"].push_back(NameOf(registry, r));
    return j;
}

// The types `types` lists: components and data assets, by group then name.
std::vector<const TypeInfo*> Listed(const TypeRegistry& registry, bool withRecords) {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t : registry.All())
        if (t->category == TypeCategory::Component || t->category == TypeCategory::Asset ||
            (withRecords && t->category == TypeCategory::Record))
            out.push_back(t);
    std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) {
        const bool ra = a->category == TypeCategory::Record,
                   rb = b->category == TypeCategory::Record;
        if (ra != rb) return rb;
        const std::string ga = ra ? "" : GroupOf(*a), gb = rb ? "" : GroupOf(*b);
        return ga != gb ? ga < gb : a->name < b->name;
    });
    return out;
}

std::string Compact(const json& v) {
    return v.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string Allowed(const json& field) {
    if (field.contains("range"))
        return Compact(field["range"][0]) + " to " + Compact(field["range"][1]);
    if (field.contains("members")) {
        std::string out;
        for (const json& m : field["members"])
            out += (out.empty() ? "" : ", ") + m.get<std::string>();
        return "one of " + out;
    }
    return "";
}

// Whether a run needs the field set, as the reference says it ("" when it does not).
std::string NeededText(const json& f) {
    if (f["needed"].get<bool>()) return "needed by a run";
    if (f.contains("neededWhen")) return "needed when " + f["neededWhen"].get<std::string>();
    return "";
}

// One field, then the fields of its records one step further in.
void PrintField(const json& f, const std::string& indent, std::ostream& out) {
    out << indent << f["name"].get<std::string>() << ": " << f["kind"].get<std::string>();
    if (f.contains("default")) out << ", default " << Compact(f["default"]);
    const std::string allowed = Allowed(f);
    if (!allowed.empty()) out << ", " << allowed;
    const std::string needed = NeededText(f);
    if (!needed.empty()) out << ", " << needed;
    out << '\n';
    if (f.contains("description"))
        out << indent << "    " << f["description"].get<std::string>() << '\n';
    if (f.contains("record"))
        for (const json& rf : f["record"]["fields"]) PrintField(rf, indent + "  ", out);
}

void PrintType(const json& t, std::ostream& out) {
    out << t["name"].get<std::string>() << " (" << t["category"].get<std::string>();
    if (t.contains("menu")) out << ", menu " << t["menu"].get<std::string>();
    out << ")\n";
    if (t.contains("members")) {
        out << "members:\n";
        for (const json& m : t["members"])
            out << "  " << m["name"].get<std::string>() << " = " << m["value"].get<int>() << '\n';
        return;
    }
    if (!t["requires"].empty()) {
        out << "requires on its object:";
        for (const json& r : t["requires"]) out << ' ' << r.get<std::string>();
        out << '\n';
    }
    out << "fields:";
    if (t["fields"].empty()) out << " none";
    out << '\n';
    std::string group;
    for (const json& f : t["fields"]) {
        const std::string g = f.value("group", "");
        if (g != group && !g.empty()) out << "  [" << g << "]\n";
        group = g;
        PrintField(f, "  ", out);
    }
    out << "operations:";
    if (t["operations"].empty()) out << " none";
    out << '\n';
    for (const json& o : t["operations"]) out << "  " << o["signature"].get<std::string>() << '\n';
}

std::string Cell(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out;
}

void PrintMarkdown(const TypeRegistry& registry, std::ostream& out) {
    Defaults defaults(registry);
    out << "# Type reference\n\n"
           "Every component, data asset and record a story can name, with each field's kind, "
           "default, allowed values, editor group and whether a run needs it set, and each "
           "operation an event, marker, signal or `call` can name. The same is printed by "
           "`comicstage types TYPE`. This page is generated by `comicstage types --markdown` "
           "(run `scripts/gen-reference`); do not edit it by hand.\n\n"
           "Kinds are written as in docs/format.md. \"needed\" marks a reference a run uses "
           "without looking whether it is set: leaving it empty is a load error; \"when ...\" "
           "marks one a run needs only while another field of the same object says so.\n";
    std::string group;
    for (const TypeInfo* t : Listed(registry, true)) {
        const std::string g =
            t->category == TypeCategory::Record ? "Records (field values)" : GroupOf(*t);
        if (g != group) out << "\n## " << g << "\n";
        group = g;
        const json j = TypeJson(registry, *t, defaults);
        out << "\n### `" << t->name << "`\n\n" << j["category"].get<std::string>();
        if (j.contains("menu")) out << "; menu `" << j["menu"].get<std::string>() << "`";
        if (!j["requires"].empty()) {
            out << "; requires on its object:";
            bool first = true;
            for (const json& r : j["requires"]) {
                out << (first ? " " : ", ") << '`' << r.get<std::string>() << '`';
                first = false;
            }
        }
        out << ".\n";
        if (!j["fields"].empty()) {
            out << "\n| field | kind | default | allowed | group | needed |\n"
                   "|---|---|---|---|---|---|\n";
            for (const json& f : j["fields"]) {
                out << "| `" << f["name"].get<std::string>() << "` | "
                    << Cell(f["kind"].get<std::string>()) << " | ";
                if (f.contains("default")) out << '`' << Cell(Compact(f["default"])) << '`';
                out << " | " << Cell(Allowed(f)) << " | " << Cell(f.value("group", "")) << " | "
                    << (f["needed"].get<bool>() ? "yes"
                        : f.contains("neededWhen")
                            ? "when " + Cell(f["neededWhen"].get<std::string>())
                            : "")
                    << " |\n";
            }
            for (const json& f : j["fields"])
                if (f.contains("description"))
                    out << "\n`" << f["name"].get<std::string>()
                        << "`: " << f["description"].get<std::string>() << "\n";
        }
        if (!j["operations"].empty()) {
            out << "\nOperations:";
            bool first = true;
            for (const json& o : j["operations"]) {
                out << (first ? " " : ", ") << '`' << o["signature"].get<std::string>() << '`';
                first = false;
            }
            out << ".\n";
        }
    }
}

// A TYPE that names no type: its short name when that is unique, else the nearest name.
const TypeInfo* Lookup(const TypeRegistry& registry, const std::string& name, std::string* hint) {
    if (const TypeInfo* t = registry.Find(name)) return t;
    std::vector<std::string> names;
    const TypeInfo* bySuffix = nullptr;
    int suffixCount = 0;
    for (const TypeInfo* t : registry.All()) {
        names.push_back(t->name);
        const std::string& n = t->name;
        if (n.size() > name.size() && n.compare(n.size() - name.size(), name.size(), name) == 0 &&
            n[n.size() - name.size() - 1] == '.') {
            bySuffix = t;
            ++suffixCount;
        }
    }
    if (suffixCount == 1) return bySuffix;
    *hint = Platform::NearestName(name, names);
    if (hint->empty()) {
        // Near a type's short name ("PhoneControler"): the hint is that type's full name.
        std::vector<std::string> shortNames;
        for (const std::string& n : names) shortNames.push_back(n.substr(n.rfind('.') + 1));
        const std::string nearest = Platform::NearestName(name, shortNames);
        for (size_t i = 0; i < names.size() && hint->empty(); ++i)
            if (!nearest.empty() && shortNames[i] == nearest) *hint = names[i];
    }
    return nullptr;
}

}  // namespace

CLI::App* AddTypesCommand(CLI::App& app, TypesOptions& options, std::string_view chosen) {
    CLI::App* cmd = app.add_subcommand(
        "types", "List the component and data-asset types a story can name, or show one");
    if (cmd->get_name() != chosen) return cmd;
    cmd->add_option("TYPE", options.type, "The type to show (its full or short name)");
    CLI::Option* jsonFlag = cmd->add_flag("--json", options.json, "Print the same as JSON");
    cmd->add_flag("--markdown", options.markdown, "Print the whole reference as Markdown")
        ->excludes(jsonFlag);
    return cmd;
}

int RunTypes(const TypesOptions& options, std::ostream& out, std::ostream& err) {
    TypeRegistry registry;
    RegisterAllTypes(registry);
    if (options.markdown) {
        if (!options.type.empty()) {
            err << "comicstage: command line: --markdown prints every type; leave out TYPE\n";
            return kExitBadInput;
        }
        PrintMarkdown(registry, out);
        return kExitOk;
    }
    Defaults defaults(registry);
    if (options.type.empty()) {
        if (options.json) {
            json all = json::array();
            for (const TypeInfo* t : Listed(registry, false))
                all.push_back(TypeJson(registry, *t, defaults));
            out << all.dump(2) << '\n';
            return kExitOk;
        }
        std::string group;
        for (const TypeInfo* t : Listed(registry, false)) {
            const std::string g = GroupOf(*t);
            if (g != group) out << (group.empty() ? "" : "\n") << g << ":\n";
            group = g;
            out << "  " << t->name << (t->category == TypeCategory::Asset ? " (data asset)" : "")
                << '\n';
        }
        return kExitOk;
    }
    std::string hint;
    const TypeInfo* t = Lookup(registry, options.type, &hint);
    if (!t || t->category == TypeCategory::Object) {
        Platform::Problem p;
        p.file = "comicstage";
        p.location = "types";
        p.message = "no type is named '" + options.type + "'";
        if (!hint.empty()) p.message += " (did you mean '" + hint + "'?)";
        err << p.Format() << '\n';
        return kExitBadInput;
    }
    const json j = TypeJson(registry, *t, defaults);
    if (options.json)
        out << j.dump(2) << '\n';
    else
        PrintType(j, out);
    return kExitOk;
}

}  // namespace App
