#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {

class GameObject;
class Engine;
struct TypeInfo;

// Which per-frame hooks a component type overrides; only those are ticked.
// One address per class: the exact-type tag of ComponentTraits.
template <class T>
inline constexpr char kExactTypeTag = 0;

struct ComponentTraits {
    bool update = false;
    bool fixedUpdate = false;
    // The component's exact class, for lookups of final classes without a dynamic_cast;
    // null when the component was made without its traits (then lookups cast).
    const void* exactType = nullptr;
    template <class T>
    static constexpr ComponentTraits Of();
};

// What changed on a watched object (GameObject.h).
enum class ObjectChange : uint8_t;

// The lists an enabled component can be ticked in. The engine components use the
// phase lists for their own work in the frame (animators, timelines, layout). The phase
// lists are not walked: their components run when they ask to (Engine::RequestTurn).
enum class TickList : uint8_t { Update, FixedUpdate, Animator, Timeline, Layout, Count };

// A behaviour on a scene object. Callbacks: Awake on creation (when first active), OnEnable
// and OnDisable, Start before the first frame it is active in, Update each frame,
// FixedUpdate each fixed step, OnDestroy.
class Component : public Object {
  public:
    Component();
    ~Component() override;

    // Components come from size-classed pools, so components of one type made one after
    // another sit next to each other in memory and a tick list walks them like an array.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Work of the engine's own components in a phase of the frame (animators, timelines,
    // layout); called for components subscribed to that list.
    virtual void OnEngineTick(TickList list) { (void)list; }
    // Asked for with Engine::WhenSettled: runs once the creation callbacks of the build or
    // activation under way have all run (at once when none is).
    virtual void OnSettled() {}
    // A change of an object this component watches (GameObject::Watch). Runs in the middle
    // of the change: it only notes what to do later.
    virtual void OnObjectChanged(GameObject& object, ObjectChange change) {
        (void)object, (void)change;
    }

    GameObject& gameObject() const { return *gameObject_; }
    Ref<GameObject> gameObjectRef() const;
    Engine& engine() const;
    const TypeInfo* Type() const { return type_; }
    // The registered qualified name, or "Component" for an unregistered type.
    std::string_view TypeName() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsPendingDestroy() const { return pendingDestroy_; }

    template <class T>
    T* GetComponent() const;

    // Routines: the first step runs at once. Refused (with an error line) when the object
    // is inactive. Ended when the object is deactivated or the component destroyed.
    void StartRoutine(std::string_view name, Routine routine);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Delayed call of one of this component's registered operations (no argument).
    void Invoke(std::string_view operation, float delaySeconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

    // Engine bookkeeping.
    void SetTickTraits(ComponentTraits traits) { traits_ = traits; }
    ComponentTraits TickTraits() const { return traits_; }
    void SetType(const TypeInfo* type) { type_ = type; }
    int32_t tickIndex[static_cast<int>(TickList::Count)];

  protected:
    // Engine components that tick in a phase list subscribe in OnEnable, leave in OnDisable.
    void Subscribe(TickList list);
    void Unsubscribe(TickList list);

  private:
    friend class Engine;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    ComponentTraits traits_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool pendingDestroy_ = false;
    bool pendingStart_ = false;
    uint8_t turnsRequested_ = 0;  // a bit per phase list it asked a turn in (Engine::RequestTurn)
    uint32_t routineCount_ = 0;
    uint32_t invokeCount_ = 0;
};

template <class T>
constexpr ComponentTraits ComponentTraits::Of() {
    ComponentTraits t;
    t.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    t.fixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    t.exactType = &kExactTypeTag<T>;
    return t;
}

}  // namespace Platform
