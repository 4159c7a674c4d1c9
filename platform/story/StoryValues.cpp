// The story loader's values: a field's JSON written into the field by its kind, references
// resolved in their scene or template, scene-data calls and timelines.
#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/animation/TimelineAsset.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/AppServices.h"
#include "platform/story/StorySession.h"

namespace Platform::loader {

std::shared_ptr<AnimatorController> CompileController(Session& s, const Json& v,
                                                      const std::string& file, const Where& at);
void CompileCurves(Session& s, const Json& list, const std::string& file, const Where& at,
                   std::vector<Curve>& out);

namespace {

// The words are matched to ArgKind by position, so their order has to follow the enumerators; a
// kind outside the table is given as "?".
const char* ArgWords(ArgKind k) {
    static constexpr const char* kWords[] = {"no argument",
                                             "a bool",
                                             "an int",
                                             "a float",
                                             "a string",
                                             "an object reference",
                                             "a component reference",
                                             "a data-asset reference"};
    return EnumName(k, kWords, "?");
}

// __cxa_demangle returns a malloc'd buffer that the caller must release with free, or null when it
// fails. On failure the raw type name is used instead, and freeing the null pointer does nothing.
std::string CppName(std::type_index t) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : t.name();
    std::free(demangled);
    return out;
}

// The whole number a JSON value holds, when it is one (within 64 bits).
std::optional<int64_t> Whole(const Json& v) {
    // Unsigned values are tested first because is_number_integer is true for them as well, and
    // reading a large one as int64_t would wrap to a negative number. Clamping keeps the sign:
    // 18446744073709551615 becomes 9223372036854775807, not -1, so a later 32-bit check still
    // refuses it.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        return u > uint64_t(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    // A number written with a point or an exponent is held as a double, so 3.0 gets here and not
    // to the integer tests above. The cast is defined just for doubles that fit int64_t, so it
    // depends on what IsWholeNumber lets through.
    if (IsWholeNumber(v)) return static_cast<int64_t>(v.get<double>());
    return std::nullopt;
}

bool IsInt32(int64_t i) {
    return i >= INT32_MIN && i <= INT32_MAX;
}

// Gives -1 for a character that is no hex digit, so that the caller can tell it from the digit 0.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Accepts '#' with six or eight digits and gives nullopt for any other text; it reports nothing
// itself, the caller does. Each pair of digits becomes one channel from 0 to 1, and alpha stays 1
// when it is not written. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502, 0 and alpha 1.
std::optional<Color> ParseHexColor(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    float c[4] = {1, 1, 1, 1};
    // The bound counts the pairs after '#': for 7 characters i runs 0 to 2, for 9 characters 0 to
    // 3. The length test above makes the number of digits even, so s[2 + i * 2] never reads past
    // the end and c is never overrun.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{c[0], c[1], c[2], c[3]};
}

namespace {

// Both limits are inclusive. Callers index v[0], v[1] and so on straight after this test, so it
// must come first: it establishes that v is an array, that the elements exist and that they
// convert to numbers.
bool AllNumbers(const Json& v, size_t lo, size_t hi) {
    return v.is_array() && v.size() >= lo && v.size() <= hi &&
           std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
}

// Either filter may be null and is then skipped; with both given, a component has to pass both.
// When several components match, the one with the lowest index wins, so the order of components on
// the object matters to references that name no type.
Component* FirstComponent(GameObject& o, const TypeInfo* named, bool (*accepts)(const Object*)) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Component* c = o.ComponentAt(i);
        if (named && !named->self(c)) continue;
        if (accepts && !accepts(c)) continue;
        return c;
    }
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------------ references

namespace {

// Longer sibling lists are looked up through an index of their names.
constexpr size_t kIndexedSiblings = 32;

// A path as written, resolved from the roots of a scene or the root of a template instance.
GameObject* FindObject(Session& s, std::string_view path, const Scope* scope,
                       const std::string& file, const Where& at) {
    // A null scope means there are no scene objects to search, as for the values of a data asset,
    // so any object path is an error there. With a scope, root is set for a template instance and
    // null for a scene, whose objects are reached through roots.
    if (!scope) {
        s.Error(file, at,
                "expected no reference to a scene object here: a data asset has no scene");
        return nullptr;
    }
    // The other file is named when the path is written outside the file that holds the objects. A
    // timeline kept in its own file is such a case: its errors belong to the timeline file while
    // its paths are searched in the caller's scene or template.
    const std::string where =
        std::string(scope->root ? "the template" : "the scene") +
        (scope->file && *scope->file != file ? " " + Quoted(*scope->file) : "");
    if (path.empty()) {
        s.Error(file, at, "expected a path of object names, found ''");
        return nullptr;
    }
    GameObject* current = scope->root;  // a scene: null, the search starts among its roots
    std::string_view rest = path;
    // In a template the search starts below the root, so the root itself needs a spelling of its
    // own: "." is the root, and "./A/B" means the same as "A/B". In a scene "." has no special
    // meaning and is looked up as an object name.
    if (scope->root) {
        if (rest == ".") return scope->root;
        if (rest.rfind("./", 0) == 0) rest.remove_prefix(2);
    }
    // Each pass takes one segment and goes one level down. For "A/B" the first pass finds A among
    // the roots or the template root's children, the second finds B among A's children.
    for (;;) {
        const size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // An empty segment comes from a leading slash, a trailing slash or a double one, as in
        // "A//B". It is refused here and never compared with object names.
        if (segment.empty()) {
            s.Error(file, at,
                    "expected object names separated by single '/', found " + Quoted(path));
            return nullptr;
        }
        // A scope with neither a root nor a root list counts as having no children. That also
        // keeps child from dereferencing a null roots, since it is called just for indexes below
        // n.
        const size_t n = current ? current->ChildCount() : scope->roots ? scope->roots->size() : 0;
        auto child = [&](size_t i) { return current ? current->Child(i) : (*scope->roots)[i]; };
        GameObject* next = nullptr;
        // "#2" picks a sibling by its zero-based position, here the third, which reaches objects
        // whose names are the same. A lone "#" is an ordinary name, and "#2a" turns into one when
        // the loop meets the 'a'. A sibling really named "#2" cannot be reached by that name,
        // because the number is taken first.
        bool numbered = segment.size() > 1 && segment[0] == '#';
        size_t index = 0;
        for (size_t i = 1; numbered && i < segment.size(); ++i) {
            // The cap stops a long run of digits from overflowing: SIZE_MAX / 20 times 10 is about
            // half of SIZE_MAX, which leaves room for the next digit. A capped index is still far
            // above any child count, so it finds nothing. When the character is not a digit the
            // index computed is meaningless, but numbered is already false and it goes unused.
            numbered = segment[i] >= '0' && segment[i] <= '9';
            index =
                std::min<size_t>(index * 10 + static_cast<size_t>(segment[i] - '0'), SIZE_MAX / 20);
        }
        if (numbered) {
            if (index < n) next = child(index);
        } else if (n > kIndexedSiblings) {
            // The parent's address tells the index which sibling list is meant; root objects of a
            // scene have no parent, so the address of the root list takes its place.
            next = s.ChildNamed(current ? static_cast<const void*>(current) : scope->roots, n,
                                child, segment);
        } else {
            // The first sibling with the name wins; later ones with the same name need the "#N"
            // form.
            for (size_t i = 0; i < n && !next; ++i)
                if (child(i)->Name() == segment) next = child(i);
        }
        if (!next) {
            // Outside loading a path that finds no object is an ordinary null result without a
            // message, and the work of collecting names for one is skipped. A malformed path is
            // passed to Error in either case.
            if (!s.Loading()) return nullptr;
            std::vector<std::string> names;
            // Names for the suggestion are gathered just for short lists. For more than
            // kIndexedSiblings siblings the list stays empty, so DidYouMean gets no candidates.
            for (size_t i = 0; i < n && n <= kIndexedSiblings; ++i)
                names.push_back(child(i)->Name());
            // segment is a view into path, so the difference of the two pointers is its position.
            // For "Room/Desk/Lamp" with no Lamp the offset is 10, and the first 9 characters give
            // the parent "Room/Desk". The subtraction of 1 cannot underflow, as that branch is
            // taken after at least one segment and its slash were consumed.
            const size_t offset = static_cast<size_t>(segment.data() - path.data());
            const std::string parent = !current ? "among the root objects"
                                       : current == scope->root
                                           ? "under the template's root"
                                           : "under " + Quoted(path.substr(0, offset - 1));
            s.Error(file, at,
                    "expected an object of " + where + " at " + Quoted(path) + ", found no " +
                        Quoted(segment) + " " + parent + DidYouMean(segment, names));
            return nullptr;
        }
        current = next;
        // The last segment has no slash after it and ends the search. Otherwise the slash is
        // dropped too; a trailing one leaves rest empty, which the next pass reports.
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return current;
}

// The path of a { "ref": PATH, ... } value, checked.
std::optional<std::string_view> RefPath(Session& s, const Json& v, const std::string& file,
                                        const Where& at,
                                        std::initializer_list<std::string_view> keys,
                                        const char* shape) {
    // Returns nullopt after reporting a value that is no object or has no string under "ref".
    // Unexpected keys are left to CheckKeys and do not stop the path from being used.
    if (!v.is_object()) {
        s.Error(file, at, std::string("expected ") + shape + ", found " + Found(v));
        return std::nullopt;
    }
    CheckKeys(s, v, keys, file, at, "a reference");
    auto it = v.find("ref");
    if (it == v.end() || !it->is_string()) {
        s.Error(file, it == v.end() ? at : at.Key("ref"),
                std::string("expected ") + shape + ", found " +
                    (it == v.end() ? std::string("no \"ref\"") : Found(*it)));
        return std::nullopt;
    }
    // The view points into the string held by v, so v must outlive it and must not be changed
    // while it is in use.
    return std::string_view(it->get_ref<const std::string&>());
}

// A component type named in a reference.
const TypeInfo* ComponentType(Session& s, const Json& v, const std::string& file, const Where& at) {
    if (!v.is_string()) {
        s.Error(file, at, "expected a component type name, found " + Found(v));
        return nullptr;
    }
    const std::string& name = v.get_ref<const std::string&>();
    const TypeInfo* t = s.registry().Find(name);
    // The category is tested as well as the name: the registry also holds records, enumerations
    // and other types, and naming one of those is answered like an unknown name, with suggestions
    // drawn from components alone.
    if (!t || t->category != TypeCategory::Component) {
        s.Error(file, at,
                "unknown component type " + Quoted(name) +
                    ": expected a registered component type" +
                    DidYouMean(name, s.registry().Names(TypeCategory::Component)));
        return nullptr;
    }
    return t;
}

}  // namespace

GameObject* Session::ResolveObject(const Json& ref, const Scope* scope, const std::string& file,
                                   const Where& at) {
    // A JSON null is refused here like any other value that is not an object. A field that may be
    // null has to test for it before calling, as the ObjectRef case of Applier::Apply does. A null
    // result covers both a bad value and a path that finds nothing.
    auto path =
        RefPath(*this, ref, file, at, {"ref"}, "an object reference { \"ref\": PATH } or null");
    return path ? FindObject(*this, *path, scope, file, at.Key("ref")) : nullptr;
}

// ------------------------------------------------------------------ values by kind

namespace {

// Writes JSON values into fields through raw addresses. Apply dispatches on the kind, and lists
// and records call back into it for their elements and fields with a longer position, so nesting
// needs no other handling. Scope and file are borrowed and stay the same throughout; scope may be
// null, and then references to scene objects fail. A false result means that the value or some
// part of it was refused.
struct Applier {
    Session& s;
    const Scope* scope;
    const std::string& file;

    // Falls back to the C++ name so that a message can still name a type that was never
    // registered.
    std::string TargetName(const TypeDesc& d) {
        const TypeInfo* t = s.registry().Find(d.target);
        return t ? t->name : CppName(d.target);
    }

    // Always returns false, so a step can report and refuse in one return statement.
    bool Fail(const Where& at, std::string message) {
        s.Error(file, at, std::move(message));
        return false;
    }

    // Both ends of the range are allowed, and a value without a field or without a declared range
    // passes. Callers test before they write, so a value out of range leaves the field as it was.
    bool InRange(double x, const FieldInfo* field, const Where& at) {
        if (!field || !field->range) return true;
        const auto [lo, hi] = *field->range;
        if (x >= lo && x <= hi) return true;
        return Fail(at, "value out of range: expected " + NumberText(lo) + " to " + NumberText(hi) +
                            ", found " + NumberText(x));
    }

    // A field's value by its kind; each kind that needs more than a line or two reads in a step
    // of its own below.
    bool Apply(const TypeDesc& d, void* addr, const Json& v, const Where& at,
               const FieldInfo* field) {
        // addr has to point at an object of exactly the type that d.kind stands for, because the
        // static_casts below cannot check it. A kind without a case drops out of the switch to the
        // error at the end.
        switch (d.kind) {
            case ValueKind::Bool:
                if (!v.is_boolean()) return Fail(at, "expected true or false, found " + Found(v));
                *static_cast<bool*>(addr) = v.get<bool>();
                return true;
            case ValueKind::Int:
                return IntValue(addr, v, at, field);
            case ValueKind::Float:
            case ValueKind::Double:
                return RealValue(d, addr, v, at, field);
            case ValueKind::String:
                return StringValue(addr, v, at);
            case ValueKind::Enum:
                return Enum(d, addr, v, at);
            case ValueKind::Vec2:
                if (!AllNumbers(v, 2, 2))
                    return Fail(at, "expected a vector [x, y], found " + Found(v));
                *static_cast<Vec2*>(addr) = {v[0].get<float>(), v[1].get<float>()};
                return true;
            case ValueKind::Vec3:
                // Two numbers are enough and leave z at 0, so [3, 4] becomes (3, 4, 0).
                if (!AllNumbers(v, 2, 3))
                    return Fail(at, "expected a vector [x, y, z] or [x, y], found " + Found(v));
                *static_cast<Vec3*>(addr) = {v[0].get<float>(), v[1].get<float>(),
                                             v.size() == 3 ? v[2].get<float>() : 0.0f};
                return true;
            case ValueKind::Color:
                return ColorValue(addr, v, at);
            case ValueKind::List:
                return ListValue(d, addr, v, at, field);
            case ValueKind::Record:
                return Record(d, addr, v, at);
            case ValueKind::ObjectRef: {
                // Null is a valid value that clears the reference, not an error. The comma
                // expression performs the assignment first and then returns true.
                if (v.is_null()) return d.refAssign(addr, nullptr), true;
                GameObject* o = s.ResolveObject(v, scope, file, at);
                if (!o) return false;
                d.refAssign(addr, o);
                return true;
            }
            case ValueKind::ComponentRef:
                return ComponentRef(d, addr, v, at);
            case ValueKind::AssetRef:
                return AssetRef(d, addr, v, at);
            case ValueKind::Template:
                return TemplateValue(addr, v, at);
            // For the resource kinds from here to the timeline, the pointer the session hands back
            // is stored as it is and the step returns true, so the result does not tell whether a
            // resource was found. The timeline alone also needs the scope, because its tracks
            // refer to scene objects.
            case ValueKind::Sprite:
                *static_cast<SpritePtr*>(addr) = s.SpriteOf(v, file, at);
                return true;
            case ValueKind::AudioClip:
                *static_cast<AudioClipPtr*>(addr) = s.ClipOf(v, file, at);
                return true;
            case ValueKind::Font:
                *static_cast<FontPtr*>(addr) = s.FontOf(v, file, at);
                return true;
            case ValueKind::AnimatorController:
                *static_cast<AnimatorControllerPtr*>(addr) = s.ControllerOf(v, file, at);
                return true;
            case ValueKind::TimelineAsset:
                *static_cast<TimelineAssetPtr*>(addr) = s.TimelineOf(v, scope, file, at);
                return true;
            case ValueKind::Event:
                return EventValue(d, addr, v, at);
            case ValueKind::LayerMask:
                return LayerMaskValue(addr, v, at);
            case ValueKind::RectOffset: {
                if (!AllNumbers(v, 4, 4))
                    return Fail(at,
                                "expected padding [left, right, top, bottom], found " + Found(v));
                *static_cast<RectOffset*>(addr) = {v[0].get<float>(), v[1].get<float>(),
                                                   v[2].get<float>(), v[3].get<float>()};
                return true;
            }
        }
        return Fail(at, "this kind of field cannot be set from a story file");
    }

    bool IntValue(void* addr, const Json& v, const Where& at, const FieldInfo* field) {
        // Whole also accepts 3.0, so both 3 and 3.0 can fill an int field. The 32-bit test has to
        // come before the cast to int, and the field is written after every test has passed.
        auto i = Whole(v);
        if (!i) return Fail(at, "expected a whole number, found " + Found(v));
        if (!IsInt32(*i))
            return Fail(at, "expected a whole number within 32 bits, found " + Found(v));
        if (!InRange(static_cast<double>(*i), field, at)) return false;
        *static_cast<int*>(addr) = static_cast<int>(*i);
        return true;
    }

    // A float or a double.
    bool RealValue(const TypeDesc& d, void* addr, const Json& v, const Where& at,
                   const FieldInfo* field) {
        if (!v.is_number()) return Fail(at, "expected a number, found " + Found(v));
        const double x = v.get<double>();
        // A value can be a fine double and still be too large for a float: 1e39 turns infinite
        // when narrowed, so it is refused. A double field skips this test. The range check uses
        // the unrounded double.
        if (d.kind == ValueKind::Float && !std::isfinite(static_cast<float>(x)))
            return Fail(at,
                        "expected a number within the range of a float, found " + NumberText(x));
        if (!InRange(x, field, at)) return false;
        if (d.kind == ValueKind::Float)
            *static_cast<float*>(addr) = static_cast<float>(x);
        else
            *static_cast<double*>(addr) = x;
        return true;
    }

    // A string as written, or a { "key" } of the story's strings.
    bool StringValue(void* addr, const Json& v, const Where& at) {
        // An object counts as a text by key just when it has "key"; any other object falls through
        // to the error for a value that is no string.
        if (v.is_object() && v.contains("key")) {
            auto text = s.Localized(v, file, at);
            if (!text) return false;
            *static_cast<std::string*>(addr) = std::move(*text);
            return true;
        }
        if (!v.is_string()) return Fail(at, "expected a string, found " + Found(v));
        *static_cast<std::string*>(addr) = v.get_ref<const std::string&>();
        return true;
    }

    // Every element is read, so that one bad element does not hide the errors of the others.
    bool ListValue(const TypeDesc& d, void* addr, const Json& v, const Where& at,
                   const FieldInfo* field) {
        if (!v.is_array()) return Fail(at, "expected a list, found " + Found(v));
        // The list takes its final length before any element is read, so that listAt has a place
        // for each one. An element that fails stays as listResize left it and is not removed,
        // which keeps the positions of the others equal to those in the JSON.
        d.listResize(addr, v.size());
        bool ok = true;
        // The &= evaluates Apply on every pass, where && would stop calling it after the first
        // failure. The list's own field is handed down, so a range declared on the list applies to
        // each element.
        for (size_t i = 0; i < v.size(); ++i)
            ok &= Apply(*d.element, d.listAt(addr, i), v[i], at.At(i), field);
        return ok;
    }

    bool TemplateValue(void* addr, const Json& v, const Where& at) {
        auto& out = *static_cast<TemplatePtr*>(addr);
        // Null empties the template field and counts as success. In the steps below, a bad path, a
        // file that does not load or one that is not buildable leaves the previous template in
        // place.
        if (v.is_null()) return out.reset(), true;
        if (!v.is_string()) return Fail(at, "expected a template (a path), found " + Found(v));
        auto path = s.PathOf(v, file, at);
        if (!path) return false;
        const ObjectFile* t = s.LoadTemplate(*path, file, at);
        if (!t || !t->buildable) return false;
        out = s.SharedTemplate(*t);
        return true;
    }

    // An event's list of calls; the calls that resolve are kept even when others do not.
    bool EventValue(const TypeDesc& d, void* addr, const Json& v, const Where& at) {
        // The old calls go first, so the JSON replaces the list and does not add to it. Null
        // therefore means no calls, and a value that is no list also leaves the event empty,
        // besides being reported.
        EventBase* e = d.eventGet(addr);
        e->calls.clear();
        if (v.is_null()) return true;
        if (!v.is_array())
            return Fail(at, "expected a list of calls [{ \"target\", \"call\", \"arg\" }], found " +
                                Found(v));
        e->calls.reserve(v.size());
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            // The event's argument kind goes along with each entry, so that a call without an
            // "arg" can be bound to pass on the value the event carries.
            PersistentCall call;
            if (s.Call(v[i], d.eventArg, scope, file, at.At(i), call))
                e->calls.push_back(std::move(call));
            else
                ok = false;
        }
        return ok;
    }

    bool LayerMaskValue(void* addr, const Json& v, const Where& at) {
        if (!v.is_array()) return Fail(at, "expected a list of layer numbers, found " + Found(v));
        // Bits are gathered in a local value, so a bad entry leaves the field untouched; unlike
        // lists, the first one ends the reading. [0, 3] gives 1 + 8 = 9, a repeated layer changes
        // nothing and an empty list gives 0. The limit of 31 also keeps the shift within the 32
        // bits.
        uint32_t bits = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            auto layer = Whole(v[i]);
            if (!layer || *layer < 0 || *layer > 31)
                return Fail(at.At(i), "expected a layer number from 0 to 31, found " + Found(v[i]));
            bits |= 1u << *layer;
        }
        static_cast<LayerMask*>(addr)->bits = bits;
        return true;
    }

    bool Enum(const TypeDesc& d, void* addr, const Json& v, const Where& at) {
        // The enumeration may not be registered, in which case e is null: a member name then
        // cannot be found and fails, while a number is still accepted.
        const TypeInfo* e = s.registry().Find(d.target);
        if (v.is_string()) {
            const std::string& name = v.get_ref<const std::string&>();
            const EnumMember* m = e ? e->FindMember(name) : nullptr;
            if (!m) {
                std::vector<std::string> names;
                std::string list;
                if (e)
                    for (const EnumMember& em : e->members) {
                        names.push_back(em.name);
                        list += (list.empty() ? "" : ", ") + em.name;
                    }
                return Fail(at, "unknown enumeration member " + Quoted(name) + " of " +
                                    TargetName(d) + ": expected one of " + list +
                                    " or a 32-bit number" + DidYouMean(name, names));
            }
            d.enumSet(addr, m->value);
            return true;
        }
        auto i = Whole(v);
        // A number is checked for its 32-bit size but not against the members, so a value without
        // a name can be stored.
        if (!i || !IsInt32(*i))
            return Fail(at, "expected a member name of " + TargetName(d) +
                                " or a 32-bit number, found " + Found(v));
        d.enumSet(addr, static_cast<int>(*i));
        return true;
    }

    bool ColorValue(void* addr, const Json& v, const Where& at) {
        if (v.is_string()) {
            auto c = ParseHexColor(v.get_ref<const std::string&>());
            if (!c)
                return Fail(at,
                            "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + Found(v));
            *static_cast<Color*>(addr) = *c;
            return true;
        }
        // Three numbers leave alpha at 1, so [1, 0.5, 0] is opaque. Components outside 0 to 1 are
        // refused, not clamped, and the field is written after all of them have passed.
        if (!AllNumbers(v, 3, 4))
            return Fail(at, "expected a colour [r, g, b, a] or \"#RRGGBB\", found " + Found(v));
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            const double x = v[i].get<double>();
            if (x < 0 || x > 1)
                return Fail(at.At(i),
                            "expected a colour component from 0 to 1, found " + NumberText(x));
            c[i] = static_cast<float>(x);
        }
        *static_cast<Color*>(addr) = {c[0], c[1], c[2], c[3]};
        return true;
    }

    bool Record(const TypeDesc& d, void* addr, const Json& v, const Where& at) {
        // The registry entry supplies the field names, types and addresses used below, so a record
        // type that is not registered cannot be read at all.
        const TypeInfo* r = s.registry().Find(d.target);
        if (!r || r->category != TypeCategory::Record)
            return Fail(at, "the record type " + CppName(d.target) + " is not registered");
        if (!v.is_object())
            return Fail(at,
                        "expected a " + r->name + " (an object of its fields), found " + Found(v));
        bool ok = true;
        // Keys drive the loop, so a field the JSON does not mention keeps the value it had. An
        // unknown key or a bad value makes the result false, yet the remaining keys are still
        // applied, which brings out all their errors in one load.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = r->FindField(it.key());
            const Where fat = at.Key(it.key());
            if (!f) {
                std::vector<std::string> names;
                for (const FieldInfo& fi : r->fields) names.push_back(fi.name);
                ok = Fail(fat, "unknown field " + Quoted(it.key()) + " of " + r->name +
                                   DidYouMean(it.key(), names));
                continue;
            }
            // address turns the start of the record into the address of this field, and the field
            // goes along so that its own range is checked.
            ok &= Apply(*f->type, f->address(addr), *it, fat, f);
        }
        return ok;
    }

    bool ComponentRef(const TypeDesc& d, void* addr, const Json& v, const Where& at) {
        if (v.is_null()) return d.refAssign(addr, nullptr), true;
        auto path = RefPath(s, v, file, at, {"ref", "component"},
                            "a component reference { \"ref\": PATH, \"component\": TYPE } or null");
        if (!path) return false;
        GameObject* o = FindObject(s, *path, scope, file, at.Key("ref"));
        // The component type is examined before the outcome of the object search, so that a wrong
        // path and a wrong type name are both reported at once.
        const TypeInfo* named = nullptr;
        if (auto c = v.find("component"); c != v.end()) {
            named = ComponentType(s, *c, file, at.Key("component"));
            if (!named) return false;
        }
        if (!o) return false;
        // Without "component" this takes the first component that fits the field. With it, the
        // component must be of the named type and fit the field too.
        Component* c = FirstComponent(*o, named, d.refAccepts);
        if (!c) {
            // The second search drops the field's own condition, which tells a component that is
            // there but does not fit from one that is absent, so the message can say which.
            const bool present = named && FirstComponent(*o, named, nullptr);
            return Fail(at, present ? "expected a component that fits the field (" + TargetName(d) +
                                          "), found " + named->name + ", which does not"
                                    : "expected a " + (named ? named->name : TargetName(d)) +
                                          " component on " + Quoted(*path) + ", found none");
        }
        d.refAssign(addr, c);
        return true;
    }

    bool AssetRef(const TypeDesc& d, void* addr, const Json& v, const Where& at) {
        if (v.is_null()) return d.refAssign(addr, nullptr), true;
        if (!v.is_object() || !v.contains("asset"))
            return Fail(at, "expected a data asset { \"asset\": PATH } or null, found " + Found(v));
        CheckKeys(s, v, {"asset"}, file, at, "a data-asset reference");
        const Where aat = at.Key("asset");
        auto path = s.PathOf(*v.find("asset"), file, aat);
        if (!path) return false;
        const AssetFile* a = s.LoadAsset(*path, file, aat);
        if (!a) return false;
        // Loading the file and getting the object for it are separate steps, and either can give
        // null, which refuses the value. The object is then tested with refAccepts before the
        // assignment, since any data asset may be named in the JSON but the field holds one type.
        DataAsset* object = s.AssetObject(*a);
        if (!object) return false;
        if (!d.refAccepts(object))
            return Fail(aat, "expected a data asset of type " + TargetName(d) + ", found " +
                                 Quoted(*path) + " of type " + a->type->name);
        d.refAssign(addr, object);
        return true;
    }
};

}  // namespace

std::optional<std::string> Session::Localized(const Json& v, const std::string& file,
                                              const Where& at) {
    CheckKeys(*this, v, {"key"}, file, at, "a text by key");
    // The const operator[] must not be used with a key that is absent. Callers have to make sure
    // that v is an object with "key" first, as StringValue and CallBinder::Argument do.
    const Json& k = v["key"];
    if (!k.is_string() || k.get_ref<const std::string&>().empty()) {
        Error(file, at.Key("key"), "expected the key of a text (a string), found " + Found(k));
        return std::nullopt;
    }
    const std::string& key = k.get_ref<const std::string&>();
    if (data.languages.empty()) {
        Error(file, at.Key("key"),
              "a text by key needs the story's \"languages\" and their strings/LANG.json");
        return std::nullopt;
    }
    // Gives null both when the language has no table and when its table lacks the key. The pointer
    // leads into data.strings, and the text is copied when it is returned.
    auto lookup = [&](const std::string& lang) -> const std::string* {
        auto table = data.strings.find(lang);
        if (table == data.strings.end()) return nullptr;
        auto it = table->second.find(key);
        return it == table->second.end() ? nullptr : &it->second;
    };
    const std::string& first = data.languages.front();
    if (problems) {
        // Every language but the first is checked here, whichever one is in use, so gaps in a
        // translation show without switching to it. The first is left out because it is the one
        // that stands in. The insert comes last in the condition and succeeds once per language
        // and key, so a text used in many places warns once.
        for (const std::string& lang : data.languages)
            if (!lookup(lang) && lang != first && data.keysWarned.insert(lang + " " + key).second)
                Warning(file, at.Key("key"),
                        "strings/" + lang + ".json has no text '" + key + "'; the " + first +
                            " one stands in");
    }
    // The user's language counts if there is an engine to ask and the story offers that language;
    // otherwise the first one listed is used. With languages en and fr, a setting of fr chooses fr
    // and a setting of de chooses en.
    std::string chosen = first;
    if (state.engine) {
        const std::string& wanted = state.engine->app().settings().language;
        if (std::find(data.languages.begin(), data.languages.end(), wanted) != data.languages.end())
            chosen = wanted;
    }
    // The chosen language is tried first, then the first one. With fr chosen and a key found just
    // in en, the en text is returned. When the two are the same language the second lookup merely
    // repeats the first, and the error follows.
    if (const std::string* text = lookup(chosen)) return *text;
    if (const std::string* text = lookup(first)) return *text;
    Error(file, at.Key("key"), "strings/" + first + ".json has no text '" + key + "'");
    return std::nullopt;
}

bool Session::Apply(const TypeDesc& d, void* addr, const Json& v, const Scope* scope,
                    const std::string& file, const Where& at, const FieldInfo* field) {
    return Applier{*this, scope, file}.Apply(d, addr, v, at, field);
}

void Session::ApplyFields(const TypeInfo& type, void* self, const std::vector<FieldSpec>& fields,
                          const Scope* scope, const std::string& file, const Where& at) {
    (void)type;
    Applier applier{*this, scope, file};
    // The result of each Apply is dropped on purpose of control flow: a refused field does not
    // stop the ones after it. f.field and f.value are dereferenced without a test, so both must be
    // set, and self must be an object whose layout those fields describe.
    for (const FieldSpec& f : fields)
        applier.Apply(*f.field->type, f.field->address(self), *f.value, at.Key(f.field->name),
                      f.field);
}

// ------------------------------------------------------------------ scene-data calls

namespace {

// What a call acts on: a component, an object itself (no component named) or a data asset.
struct CallTarget {
    // target and type are set together and both are needed for a call. type is the component type
    // named in the JSON or the asset's own type, and its operations are the ones searched.
    Object* target = nullptr;
    const TypeInfo* type = nullptr;
    // Stays null for a component or an asset. FindOverloads uses it to choose the message that
    // suggests naming a component.
    GameObject* object = nullptr;  // the target object, when no component is named
};

// The overloads of the operation a call names.
struct Overloads {
    // name and type are references and ops points into type.operations, so the call's JSON and the
    // registered type must outlive this object and stay unchanged while it is used.
    const std::string& name;
    const TypeInfo& type;
    std::vector<const OperationInfo*> ops;

    // The overload taking `kind` that accepts arg (any, when arg is null).
    const OperationInfo* Find(ArgKind kind, const Object* arg) const {
        // An overload without an argAccepts takes any object of its kind. When several fit, the
        // first in the order of the type's operations wins.
        for (const OperationInfo* op : ops)
            if (op->arg == kind && (!arg || !op->argAccepts || op->argAccepts(arg))) return op;
        return nullptr;
    }
    // "Play of AudioSource takes no argument or a number", for messages.
    std::string Takes() const {
        std::string list;
        for (size_t i = 0; i < ops.size(); ++i)
            list += std::string(i ? " or " : "") + ArgWords(ops[i]->arg);
        return name + " of " + type.name + " takes " + list;
    }
};

// The overload a call's argument picks, with the value it passes.
struct BoundArgument {
    // Null until an overload fits, and the sign of success that Argument tests at its end. value
    // may already be filled while op is still null, so it means nothing without op.
    const OperationInfo* op = nullptr;
    Value value;
    bool pass = false;  // the event's own value is passed
};

// Binds one scene-data call in steps: its shape, the target, the operation's overloads by
// name, then the overload the argument fits.
struct CallBinder {
    Session& s;
    const Scope* scope;
    const std::string& file;

    bool Fail(const Where& at, std::string message) {
        s.Error(file, at, std::move(message));
        return false;
    }

    // The call's "target" value, after checking the call's keys; null when missing (reported).
    const Json* TargetValue(const Json& v, const Where& at) {
        if (!v.is_object()) {
            Fail(at, "expected a call { \"target\", \"call\", \"arg\" }, found " + Found(v));
            return nullptr;
        }
        // The presence of "time" alone decides which set of keys is allowed. Its value is read by
        // TimelineBuilder, not here.
        const bool signal = v.contains("time");  // timeline signals carry their time
        if (signal)
            CheckKeys(s, v, {"time", "target", "call", "arg"}, file, at, "a signal");
        else
            CheckKeys(s, v, {"target", "call", "arg"}, file, at, "a call");
        auto t = v.find("target");
        if (t == v.end()) {
            Fail(at, "expected a \"target\" for the call, found none");
            return nullptr;
        }
        return &*t;
    }

    bool ResolveTarget(const Json& t, const Where& tat, CallTarget& out) {
        if (!t.is_object())
            return Fail(tat,
                        "expected a target { \"ref\": PATH, \"component\": TYPE } or "
                        "{ \"asset\": PATH }, found " +
                            Found(t));
        CheckKeys(s, t, {"ref", "component", "asset"}, file, tat, "a call target");
        if (auto a = t.find("asset"); a != t.end()) {
            // The two name different kinds of target, so giving both is refused rather than
            // ranked.
            if (t.contains("ref"))
                return Fail(tat, "expected either \"ref\" or \"asset\", found both");
            auto path = s.PathOf(*a, file, tat.Key("asset"));
            if (!path) return false;
            const AssetFile* asset = s.LoadAsset(*path, file, tat.Key("asset"));
            if (!asset) return false;
            out.target = s.AssetObject(*asset);
            out.type = asset->type;
        } else {
            auto r = t.find("ref");
            if (r == t.end() || !r->is_string())
                return Fail(r == t.end() ? tat : tat.Key("ref"),
                            "expected the target's \"ref\" (a path), found " +
                                (r == t.end() ? std::string("none") : Found(*r)));
            GameObject* o =
                FindObject(s, r->get_ref<const std::string&>(), scope, file, tat.Key("ref"));
            const TypeInfo* named = nullptr;
            // As for component fields, the type name is checked before a failed object search ends
            // the step, so both mistakes come out together.
            if (auto c = t.find("component"); c != t.end()) {
                named = ComponentType(s, *c, file, tat.Key("component"));
                if (!named) return false;
            }
            if (!o) return false;
            if (named) {
                out.target = FirstComponent(*o, named, nullptr);
                if (!out.target)
                    return Fail(tat, "expected a " + named->name + " component on " +
                                         Quoted(r->get_ref<const std::string&>()) + ", found none");
                out.type = named;
            } else {
                // With no component named the call goes to the object itself, and its operations
                // are those registered for GameObject.
                out.target = out.object = o;
                out.type = s.registry().Find<GameObject>();
            }
        }
        // A file can load without giving an object, and GameObject must be registered to have a
        // type here; binding goes on just when both are set, since Session::Call dereferences the
        // type next.
        return out.target && out.type;
    }

    // The name in "call"; null when missing (reported).
    const std::string* OperationName(const Json& v, const Where& at) {
        auto c = v.find("call");
        if (c == v.end() || !c->is_string()) {
            Fail(c == v.end() ? at : at.Key("call"),
                 "expected the operation to \"call\" (a name), found " +
                     (c == v.end() ? std::string("none") : Found(*c)));
            return nullptr;
        }
        return &c->get_ref<const std::string&>();
    }

    // Collects the overloads named; false (reported at load time) when there are none.
    bool FindOverloads(const CallTarget& target, const Where& cat, Overloads& out) {
        for (const OperationInfo& op : out.type.operations)
            if (op.name == out.name) out.ops.push_back(&op);
        if (!out.ops.empty()) return true;
        // Outside loading the call simply fails to bind, before any of the searching for
        // suggestions below.
        if (!s.Loading()) return false;
        const std::string& name = out.name;
        if (target.object) {
            std::string owner;
            // Looks for a component on the object that does have the operation, and stops at the
            // first. Calling "Play" on an object that carries an AudioSource with that operation
            // leads to a hint to name 'AudioSource' as the component.
            for (size_t i = 0; i < target.object->ComponentCount() && owner.empty(); ++i)
                if (const TypeInfo* ct = target.object->ComponentAt(i)->Type())
                    if (ct->FindOperation(name)) owner = ct->name;
            return Fail(cat, "unknown operation " + Quoted(name) +
                                 " of the object itself (no \"component\" given): expected "
                                 "SetActive" +
                                 (owner.empty() ? std::string()
                                                : "; " + owner + " on it has " + Quoted(name) +
                                                      " (did you mean to name the component '" +
                                                      owner + "'?)"));
        }
        std::vector<std::string> names;
        for (const OperationInfo& op : out.type.operations) names.push_back(op.name);
        return Fail(cat, "unknown operation " + Quoted(name) + " of " + out.type.name +
                             DidYouMean(name, names));
    }

    // No "arg": an overload without one, else one taking what the event passes.
    bool NoArgument(ArgKind eventArg, const Overloads& overloads, const Where& cat,
                    BoundArgument& out) {
        // The overload without an argument comes first, so the event's value is ignored when the
        // operation can do without it. Otherwise an overload of the event's own kind is taken and
        // pass is set, with value left empty because it is known when the event fires. With an
        // event kind of None there is nothing to fall back on.
        out.op = overloads.Find(ArgKind::None, nullptr);
        if (!out.op && eventArg != ArgKind::None) {
            out.op = overloads.Find(eventArg, nullptr);
            out.pass = out.op != nullptr;
        }
        if (out.op) return true;
        return Fail(cat, "expected an \"arg\": " + overloads.Takes() +
                             (eventArg != ArgKind::None
                                  ? std::string(" (the event passes ") + ArgWords(eventArg) + ")"
                                  : std::string()));
    }

    // A number picks an int overload when it is a whole 32-bit literal, else a float one.
    static void NumberArgument(const Json& a, const Overloads& overloads, BoundArgument& out) {
        // Each failed Find sets op back to null, so op ends up describing the last attempt. With
        // int and float overloads, 3 is passed as an int and 3.0 as a float. With just a float
        // overload 3 is passed as a float, and with just an int one 3.0 is passed as the int 3.
        // 2.5 with just an int overload leaves op null. 5000000000 is beyond 32 bits and can go to
        // a float alone.
        auto whole = Whole(a);
        const bool intLiteral = a.is_number_integer() && whole && IsInt32(*whole);
        if (intLiteral && (out.op = overloads.Find(ArgKind::Int, nullptr)))
            out.value = static_cast<int>(*whole);
        else if ((out.op = overloads.Find(ArgKind::Float, nullptr)))
            out.value = a.get<float>();
        else if (whole && IsInt32(*whole) && (out.op = overloads.Find(ArgKind::Int, nullptr)))
            out.value = static_cast<int>(*whole);
    }

    // { "asset": PATH }: a data asset the overload accepts.
    bool AssetArgument(const Json& a, const Overloads& overloads, const Where& aat,
                       BoundArgument& out) {
        // The caller has already seen that "asset" is there, which the dereference of find below
        // relies on.
        CheckKeys(s, a, {"asset"}, file, aat, "a data-asset reference");
        auto path = s.PathOf(*a.find("asset"), file, aat.Key("asset"));
        if (!path) return false;
        const AssetFile* asset = s.LoadAsset(*path, file, aat.Key("asset"));
        DataAsset* argObject = asset ? s.AssetObject(*asset) : nullptr;
        if (!argObject) return false;
        // No accepting overload leaves op null, but the result is still true: false means that the
        // trouble was met earlier, and Argument reports the misfit.
        out.op = overloads.Find(ArgKind::Asset, argObject);
        out.value = Ref<Object>(argObject);
        return true;
    }

    // { "ref": PATH, "component": TYPE }: the component named, else the object itself, else
    // the first component on it that an overload accepts.
    bool ReferenceArgument(const Json& a, const Overloads& overloads, const Where& aat,
                           BoundArgument& out) {
        auto path = RefPath(s, a, file, aat, {"ref", "component"},
                            "a reference { \"ref\": PATH, \"component\": TYPE }");
        if (!path) return false;
        GameObject* o = FindObject(s, *path, scope, file, aat.Key("ref"));
        const TypeInfo* named = nullptr;
        if (auto ac = a.find("component"); ac != a.end()) {
            named = ComponentType(s, *ac, file, aat.Key("component"));
            if (!named) return false;
        }
        if (!o) return false;
        // A named component is offered to component overloads alone. If none accepts it op stays
        // null, with no retry as an object, and Argument reports that nothing fits.
        if (named) {
            Component* comp = FirstComponent(*o, named, nullptr);
            if (!comp)
                return Fail(aat, "expected a " + named->name + " component on " + Quoted(*path) +
                                     ", found none");
            out.op = overloads.Find(ArgKind::Component, comp);
            out.value = Ref<Object>(comp);
        } else if ((out.op = overloads.Find(ArgKind::Object, nullptr))) {
            out.value = Ref<GameObject>(o);
        } else {
            // Overloads are tried in their order, each against the object's components in theirs,
            // and the first pair that fits is kept. An overload that accepts any component
            // therefore takes the first one on the object.
            for (const OperationInfo* candidate : overloads.ops) {
                if (candidate->arg != ArgKind::Component) continue;
                if (Component* comp = FirstComponent(*o, nullptr, candidate->argAccepts)) {
                    out.op = candidate;
                    out.value = Ref<Object>(comp);
                    break;
                }
            }
        }
        return true;
    }

    // The "arg" given: the overload its kind picks and the value it passes.
    bool Argument(const Json& a, const Overloads& overloads, const Where& aat, BoundArgument& out) {
        // The order of the tests matters for objects: one with "key" is a text, one with "asset" a
        // data asset, and what remains is read as a reference. The helpers return false for errors
        // met on the way; an argument that was read but suits no overload is seen by the null op
        // at the end.
        if (a.is_boolean()) {
            out.op = overloads.Find(ArgKind::Bool, nullptr);
            out.value = a.get<bool>();
        } else if (a.is_number()) {
            NumberArgument(a, overloads, out);
        } else if (a.is_string()) {
            out.op = overloads.Find(ArgKind::String, nullptr);
            out.value = a.get<std::string>();
        } else if (a.is_object() && a.contains("key")) {
            auto text = s.Localized(a, file, aat);
            if (!text) return false;
            out.op = overloads.Find(ArgKind::String, nullptr);
            out.value = std::move(*text);
        } else if (a.is_null()) {
            // Null can fit any of the three reference kinds and is tried as object, component and
            // asset in turn. The empty Ref has the same type as a filled one would:
            // Ref<GameObject> for an object, Ref<Object> for the other two.
            if ((out.op = overloads.Find(ArgKind::Object, nullptr)))
                out.value = Ref<GameObject>();
            else if ((out.op = overloads.Find(ArgKind::Component, nullptr)) ||
                     (out.op = overloads.Find(ArgKind::Asset, nullptr)))
                out.value = Ref<Object>();
        } else if (a.is_object() && a.contains("asset")) {
            if (!AssetArgument(a, overloads, aat, out)) return false;
        } else if (a.is_object()) {
            if (!ReferenceArgument(a, overloads, aat, out)) return false;
        } else {
            return Fail(aat,
                        "expected an argument (a bool, number, string, reference or null), found " +
                            Found(a));
        }
        if (out.op) return true;
        return Fail(aat,
                    "expected an argument that fits: " + overloads.Takes() + ", found " + Found(a));
    }
};

}  // namespace

bool Session::Call(const Json& v, ArgKind eventArg, const Scope* scope, const std::string& file,
                   const Where& at, PersistentCall& out) {
    // The steps depend on one another: the target gives the type, the type and the name give the
    // overloads, and the argument picks among them. The first step to fail ends the call with
    // false.
    CallBinder binder{*this, scope, file};
    const Json* targetValue = binder.TargetValue(v, at);
    if (!targetValue) return false;
    CallTarget target;
    if (!binder.ResolveTarget(*targetValue, at.Key("target"), target)) return false;
    const std::string* name = binder.OperationName(v, at);
    if (!name) return false;
    Overloads overloads{*name, *target.type, {}};
    if (!binder.FindOverloads(target, at.Key("call"), overloads)) return false;
    BoundArgument bound;
    auto a = v.find("arg");
    // The argument's absence and a null argument differ: without "arg" the event's value may be
    // passed, while "arg": null passes an empty reference.
    if (a == v.end() ? !binder.NoArgument(eventArg, overloads, at.Key("call"), bound)
                     : !binder.Argument(*a, overloads, at.Key("arg"), bound))
        return false;
    // out is first touched here, after all the steps have succeeded, so a failed call leaves it as
    // it was.
    out.target = Ref<Object>(target.target);
    out.targetType = target.type;
    out.operation = bound.op;
    out.argument = std::move(bound.value);
    out.passEventValue = bound.pass;
    return true;
}

// ------------------------------------------------------------------ timelines

namespace {

// Builds a timeline from its JSON. Build makes the asset and hands each list entry to Track, which
// passes it to the step for its type; every step raises the shared end to the latest time it has
// kept, and that becomes the duration. Bad entries are reported and left out while their
// neighbours stay. file names the document the JSON came from, which may differ from the one that
// owns the scope's objects.
struct TimelineBuilder {
    Session& s;
    const Scope* scope;
    const std::string& file;

    // out is written on success alone. Build relies on this to keep the computed duration when the
    // written one is bad.
    bool Time(const Json& o, std::string_view key, const Where& at, double& out) {
        auto it = o.find(key);
        if (it == o.end()) {
            s.Error(file, at, "expected a \"" + std::string(key) + "\", found none");
            return false;
        }
        if (!it->is_number() || it->get<double>() < 0) {
            s.Error(file, at.Key(it.key()), "expected a time of 0 or more, found " + Found(*it));
            return false;
        }
        out = it->get<double>();
        return true;
    }

    // A missing or unresolved object gives an empty reference, and the track goes on to be read
    // and kept with it, so errors in its other parts are still found.
    Ref<GameObject> Object(const Json& track, const Where& at) {
        auto it = track.find("object");
        if (it == track.end()) {
            s.Error(file, at, "expected the track's \"object\" { \"ref\": PATH }, found none");
            return {};
        }
        return Ref<GameObject>(s.ResolveObject(*it, scope, file, at.Key("object")));
    }

    const Json* List(const Json& o, std::string_view key, const Where& at) {
        return ListField(s, o, key, file, at);
    }

    // [start, end] spans during which the track's object is active.
    void ActivationTrack(const Json& tr, const Where& w, TimelineTrack& track, double& end) {
        CheckKeys(s, tr, {"type", "object", "clips"}, file, w, "an activation track");
        track.object = Object(tr, w);
        if (const Json* clips = List(tr, "clips", w))
            for (size_t k = 0; k < clips->size(); ++k) {
                const Json& c = (*clips)[k];
                // The shape is tested first, as c[0] and c[1] may be read just when there are two
                // numbers. A clip of no length, such as [2, 2], is allowed. Clips [1, 2] and [4,
                // 6] raise end to 6.
                if (!AllNumbers(c, 2, 2) || c[0].get<double>() < 0 ||
                    c[1].get<double>() < c[0].get<double>()) {
                    s.Error(file, w.Key("clips").At(k),
                            "expected a clip [start, end] with 0 <= start <= end, "
                            "found " +
                                Found(c));
                    continue;
                }
                track.clips.push_back({c[0].get<double>(), c[1].get<double>()});
                end = std::max(end, c[1].get<double>());
            }
    }

    // Calls at their times, kept in time order.
    void SignalTrack(const Json& tr, const Where& w, TimelineTrack& track, double& end) {
        CheckKeys(s, tr, {"type", "signals"}, file, w, "a signal track");
        if (const Json* signals = List(tr, "signals", w))
            for (size_t k = 0; k < signals->size(); ++k) {
                const Json& sg = (*signals)[k];
                const Where list = w.Key("signals"), sw = list.At(k);
                TimelineSignal signal;
                // An entry that is no object skips Time, which looks keys up, and goes straight to
                // Call, whose first step reports the wrong shape.
                if (sg.is_object() && !Time(sg, "time", sw, signal.time)) continue;
                // A signal carries no value of its own, hence the kind None: a call without an
                // "arg" has to find an overload that takes none.
                if (!s.Call(sg, ArgKind::None, scope, file, sw, signal.call)) continue;
                end = std::max(end, signal.time);
                track.signals.push_back(std::move(signal));
            }
        // The sort must be stable so that signals at the same time keep the order in which they
        // were written.
        std::stable_sort(
            track.signals.begin(), track.signals.end(),
            [](const TimelineSignal& a, const TimelineSignal& b) { return a.time < b.time; });
    }

    // Curves animating the track's object.
    void AnimationTrack(const Json& tr, const Where& w, TimelineTrack& track, double& end) {
        CheckKeys(s, tr, {"type", "object", "curves"}, file, w, "an animation track");
        track.object = Object(tr, w);
        if (const Json* curves = List(tr, "curves", w))
            CompileCurves(s, *curves, file, w.Key("curves"), track.curves);
        // The time of the last key stands for the end of the curve, which holds as long as keys
        // are in time order. Curves without keys are passed over because back() needs an element.
        for (const Curve& c : track.curves)
            if (!c.keys.empty()) end = std::max(end, double(c.keys.back().time));
    }

    // Sounds started at their times, kept in time order.
    void AudioTrack(const Json& tr, const Where& w, TimelineTrack& track, double& end) {
        CheckKeys(s, tr, {"type", "clips"}, file, w, "an audio track");
        if (const Json* clips = List(tr, "clips", w))
            for (size_t k = 0; k < clips->size(); ++k) {
                const Json& c = (*clips)[k];
                const Where list = w.Key("clips"), cw = list.At(k);
                TimelineAudioClip clip;
                if (!AudioClipEntry(c, cw, clip)) continue;
                // The start of the sound counts here, not its length. A sound started at 5 sets
                // end to at least 5 however long it plays, and a timeline that should cover the
                // rest needs a written "duration".
                end = std::max(end, clip.time);
                track.audio.push_back(std::move(clip));
            }
        std::stable_sort(
            track.audio.begin(), track.audio.end(),
            [](const TimelineAudioClip& a, const TimelineAudioClip& b) { return a.time < b.time; });
    }

    // One { "time", "clip", "volume" } of an audio track; false when it is left out.
    bool AudioClipEntry(const Json& c, const Where& cw, TimelineAudioClip& clip) {
        if (!c.is_object()) {
            s.Error(file, cw,
                    "expected an audio clip { \"time\", \"clip\", "
                    "\"volume\" }, found " +
                        Found(c));
            return false;
        }
        CheckKeys(s, c, {"time", "clip", "volume"}, file, cw, "an audio clip");
        if (!Time(c, "time", cw, clip.time)) return false;
        auto ci = c.find("clip");
        if (ci == c.end()) {
            s.Error(file, cw, "expected a \"clip\" (a path), found none");
            return false;
        }
        // The entry is kept with whatever ClipOf returns; a missing "clip" key is what drops it.
        clip.clip = s.ClipOf(*ci, file, cw.Key("clip"));
        if (auto vi = c.find("volume"); vi != c.end()) {
            // A bad volume is reported but does not drop the sound, which keeps the volume that
            // TimelineAudioClip starts with.
            if (!vi->is_number() || vi->get<double>() < 0 || vi->get<double>() > 1)
                s.Error(file, cw.Key("volume"),
                        "value out of range: expected a volume from 0 to "
                        "1, found " +
                            Found(*vi));
            else
                clip.volume = vi->get<float>();
        }
        return true;
    }

    // One track of the list, by its "type"; false when it is left out (reported).
    bool Track(const Json& tr, const Where& w, TimelineTrack& track, double& end) {
        // The position in this list is cast to TimelineTrackType below, so the names must stay in
        // the order of its enumerators: "animation" is at position 2 and must be the value of
        // Animation. A new type needs its name here at the matching place and a case in the
        // switch.
        static const std::vector<std::string> kTypes = {"activation", "signal", "animation",
                                                        "audio"};
        if (!tr.is_object()) {
            s.Error(file, w, "expected a track { \"type\": ... }, found " + Found(tr));
            return false;
        }
        auto ty = tr.find("type");
        const std::string type = ty != tr.end() && ty->is_string() ? ty->get<std::string>() : "";
        auto known = std::find(kTypes.begin(), kTypes.end(), type);
        if (known == kTypes.end()) {
            s.Error(file, ty == tr.end() ? w : w.Key("type"),
                    "expected a track type (activation, signal, animation or audio), found " +
                        (ty == tr.end() ? std::string("none") : Found(*ty)) +
                        DidYouMean(type, kTypes));
            return false;
        }
        track.type = static_cast<TimelineTrackType>(known - kTypes.begin());
        switch (track.type) {
            case TimelineTrackType::Activation:
                ActivationTrack(tr, w, track, end);
                break;
            case TimelineTrackType::Signal:
                SignalTrack(tr, w, track, end);
                break;
            case TimelineTrackType::Animation:
                AnimationTrack(tr, w, track, end);
                break;
            case TimelineTrackType::Audio:
                AudioTrack(tr, w, track, end);
                break;
        }
        // A track of a known type is kept even when some of its entries were reported and left
        // out.
        return true;
    }

    std::shared_ptr<TimelineAsset> Build(const Json& v, const Where& at) {
        if (!v.is_object()) {
            s.Error(file, at, "expected a timeline (an object or a path), found " + Found(v));
            return nullptr;
        }
        CheckKeys(s, v, {"duration", "tracks"}, file, at, "a timeline");
        auto asset = std::make_shared<TimelineAsset>();
        // Shared by all tracks and only ever raised, so their order does not matter.
        double end = 0;
        if (const Json* tracks = List(v, "tracks", at)) {
            const Where tat = at.Key("tracks");
            asset->tracks.reserve(tracks->size());
            for (size_t i = 0; i < tracks->size(); ++i) {
                TimelineTrack track;
                if (Track((*tracks)[i], tat.At(i), track, end))
                    asset->tracks.push_back(std::move(track));
            }
        }
        // The computed end is stored first and then overwritten by a valid "duration", even a
        // shorter one. Tracks that end at 4 and 6.5 give 6.5, and "duration": 5 makes it 5. The
        // contains test keeps Time from reporting a duration that was simply not written.
        asset->duration = end;
        if (v.contains("duration")) Time(v, "duration", at, asset->duration);
        return asset;
    }
};

}  // namespace

TimelineAssetPtr Session::TimelineOf(const Json& v, const Scope* scope, const std::string& file,
                                     const Where& at) {
    if (v.is_null()) return nullptr;
    if (v.is_string()) {
        auto path = PathOf(v, file, at);
        if (!path) return nullptr;
        // The loaded document is parsed JSON without resolved references. A new asset is built
        // from it on each call, because its object paths are resolved in the scope of that call.
        const Json* doc = LoadTimelineFile(*path, file, at);
        if (!doc) return nullptr;
        // Kept by the story's data, so the path outlives the build.
        const std::string& stored = data.timelineFiles.find(*path)->first;
        // Positions start afresh with an empty Where because errors are now located inside the
        // timeline's file, while the scope is still the caller's.
        auto asset = TimelineBuilder{*this, scope, stored}.Build(*doc, Where{});
        if (asset) asset->path = stored;
        return asset;
    }
    // A timeline written in place reports its errors against the surrounding file and position,
    // and its path is not set.
    return TimelineBuilder{*this, scope, file}.Build(v, at);
}

}  // namespace Platform::loader
