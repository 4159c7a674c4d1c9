#pragma once

#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/core/Assert.h"

namespace Platform {

class Object;

// Raised when an empty handle is used. The engine catches it where it calls into a
// component and writes one error line naming the component and the field.
class MissingReferenceError : public std::runtime_error {
  public:
    explicit MissingReferenceError(const void* handleAddress)
        : std::runtime_error("missing reference"), handle(handleAddress) {}
    const void* handle;  // address of the handle that was used, to find the field it is
};

// Slot table behind every handle: a slot holds the live object and a generation that
// changes when the object dies, so old handles read empty.
class HandleTable {
  public:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static HandleTable& Get();
    void Allocate(Object* object, uint32_t& slot, uint32_t& generation);
    void Release(uint32_t slot);
    Object* Resolve(uint32_t slot, uint32_t generation) const {
        COMICSTAGE_ASSERT(slot < slots_.size(), "handle slot in range");
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    // How many objects have died so far: while it stays the same, every object resolved
    // before is still alive (a caller may keep the pointers instead of resolving again).
    uint64_t Releases() const { return releases_; }

  private:
    HandleTable() { slots_.push_back({nullptr, 0}); }  // slot 0 is the empty handle
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    uint64_t releases_ = 0;
};

// Base of everything a handle can name: scene objects, components and data assets.
class Object {
  public:
    Object() { HandleTable::Get().Allocate(this, slot_, generation_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { HandleTable::Get().Release(slot_); }
    uint32_t HandleSlot() const { return slot_; }
    uint32_t HandleGeneration() const { return generation_; }

  private:
    uint32_t slot_ = 0, generation_ = 0;
};

// A weak, trivially copyable handle (slot + generation). Reads empty once its target is
// destroyed; using an empty handle through -> or * raises MissingReferenceError.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (!p) return;
        const Object* o;
        if constexpr (std::is_base_of_v<Object, T>)
            o = static_cast<const Object*>(p);
        else
            o = dynamic_cast<const Object*>(p);
        if (o) slot_ = o->HandleSlot(), generation_ = o->HandleGeneration();
    }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : Ref(other.Get()) {}

    T* Get() const {
        Object* o = HandleTable::Get().Resolve(slot_, generation_);
        if (!o) return nullptr;
        // A live slot holds what the handle was made from, so a base-to-derived cast is
        // safe; interfaces (not derived from Object) are found with a cross cast.
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(o);
        else
            return dynamic_cast<T*>(o);
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* p = Get();
        if (!p) throw MissingReferenceError(this);
        return *p;
    }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // True when the handle was never set, as opposed to set and since destroyed.
    bool IsUnset() const { return slot_ == 0; }

  private:
    uint32_t slot_ = 0, generation_ = 0;
};

// A handle to T taken from a handle to one of its bases; empty when the target is no T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace Platform
