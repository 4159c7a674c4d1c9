/*
 * Keeps the table of registered types and uses it to look up names, run operations and create
 * components without knowing the C++ class. types_ owns the entries in registration order, and two
 * maps index the same entries by name and by C++ type. Registration goes through Add, after which
 * a TypeBuilder fills in the entry. Later a caller finds a type and one of its operations, and
 * Call runs it, with the ArgTraits functions turning the stored Value into the parameter's type.
 * NearestName serves the case where a lookup by name fails.
 */
#include "platform/core/TypeRegistry.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/EnumNames.h"

namespace Platform {

const char* ArgKindName(ArgKind kind) {
    static constexpr const char* kNames[] = {"no argument", "bool",   "int",       "float",
                                             "string",      "object", "component", "data asset"};
    return EnumName(kind, kNames, "?");
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view n) const {
    for (const OperationInfo& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

// Overloads share a name, so the argument kind is needed to tell them apart; the match is exact,
// with no conversion between kinds considered.
const OperationInfo* TypeInfo::FindOperation(std::string_view n, ArgKind arg) const {
    for (const OperationInfo& o : operations)
        if (o.name == n && o.arg == arg) return &o;
    return nullptr;
}

const EnumMember* TypeInfo::FindMember(std::string_view n) const {
    for (const EnumMember& m : members)
        if (m.name == n) return &m;
    return nullptr;
}

const EnumMember* TypeInfo::FindMember(int value) const {
    for (const EnumMember& m : members)
        if (m.value == value) return &m;
    return nullptr;
}

// The invoke function casts its void pointer straight to the registered class, so the object must
// first go through self, which finds that class inside it. An object of another class, or an entry
// without self, gives null and the call is dropped silently.
void TypeInfo::Call(Object& object, const OperationInfo& op, const Value& arg) const {
    void* self_ = self ? self(&object) : nullptr;
    if (!self_) return;
    op.invoke(self_, arg);
}

TypeRegistry::TypeRegistry() {
    // This has to stay the first entry, because Absorb skips index 0 of the other registry.
    TypeInfo& info = Add("GameObject", TypeCategory::Object, typeid(GameObject));
    info.self = [](Object* o) -> void* { return static_cast<void*>(dynamic_cast<GameObject*>(o)); };
    TypeBuilder<GameObject>(*this, info).Op<bool>("SetActive", &GameObject::SetActive);
}

// Each entry is allocated on its own so that its address holds while types_ grows: builders keep
// references to it and byName_ keys view its name, which must not change afterwards. A repeated
// name or C++ type makes both lookups by that key lead to the newer entry, while the older one
// stays in types_.
TypeInfo& TypeRegistry::Add(std::string name, TypeCategory category, std::type_index cpp) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->category = category;
    info->cpp = cpp;
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[raw->name] = raw;
    byType_[cpp] = raw;
    return *raw;
}

void TypeRegistry::Absorb(TypeRegistry&& other) {
    for (size_t i = 1; i < other.types_.size(); ++i) {  // [0] is its own GameObject
        // Only the owning pointer moves, not the TypeInfo, so the name that the new key views
        // stays in place.
        TypeInfo* raw = other.types_[i].get();
        types_.push_back(std::move(other.types_[i]));
        byName_[raw->name] = raw;
        byType_[raw->cpp] = raw;
    }
    other.types_.clear();
    other.byName_.clear();
    other.byType_.clear();
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Looks up the object's exact runtime class; an unregistered subclass of a registered type yields
// null.
const TypeInfo* TypeRegistry::TypeOf(const Object& object) const {
    return Find(std::type_index(typeid(object)));
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> all;
    for (auto& t : types_) all.push_back(t.get());
    return all;
}

std::vector<std::string> TypeRegistry::Names(TypeCategory category) const {
    std::vector<std::string> names;
    for (auto& t : types_)
        if (t->category == category) names.push_back(t->name);
    return names;
}

// Requirements are met first, recursively, so they must not form a cycle. An unregistered one is
// skipped. Returns null for a type that has no create function or is not a component, though its
// requirements have been added by then.
Component* TypeRegistry::AddComponent(GameObject& object, const TypeInfo& type) const {
    for (std::type_index req : type.requires_) {
        const TypeInfo* r = Find(req);
        if (!r || !r->self) continue;
        bool present = false;
        for (size_t i = 0; i < object.ComponentCount() && !present; ++i)
            present = r->self(object.ComponentAt(i)) != nullptr;
        if (!present) AddComponent(object, *r);
    }
    if (!type.create) return nullptr;
    if (type.category != TypeCategory::Component) return nullptr;
    std::unique_ptr<Object> made = type.create();
    // A component entry only ever makes components (TypeRegistry::Component).
    auto* c = static_cast<Platform::Component*>(made.get());
    if (!c) return nullptr;
    // Ownership passes from the Object pointer to the Component pointer built below; type and
    // traits are set before the object receives the component.
    made.release();
    c->SetType(&type);
    c->SetTickTraits(type.traits);
    return object.AddComponent(std::unique_ptr<Platform::Component>(c));
}

// Levenshtein distance ignoring case, with two rows instead of a full table: prev holds the costs
// for one character less of a. "buton" against "Button" gives 1.
static size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::string NearestName(std::string_view name, const std::vector<std::string>& candidates) {
    std::string best;
    size_t bestDistance = SIZE_MAX;
    for (const std::string& c : candidates) {
        size_t d = EditDistance(name, c);
        // A candidate that ends with the name ("ComicManager" for "VEL.Managers.ComicManager")
        // counts as close.
        if (c.size() > name.size() && c.compare(c.size() - name.size(), name.size(), name) == 0 &&
            c[c.size() - name.size() - 1] == '.')
            d = 1;
        if (d < bestDistance) bestDistance = d, best = c;
    }
    // Allows two edits for names of up to 8 characters and a third of the length beyond that, so
    // 12 characters allow 4. On a tie the earlier candidate wins.
    const size_t limit = std::max<size_t>(2, name.size() / 3);
    return bestDistance <= limit ? best : std::string();
}

namespace detail {
// In these conversions a value of an unsupported kind yields false, zero, an empty string or a
// null reference, not an error.
bool ArgTraits<bool>::From(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i != 0;
    return false;
}
int ArgTraits<int>::From(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    // The cast drops the fraction, so 2.9 becomes 2 and -2.9 becomes -2.
    if (auto* f = std::get_if<float>(&v)) return static_cast<int>(*f);
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return 0;
}
float ArgTraits<float>::From(const Value& v) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    return 0;
}
std::string ArgTraits<std::string>::From(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}
Ref<GameObject> ArgTraits<Ref<GameObject>>::From(const Value& v) {
    if (auto* r = std::get_if<Ref<GameObject>>(&v)) return *r;
    if (auto* o = std::get_if<Ref<Object>>(&v))
        return Ref<GameObject>(dynamic_cast<GameObject*>(o->Get()));
    return {};
}
// The Ref<T> and T* traits cast this result to their own class, so an object of the wrong class
// reaches the operation as null.
Object* ObjectArg(const Value& v) {
    if (auto* o = std::get_if<Ref<Object>>(&v)) return o->Get();
    if (auto* r = std::get_if<Ref<GameObject>>(&v)) return r->Get();
    return nullptr;
}
}  // namespace detail

}  // namespace Platform
