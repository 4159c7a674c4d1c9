#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/CheckContext.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"

namespace Platform {

class DataAsset;
class EventBase;
struct TypeInfo;
class TypeRegistry;

// How a configuration field's C++ type is written in story files.
enum class ValueKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Enum,
    Vec2,
    Vec3,
    Color,
    List,
    Record,
    ObjectRef,
    ComponentRef,
    AssetRef,
    Template,
    Sprite,
    AudioClip,
    Font,
    AnimatorController,
    TimelineAsset,
    Event,
    LayerMask,
    RectOffset,
};

// Describes a C++ value type: its kind and, where needed, the functions that read and
// write it without knowing the type (lists, enumerations, references, events).
struct TypeDesc {
    ValueKind kind;
    std::type_index cpp;                    // the C++ type itself
    std::type_index target = typeid(void);  // Enum/Record: the type; refs: the named type
    const TypeDesc* element = nullptr;      // List: the element type
    // List
    size_t (*listSize)(const void*) = nullptr;
    void (*listResize)(void*, size_t) = nullptr;
    void* (*listAt)(void*, size_t) = nullptr;
    // Enum
    int (*enumGet)(const void*) = nullptr;
    void (*enumSet)(void*, int) = nullptr;
    // ObjectRef / ComponentRef / AssetRef: whether an object fits, and store it
    bool (*refAccepts)(const Object*) = nullptr;
    void (*refAssign)(void*, Object*) = nullptr;
    Object* (*refGet)(const void*) = nullptr;
    // Event: the argument its invocations carry
    ArgKind eventArg = ArgKind::None;
    EventBase* (*eventGet)(void*) = nullptr;
    // Reference kinds (objects, components, assets, files): whether the field holds nothing.
    bool (*isEmpty)(const void*) = nullptr;
};

template <class T>
const TypeDesc& DescOf();

struct FieldInfo {
    std::string name;
    std::string group;  // the editor label the field sits under
    const TypeDesc* type = nullptr;
    std::function<void*(void*)> address;  // object (as its registered type) -> field
    std::optional<std::pair<double, double>> range;
    std::string description;  // the editor's help text for the field, where one is given
    // A run uses the field without first looking whether it is set: an empty reference here
    // is a load error rather than a failure in the middle of a run.
    bool needed = false;
    // Needed only while another field says so (a mode that is on): `neededIf` tells, for the
    // object holding the field (as its registered type), and `neededWhen` says it in words
    // ("bubbleType is Picture").
    std::function<bool(const void*)> neededIf;
    std::string neededWhen;
};

// The whole numbers an int operation acts on; it ignores any other with an error line.
// last < first: there are none.
struct ArgRange {
    int first = 0, last = -1;
    std::string what;  // "the chapters"
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::type_index argType = typeid(void);  // Component/Asset: the parameter's class
    bool (*argAccepts)(const Object*) = nullptr;
    std::function<void(void*, const Value&)> invoke;  // object (as registered type), arg

    // Load time, on a built target (as registered type): the numbers it takes, so that `check`
    // warns of a call in a file whose number the operation would ignore.
    std::function<ArgRange(const void*, const CheckContext&)> range;
    // The operation goes on to `reachesOp` of the story's one instance of `reaches` (a
    // singleton kept across scenes), handing on its number when `handsOn`.
    std::type_index reaches = typeid(void);
    std::string reachesOp;
    bool handsOn = false;
    // Load-time check of a built target whose problems count only where something in the
    // story calls the operation (a scene it loads that the story lacks, say).
    std::function<void(const void*, CheckContext&)> whenCalled;
};

// A reference a component keeps for itself rather than a field of the story: one it fetches
// or is handed while it runs, or the static handle to a type's one instance. The error line of
// an empty one names it and what should have set it.
struct HeldInfo {
    std::string name;   // "chatController", "VEL.Utility.SceneChanger.reference"
    std::string setBy;  // "in Start, to the VEL.Phone.ChatController on the same object"
    std::function<const void*(void*)> address;  // object (as registered type) -> the handle
    const void* shared = nullptr;               // a static handle (then no address)
};

// Object: the scene object itself, as the target of event calls without a component
// (registered by every registry as "GameObject", with SetActive(bool)).
enum class TypeCategory { Component, Asset, Record, Enum, Object };

struct EnumMember {
    std::string name;
    int value;
};

// A registered type: component, data asset, value record or enumeration.
struct TypeInfo {
    std::string name;      // qualified: "VEL.Managers.ComicManager", "Button"
    std::string menuPath;  // "VEL/Managers/ComicManager"
    TypeCategory category = TypeCategory::Component;
    std::type_index cpp = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<EnumMember> members;
    std::vector<HeldInfo> held;
    std::vector<std::type_index> requires_;           // components added along with this one
    std::function<std::unique_ptr<Object>()> create;  // components and assets
    std::function<void*(Object*)> self;               // Object -> pointer to the registered type
    std::function<void(void*)> validate;              // editor-time rule, run at load
    std::function<void(const void*, CheckContext&)> check;  // load-time check of a built instance
    ComponentTraits traits;

    const FieldInfo* FindField(std::string_view n) const;
    // The first operation with that name (any argument kind).
    const OperationInfo* FindOperation(std::string_view n) const;
    // The overload whose argument kind is `arg`.
    const OperationInfo* FindOperation(std::string_view n, ArgKind arg) const;
    const EnumMember* FindMember(std::string_view n) const;
    const EnumMember* FindMember(int value) const;
    // Run an operation on an object of this type.
    void Call(Object& object, const OperationInfo& op, const Value& arg) const;
};

template <class T>
class TypeBuilder;

// All registered types. Each folder registers its own types from one function, called
// from one place; story files, scene events, markers, signals and delayed calls look
// types, fields and operations up here.
class TypeRegistry {
  public:
    // Every registry knows the scene object itself ("GameObject", operation SetActive(bool)).
    TypeRegistry();

    template <class T>
    TypeBuilder<T> Component(std::string qualifiedName);
    template <class T>
    TypeBuilder<T> Asset(std::string qualifiedName);
    template <class T>
    TypeBuilder<T> Record(std::string name);
    template <class E>
    void Enum(std::string name, std::vector<EnumMember> members);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    const TypeInfo* TypeOf(const Object& object) const;
    std::vector<const TypeInfo*> All() const;
    std::vector<std::string> Names(TypeCategory category) const;

    // Takes over what `other` registered (all but the scene object every registry has) as if
    // it had been registered here after this registry's own types: a registry can be filled
    // in parts at once, when no part looks up another's types while it registers.
    void Absorb(TypeRegistry&& other);

    // Create a registered component on an object (with its required components).
    Platform::Component* AddComponent(GameObject& object, const TypeInfo& type) const;

  private:
    TypeInfo& Add(std::string name, TypeCategory category, std::type_index cpp);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string_view, TypeInfo*> byName_;  // keys view the types' names
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// The closest candidate by edit distance, for "did you mean" hints; empty when none is close.
std::string NearestName(std::string_view name, const std::vector<std::string>& candidates);

// ---- argument traits of operations ----
namespace detail {
template <class A>
struct ArgTraits;
template <>
struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static bool From(const Value& v);
};
template <>
struct ArgTraits<int> {
    static constexpr ArgKind kind = ArgKind::Int;
    static int From(const Value& v);
};
template <>
struct ArgTraits<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static float From(const Value& v);
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::String;
    static std::string From(const Value& v);
};
template <>
struct ArgTraits<Ref<GameObject>> {
    static constexpr ArgKind kind = ArgKind::Object;
    static Ref<GameObject> From(const Value& v);
};
template <>
struct ArgTraits<GameObject*> {
    static constexpr ArgKind kind = ArgKind::Object;
    static GameObject* From(const Value& v) { return ArgTraits<Ref<GameObject>>::From(v).Get(); }
};
Object* ObjectArg(const Value& v);
template <class T>
struct ArgTraits<Ref<T>> {
    static constexpr ArgKind kind =
        std::is_base_of_v<DataAsset, T> ? ArgKind::Asset : ArgKind::Component;
    static Ref<T> From(const Value& v) { return Ref<T>(dynamic_cast<T*>(ObjectArg(v))); }
};
template <class T>
struct ArgTraits<T*> {
    static constexpr ArgKind kind =
        std::is_base_of_v<DataAsset, T> ? ArgKind::Asset : ArgKind::Component;
    static T* From(const Value& v) { return dynamic_cast<T*>(ObjectArg(v)); }
};
template <class T>
struct RefTarget {
    using type = void;
};
template <class T>
struct RefTarget<Ref<T>> {
    using type = T;
};
template <class T>
struct RefTarget<T*> {
    using type = T;
};
}  // namespace detail

// One compact chain per type:
//   reg.Component<ComicManager>("VEL.Managers.ComicManager")
//       .Menu("VEL/Managers/ComicManager")
//       .Group("Comic Chapter Settings").Field(&ComicManager::chapterNames, "chapterNames")
//       .Op("OpenNextChapter", &ComicManager::OpenNextChapter);
template <class T>
class TypeBuilder {
  public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    TypeBuilder& Menu(std::string path) {
        info_.menuPath = std::move(path);
        return *this;
    }
    // Later fields sit under this editor label.
    TypeBuilder& Group(std::string label) {
        group_ = std::move(label);
        return *this;
    }
    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(M C::*member, std::string name) {
        FieldInfo f;
        f.name = std::move(name);
        f.group = group_;
        f.type = &DescOf<M>();
        f.address = [member](void* object) -> void* { return &(static_cast<T*>(object)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // A reference the component keeps for itself, and what sets it ("in Start, to the Button on
    // the same object"): named by the error line when it is used empty.
    // A private one is named through the accessor that hands out the handle itself.
    template <class M, class C>
    requires(std::is_base_of_v<C, T> &&
             !std::is_function_v<M>) TypeBuilder& Held(M C::*member, std::string name,
                                                       std::string setBy) {
        return Held(std::move(name), std::move(setBy), [member](void* object) -> const void* {
            return &(static_cast<T*>(object)->*member);
        });
    }
    template <class R, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Held(const R& (C::*accessor)() const,
                                                       std::string name, std::string setBy) {
        return Held(std::move(name), std::move(setBy), [accessor](void* object) -> const void* {
            return &(static_cast<const T*>(object)->*accessor)();
        });
    }
    // The static handle to the type's one instance, set when one awakes; `keptAcrossScenes`
    // when the first one is kept for the rest of the story.
    template <class R>
    TypeBuilder& Single(const R& handle, bool keptAcrossScenes) {
        HeldInfo h;
        h.name = info_.name + ".reference";
        h.setBy = "when a " + info_.name +
                  (keptAcrossScenes ? " awakes; one is kept across scenes, so the story needs one "
                                      "in this scene or an earlier one"
                                    : " of the scene awakes; this scene needs one");
        h.shared = &handle;
        info_.held.push_back(std::move(h));
        return *this;
    }
    // The last field's allowed range (as the editor's slider gives it).
    TypeBuilder& Range(double lo, double hi) {
        info_.fields.back().range = {lo, hi};
        return *this;
    }
    // The last field is used unconditionally at run time: leaving it empty is a load error.
    TypeBuilder& Needed() {
        info_.fields.back().needed = true;
        return *this;
    }
    // The last field is needed only while `when` holds for the object (another field turns a
    // mode on); `condition` says so in words for messages and the reference.
    TypeBuilder& NeededWhen(std::string condition, bool (*when)(const T&)) {
        FieldInfo& f = info_.fields.back();
        f.neededWhen = std::move(condition);
        f.neededIf = [when](const void* object) { return when(*static_cast<const T*>(object)); };
        return *this;
    }
    // The last field's help text, as the editor shows it.
    TypeBuilder& Description(std::string text) {
        info_.fields.back().description = std::move(text);
        return *this;
    }
    template <class C, class R>
    requires std::is_base_of_v<C, T> TypeBuilder& Op(std::string name, R (C::*fn)()) {
        OperationInfo op;
        op.name = std::move(name);
        op.invoke = [fn](void* object, const Value&) { (static_cast<T*>(object)->*fn)(); };
        info_.operations.push_back(std::move(op));
        return *this;
    }
    // One-argument operation; give the argument type to pick one of several overloads:
    // .Op<int>("ChangeScene", &SceneChanger::ChangeScene).
    template <class A, class C, class R>
    requires std::is_base_of_v<C, T> TypeBuilder& Op(std::string name, R (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        using Traits = detail::ArgTraits<Arg>;
        OperationInfo op;
        op.name = std::move(name);
        op.arg = Traits::kind;
        using Target = typename detail::RefTarget<Arg>::type;
        if constexpr (!std::is_void_v<Target> && !std::is_same_v<Target, GameObject>) {
            op.argType = typeid(Target);
            op.argAccepts = [](const Object* o) {
                return o == nullptr || dynamic_cast<const Target*>(o) != nullptr;
            };
        }
        op.invoke = [fn](void* object, const Value& v) {
            (static_cast<T*>(object)->*fn)(Traits::From(v));
        };
        info_.operations.push_back(std::move(op));
        return *this;
    }
    // The last operation's range of numbers, asked of a built target at load time:
    // .ArgRange(&ComicManager::ChapterRange) with `ArgRange ChapterRange(const CheckContext&)
    // const`.
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& ArgRange(
        Platform::ArgRange (C::*fn)(const CheckContext&) const) {
        info_.operations.back().range = [fn](const void* object, const CheckContext& context) {
            return (static_cast<const T*>(object)->*fn)(context);
        };
        return *this;
    }
    // The last operation calls `op` of the story's one instance of U (a singleton); with
    // `handsOn`, with its own number.
    template <class U>
    TypeBuilder& Reaches(std::string op, bool handsOn = false) {
        OperationInfo& last = info_.operations.back();
        last.reaches = typeid(U);
        last.reachesOp = std::move(op);
        last.handsOn = handsOn;
        return *this;
    }
    // A check of the last operation's own, reported only where the story calls it:
    // .WhenCalled(&ComicManager::CheckMenuScene) with `void CheckMenuScene(CheckContext&)
    // const`.
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& WhenCalled(void (C::*fn)(CheckContext&) const) {
        info_.operations.back().whenCalled = [fn](const void* object, CheckContext& context) {
            (static_cast<const T*>(object)->*fn)(context);
        };
        return *this;
    }
    // Editor-time rule (chapter names built from a stem, clamped fields): run at load.
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Validate(void (C::*fn)()) {
        info_.validate = [fn](void* object) { (static_cast<T*>(object)->*fn)(); };
        return *this;
    }
    // Load-time check run by the story loader on instances built for checking, after their
    // fields are set and the editor-time rule has run: .Check(&ComicManager::CheckScene) with
    // `void CheckScene(CheckContext&) const`.
    template <class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Check(void (C::*fn)(CheckContext&) const) {
        info_.check = [fn](const void* object, CheckContext& context) {
            (static_cast<const T*>(object)->*fn)(context);
        };
        return *this;
    }
    // Take over the fields and operations already registered for a base class.
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& Base() {
        const TypeInfo* base = registry_.template Find<B>();
        if (!base) return *this;
        for (const FieldInfo& bf : base->fields) {
            FieldInfo f = bf;
            auto baseAddress = bf.address;
            f.address = [baseAddress](void* object) {
                return baseAddress(static_cast<B*>(static_cast<T*>(object)));
            };
            if (bf.neededIf) {
                auto baseIf = bf.neededIf;
                f.neededIf = [baseIf](const void* object) {
                    return baseIf(static_cast<const B*>(static_cast<const T*>(object)));
                };
            }
            info_.fields.push_back(std::move(f));
        }
        for (const OperationInfo& bo : base->operations) {
            OperationInfo o = bo;
            auto baseInvoke = bo.invoke;
            o.invoke = [baseInvoke](void* object, const Value& v) {
                baseInvoke(static_cast<B*>(static_cast<T*>(object)), v);
            };
            if (auto baseRange = bo.range)
                o.range = [baseRange](const void* object, const CheckContext& context) {
                    return baseRange(static_cast<const B*>(static_cast<const T*>(object)), context);
                };
            if (auto baseCheck = bo.whenCalled)
                o.whenCalled = [baseCheck](const void* object, CheckContext& context) {
                    baseCheck(static_cast<const B*>(static_cast<const T*>(object)), context);
                };
            info_.operations.push_back(std::move(o));
        }
        for (const HeldInfo& bh : base->held) {
            HeldInfo h = bh;
            if (auto baseAddress = bh.address)
                h.address = [baseAddress](void* object) {
                    return baseAddress(static_cast<B*>(static_cast<T*>(object)));
                };
            if (!h.shared) info_.held.push_back(std::move(h));
        }
        if (!info_.validate && base->validate) {
            auto baseValidate = base->validate;
            info_.validate = [baseValidate](void* object) {
                baseValidate(static_cast<B*>(static_cast<T*>(object)));
            };
        }
        if (!info_.check && base->check) {
            auto baseCheck = base->check;
            info_.check = [baseCheck](const void* object, CheckContext& context) {
                baseCheck(static_cast<const B*>(static_cast<const T*>(object)), context);
            };
        }
        return *this;
    }
    // Components that must be on the same object; added with this one when missing.
    template <class C>
    TypeBuilder& Requires() {
        info_.requires_.push_back(typeid(C));
        return *this;
    }

  private:
    TypeBuilder& Held(std::string name, std::string setBy,
                      std::function<const void*(void*)> address) {
        HeldInfo h;
        h.name = std::move(name);
        h.setBy = std::move(setBy);
        h.address = std::move(address);
        info_.held.push_back(std::move(h));
        return *this;
    }

    TypeRegistry& registry_;
    TypeInfo& info_;
    std::string group_;
};

// The T in an object: almost always the object is exactly a T (made by T's own entry),
// which a look at its type tells without walking the class tree.
template <class T>
void* SelfOf(Object* o) {
    if (o && typeid(*o) == typeid(T)) return static_cast<void*>(static_cast<T*>(o));
    return static_cast<void*>(dynamic_cast<T*>(o));
}

template <class T>
TypeBuilder<T> TypeRegistry::Component(std::string qualifiedName) {
    static_assert(std::is_base_of_v<Platform::Component, T>);
    TypeInfo& info = Add(std::move(qualifiedName), TypeCategory::Component, typeid(T));
    info.traits = ComponentTraits::Of<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = [] { return std::unique_ptr<Object>(new T()); };
    info.self = &SelfOf<T>;
    return TypeBuilder<T>(*this, info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Asset(std::string qualifiedName) {
    static_assert(std::is_base_of_v<DataAsset, T>);
    TypeInfo& info = Add(std::move(qualifiedName), TypeCategory::Asset, typeid(T));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = [] { return std::unique_ptr<Object>(new T()); };
    info.self = &SelfOf<T>;
    return TypeBuilder<T>(*this, info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Record(std::string name) {
    TypeInfo& info = Add(std::move(name), TypeCategory::Record, typeid(T));
    return TypeBuilder<T>(*this, info);
}

template <class E>
void TypeRegistry::Enum(std::string name, std::vector<EnumMember> members) {
    TypeInfo& info = Add(std::move(name), TypeCategory::Enum, typeid(E));
    info.members = std::move(members);
}

// ---- descriptors of value types ----
namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using target = T;
};
template <class T>
struct IsEvent;
template <class T>
TypeDesc MakeDesc();
}  // namespace detail

template <class T>
const TypeDesc& DescOf() {
    static const TypeDesc desc = detail::MakeDesc<T>();
    return desc;
}

}  // namespace Platform

#include "platform/core/TypeDesc.inl"
