/*
 * Gives components pooled memory and passes their routine, delayed-call and tick-list requests to
 * the engine, which is reached through the owning object. A component must therefore be attached
 * before it makes such a request. Allocation and deletion apply the same size test, so a slot goes
 * back to the pool it came from.
 */
#include "platform/core/Component.h"

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {
// Free lists per 16-byte size class up to 1 KiB, carved from 64 KiB blocks that live for the
// whole process (the engine is single-threaded); larger components use the general heap.
// Under AddressSanitizer the pools step aside, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGranule = 16, kClasses = 64, kBlockBytes = 64 * 1024;

// Lies over the first bytes of a freed slot, so the free list needs no memory of its own.
struct FreeNode {
    FreeNode* next;
};

struct ComponentPools {
    FreeNode* free[kClasses] = {};
    char* cursor[kClasses] = {};
    char* end[kClasses] = {};
    std::vector<std::unique_ptr<char[]>> blocks;

    void* Take(std::size_t cls) {
        if (FreeNode* n = free[cls]) {
            free[cls] = n->next;
            return n;
        }
        const std::size_t bytes = (cls + 1) * kGranule;
        // What is left of the old block is given up. Class 2 takes 48 bytes a slot, so a block of
        // 65536 holds 1365 and its last 16 bytes stay unused.
        if (cursor[cls] + bytes > end[cls]) {
            blocks.emplace_back(new char[kBlockBytes]);
            cursor[cls] = blocks.back().get();
            end[cls] = cursor[cls] + kBlockBytes;
        }
        void* p = cursor[cls];
        cursor[cls] += bytes;
        return p;
    }
    void Give(void* p, std::size_t cls) {
        auto* n = static_cast<FreeNode*>(p);
        n->next = free[cls];
        free[cls] = n;
    }
};

// Never destroyed, so components deleted during static teardown can still give their slots back.
ComponentPools& Pools() {
    static ComponentPools& pools = *new ComponentPools;
    return pools;
}

// Sizes 1 to 16 give class 0, 17 gives 1 and 1024 gives 63, the last. Size 0 would wrap around,
// hence the test for it in Pooled.
std::size_t ClassOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}
bool Pooled(std::size_t size) {
    return kPooled && size > 0 && ClassOf(size) < kClasses;
}
}  // namespace

void* Component::operator new(std::size_t size) {
    return Pooled(size) ? Pools().Take(ClassOf(size)) : ::operator new(size);
}

// The virtual destructor makes size that of the most derived class, so it matches the size given
// to operator new.
void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (Pooled(size))
        Pools().Give(p, ClassOf(size));
    else
        ::operator delete(p);
}

Component::Component() {
    for (auto& i : tickIndex) i = -1;
}

Component::~Component() = default;

Ref<GameObject> Component::gameObjectRef() const {
    return Ref<GameObject>(gameObject_);
}

Engine& Component::engine() const {
    COMICSTAGE_ASSERT(gameObject_, "the component is attached to an object");
    return gameObject_->engine();
}

std::string_view Component::TypeName() const {
    return type_ ? std::string_view(type_->name) : std::string_view("Component");
}

void Component::SetEnabled(bool enabled) {
    engine().SetComponentEnabled(*this, enabled);
}

// Tests the owner before using it, so a component not yet attached gets false, where engine()
// would assert.
bool Component::IsActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy() && !pendingDestroy_;
}

void Component::StartRoutine(std::string_view name, Routine routine) {
    engine().StartRoutine(*this, name, std::move(routine));
}
void Component::StopRoutine(std::string_view name) {
    engine().StopRoutine(*this, name);
}
void Component::StopAllRoutines() {
    engine().StopAllRoutines(*this);
}
bool Component::IsRoutineRunning(std::string_view name) const {
    return engine().IsRoutineRunning(*this, name);
}
void Component::Invoke(std::string_view operation, float delaySeconds) {
    engine().Invoke(*this, operation, delaySeconds);
}
void Component::CancelInvoke(std::string_view operation) {
    // The overload without a name hands the engine an empty one, so an empty operation must not
    // get through here.
    if (operation.empty()) return;
    engine().CancelInvoke(*this, operation);
}
void Component::CancelInvoke() {
    engine().CancelInvoke(*this, "");
}
bool Component::IsInvoking(std::string_view operation) const {
    return engine().IsInvoking(*this, operation);
}
void Component::Subscribe(TickList list) {
    engine().Subscribe(*this, list);
}
void Component::Unsubscribe(TickList list) {
    engine().Unsubscribe(*this, list);
}

}  // namespace Platform
