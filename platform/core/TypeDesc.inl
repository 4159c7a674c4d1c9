// Descriptors of the value types a configuration field may have. Included by
// TypeRegistry.h.
#pragma once

#include "platform/core/DataAsset.h"
#include "platform/core/Event.h"

namespace Platform::detail {

template <class T>
struct EventArgOf {
    static constexpr ArgKind kind = ArgKind::None;
};
template <class A>
struct EventArgOf<Event<A>> {
    static constexpr ArgKind kind = ArgTraits<std::remove_cvref_t<A>>::kind;
};

template <class T>
TypeDesc MakeDesc() {
    TypeDesc d{ValueKind::Record, typeid(T)};
    if constexpr (std::is_same_v<T, bool>) {
        d.kind = ValueKind::Bool;
    } else if constexpr (std::is_same_v<T, int>) {
        d.kind = ValueKind::Int;
    } else if constexpr (std::is_same_v<T, float>) {
        d.kind = ValueKind::Float;
    } else if constexpr (std::is_same_v<T, double>) {
        d.kind = ValueKind::Double;
    } else if constexpr (std::is_same_v<T, std::string>) {
        d.kind = ValueKind::String;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        d.kind = ValueKind::Vec2;
    } else if constexpr (std::is_same_v<T, Vec3>) {
        d.kind = ValueKind::Vec3;
    } else if constexpr (std::is_same_v<T, Color>) {
        d.kind = ValueKind::Color;
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        d.kind = ValueKind::LayerMask;
    } else if constexpr (std::is_same_v<T, RectOffset>) {
        d.kind = ValueKind::RectOffset;
    } else if constexpr (std::is_enum_v<T>) {
        d.kind = ValueKind::Enum;
        d.target = typeid(T);
        d.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
        d.enumSet = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::element;
        d.kind = ValueKind::List;
        d.element = &DescOf<E>();
        d.listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
        d.listResize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
        d.listAt = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else if constexpr (IsRef<T>::value) {
        using R = typename IsRef<T>::target;
        if constexpr (std::is_same_v<R, GameObject>)
            d.kind = ValueKind::ObjectRef;
        else if constexpr (std::is_base_of_v<DataAsset, R>)
            d.kind = ValueKind::AssetRef;
        else
            d.kind = ValueKind::ComponentRef;
        d.target = typeid(R);
        d.isEmpty = [](const void* p) { return static_cast<const T*>(p)->Get() == nullptr; };
        d.refAccepts = [](const Object* o) { return dynamic_cast<const R*>(o) != nullptr; };
        d.refAssign = [](void* p, Object* o) { *static_cast<T*>(p) = Ref<R>(dynamic_cast<R*>(o)); };
        d.refGet = [](const void* p) -> Object* {
            R* r = static_cast<const T*>(p)->Get();
            if (!r) return nullptr;
            if constexpr (std::is_base_of_v<Object, R>)
                return r;
            else
                return dynamic_cast<Object*>(r);
        };
    } else if constexpr (std::is_same_v<T, SpritePtr>) {
        d.kind = ValueKind::Sprite;
        d.isEmpty = [](const void* p) { return !*static_cast<const T*>(p); };
    } else if constexpr (std::is_same_v<T, AudioClipPtr>) {
        d.kind = ValueKind::AudioClip;
        d.isEmpty = [](const void* p) { return !*static_cast<const T*>(p); };
    } else if constexpr (std::is_same_v<T, TemplatePtr>) {
        d.kind = ValueKind::Template;
        d.isEmpty = [](const void* p) { return !*static_cast<const T*>(p); };
    } else if constexpr (std::is_same_v<T, FontPtr>) {
        d.kind = ValueKind::Font;
        d.isEmpty = [](const void* p) { return !*static_cast<const T*>(p); };
    } else if constexpr (std::is_same_v<T, AnimatorControllerPtr>) {
        d.kind = ValueKind::AnimatorController;
        d.isEmpty = [](const void* p) { return !*static_cast<const T*>(p); };
    } else if constexpr (std::is_same_v<T, TimelineAssetPtr>) {
        d.kind = ValueKind::TimelineAsset;
        d.isEmpty = [](const void* p) { return !*static_cast<const T*>(p); };
    } else if constexpr (std::is_base_of_v<EventBase, T>) {
        d.kind = ValueKind::Event;
        d.eventArg = EventArgOf<T>::kind;
        d.eventGet = [](void* p) -> EventBase* { return static_cast<T*>(p); };
    } else {
        static_assert(std::is_class_v<T>, "unsupported field type");
        d.kind = ValueKind::Record;
        d.target = typeid(T);
    }
    return d;
}

}  // namespace Platform::detail
