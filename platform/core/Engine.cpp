/*
 * Drives a tree of game objects and their components through frames. Frame takes input and events,
 * runs queued Starts, the fixed steps and Update, then timers, waiting routines and the turn
 * phases, and last the queued destroys and scene loads. A component that wakes and is enabled gets
 * its Start queued, and joins the Update and FixedUpdate lists once that has run. Routines and
 * delayed calls live in reused slots; timers and waiters name a slot by index and generation, so
 * an entry whose slot has ended is skipped. Callbacks may change nearly any list here, so walks go
 * by index or through Ref handles, and tick lists are compacted only while no tick is running.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <limits>

#include "platform/core/FreeSlots.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/AudioBackend.h"
#include "platform/physics/Physics2DWorld.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppServices.h"
#include "platform/ui/EventSystem.h"

namespace Platform {

namespace {
// Added to time_ in the due checks: a step due at 0.06 still runs when summed deltas give
// 0.0599999.
constexpr double kTimeEpsilon = 1e-6;  // waits end a microsecond early, against rounding
// Bounds the catch-up after a long frame: with a step of 0.02 s at most 0.32 s is simulated in one
// frame, and Frame drops the rest.
constexpr int kMaxFixedStepsPerFrame = 16;

// Built on first use and kept until the program ends, because each engine made without a registry
// points at this one.
const TypeRegistry& EngineOnlyRegistry() {
    static const TypeRegistry registry = [] {
        TypeRegistry r;
        RegisterPlatformTypes(r);
        return r;
    }();
    return registry;
}
}  // namespace

Engine::Engine() : Engine(EngineOnlyRegistry()) {}

// Only a pointer to the registry is kept, so it must outlive the engine. The engine becomes
// current before its subsystems are built, since their constructors already receive it.
Engine::Engine(const TypeRegistry& registry) : registry_(&registry) {
    keepAlive_.name = "DontDestroyOnLoad";
    keepAlive_.keepAlive = true;
    MakeCurrent();
    eventSystem_ = std::make_unique<EventSystem>(*this);
    physics_ = std::make_unique<Physics2DWorld>(*this);
    audio_ = std::make_unique<AudioBackend>();
    analytics_ = std::make_unique<Analytics>(*this);
    app_ = std::make_unique<AppServices>(*this);
}

Engine::~Engine() {
    Engine* previous = detail::currentEngine;
    detail::currentEngine = this;
    // Tear down without callbacks: the physics world lets go of every body at once, then
    // the objects, then the routines' frames.
    physics_->ReleaseAll();
    for (auto& s : scenes_) s->roots.clear();
    keepAlive_.roots.clear();
    // A coroutine handle does not own its frame, so clearing the slots alone would leak the frame
    // of each live routine.
    for (auto& r : routines_)
        if (r.live && r.root) r.root.destroy();
    routines_.clear();
    assets_.clear();
    physics_.reset();
    // If this engine was the current one, none is afterwards; if another was, that one is current
    // again.
    detail::currentEngine = previous == this ? nullptr : previous;
}

// Zero when the next frame has something to run, infinity when nothing waits, otherwise the time
// to the earliest timer: due at 12.5 with the clock at 12.0 gives 0.5. The timer of a stopped
// routine or cancelled call stays in the heap until due, so the answer can be earlier than needed,
// never later than the first timer.
double Engine::SecondsUntilWork() const {
    for (TickList list : {TickList::Update, TickList::FixedUpdate}) {
        const TickListData& data = tickLists_[static_cast<int>(list)];
        // Holes are entries nulled by Unsubscribe during a tick; a list of nothing but holes has
        // no work.
        if (data.items.size() > data.holes) return 0;
    }
    for (const TurnData& d : turnData_)
        if (!d.requests.empty()) return 0;
    if (!frameWaiters_.empty() || !endOfFrame_.empty() || !loads_.empty() ||
        !pendingStarts_.empty() || !destroyObjects_.empty() || !destroyComponents_.empty() ||
        !timersDeferred_.empty())
        return 0;
    if (timers_.empty()) return std::numeric_limits<double>::infinity();
    return std::max(0.0, timers_.front().due - time_);
}

// The old backend is destroyed by the assignment, so nothing may go on using a pointer to it.
void Engine::SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
    audio_ = std::move(backend);
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
    // A child takes over its parent's scene and active state. A root goes to the scene being
    // built, or else to the active one. The parent or the scene owns the object; the caller gets a
    // plain pointer.
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* o = owned.get();
    if (parent) {
        o->parent_ = parent;
        o->scene_ = parent->scene_;
        o->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
        parent->Notify(ObjectChange::Children);
    } else {
        Scene* s = building_ ? building_ : active_;
        // NewScene also sets active_, so the next root lands in the same scene.
        if (!s) s = &NewScene("Untitled");
        o->scene_ = s;
        o->activeInHierarchy_ = true;
        s->roots.push_back(std::move(owned));
    }
    return o;
}

// Takes ownership and wakes the component at once if its object is active. During a build it is
// only noted, so the builder can still fill its fields before EndBuild calls Awake. On an inactive
// object Awake waits for the activation.
Component* Engine::AttachComponent(GameObject& o, std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = &o;
    // typeid looks at the object itself, so the most derived type is found. A type the registry
    // does not know leaves type_ null, and Invoke then finds no operations on it.
    if (!raw->type_) raw->type_ = registry_->Find(std::type_index(typeid(*raw)));
    if (raw->type_) raw->traits_ = raw->type_->traits;
    o.components_.push_back(std::move(c));
    o.NotifyParent();  // a layout element or group of a child counts from now on
    if (IsBuilding())
        builtComponents_.push_back(Ref<Component>(raw));
    else if (o.activeInHierarchy_)
        Awaken(*raw);
    return raw;
}

// Builds nest; each call needs its own EndBuild.
void Engine::BeginBuild() {
    ++buildDepth_;
}

// Only the call that brings the depth to zero goes on: in a build two deep the inner end returns,
// and the outer one wakes the components of both in the order they were attached.
void Engine::EndBuild() {
    COMICSTAGE_ASSERT(buildDepth_ > 0, "a build was begun");
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    // Creation callbacks may build more (templates): take the list as it grows.
    ++activationDepth_;
    for (size_t i = 0; i < builtComponents_.size(); ++i) {
        Component* c = builtComponents_[i].Get();
        // An earlier Awake may have destroyed, deactivated or already woken this entry, so its
        // state is checked when its turn comes.
        if (c && !c->awoken_ && !c->pendingDestroy_ && c->gameObject_->activeInHierarchy_)
            Awaken(*c);
    }
    // A template built inside an Awake reaches this point first: its own EndBuild wakes the rest
    // of the list and clears it, and the outer loop then finds nothing left.
    builtComponents_.clear();
    --activationDepth_;
    RunSettled();
}

// Calls OnSettled at once when no build or activation is open, otherwise after the outermost one
// ends. Requests are not merged: asking twice while one is open gives two calls.
void Engine::WhenSettled(Component& c) {
    if (buildDepth_ > 0 || activationDepth_ > 0)
        settle_.push_back(Ref<Component>(&c));
    else
        CallHook(c, &Component::OnSettled);
}

// Does nothing while a build or activation is still open, so each nested level can call it and
// only the outermost gets through.
void Engine::RunSettled() {
    if (buildDepth_ > 0 || activationDepth_ > 0) return;
    // The calls may build or activate more: take the list as it grows.
    for (size_t i = 0; i < settle_.size(); ++i)
        if (Component* c = settle_[i].Get(); c && !c->pendingDestroy_)
            CallHook(*c, &Component::OnSettled);
    settle_.clear();
}

// The flag is set before the hook, so an activation set off by Awake cannot run Awake again. Awake
// may disable, destroy or deactivate, hence the second check. A disabled component still gets
// Awake; its OnEnable waits until it is enabled.
void Engine::Awaken(Component& c) {
    c.awoken_ = true;
    CallHook(c, &Component::Awake);
    if (c.enabled_ && !c.pendingDestroy_ && c.gameObject_->activeInHierarchy_) EnableComponent(c);
}

// Names the hook for the error report and runs it inside Guard on the component's behalf.
void Engine::CallHook(Component& c, void (Component::*hook)()) {
    const char* name = hook == &Component::Awake       ? "Awake"
                       : hook == &Component::OnEnable  ? "OnEnable"
                       : hook == &Component::Start     ? "Start"
                       : hook == &Component::OnDisable ? "OnDisable"
                       : hook == &Component::OnDestroy ? "OnDestroy"
                       : hook == &Component::OnSettled ? "OnSettled"
                                                       : "";
    Guard(&c, "", name, [&] { (c.*hook)(); });
}

// enabledCalled_ pairs OnEnable with OnDisable and makes repeated calls harmless, which the
// hierarchy walks rely on. A first enable queues Start; an enable after Start joins the tick lists
// straight away.
void Engine::EnableComponent(Component& c) {
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    // Ticking starts once Start has run, so the tick loops need not ask.
    if (c.started_) SubscribeHooks(c);
    // pendingStart_ keeps a component that is disabled and enabled again before its Start from
    // being queued twice.
    if (!c.started_ && !c.pendingStart_) {
        c.pendingStart_ = true;
        pendingStarts_.push_back(Ref<Component>(&c));
    }
    // The hook comes last: if OnEnable disables the component, DisableComponent finds the
    // subscriptions in place and can undo them.
    CallHook(c, &Component::OnEnable);
}

// Joins only the lists the traits ask for, so a component without an Update costs the Update tick
// nothing.
void Engine::SubscribeHooks(Component& c) {
    if (c.traits_.update) Subscribe(c, TickList::Update);
    if (c.traits_.fixedUpdate) Subscribe(c, TickList::FixedUpdate);
}

// Leaves all tick lists, the turn phases included, before the hook runs. The flag falls first, so
// OnDisable may enable the component again. A Start still queued stays in its list, and RunStarts
// passes over it if the component is then inactive.
void Engine::DisableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    for (int l = 0; l < static_cast<int>(TickList::Count); ++l)
        Unsubscribe(c, static_cast<TickList>(l));
    CallHook(c, &Component::OnDisable);
}

// Expects activeInHierarchy_ to be set already. Both loops stop as soon as a callback deactivates
// the object again, and the index loop also reaches components that an Awake attaches.
void Engine::ObjectBecameActive(GameObject& o) {
    ++activationDepth_;
    for (size_t i = 0; i < o.components_.size() && o.activeInHierarchy_; ++i) {
        Component& c = *o.components_[i];
        if (c.pendingDestroy_) continue;
        if (!c.awoken_) {
            if (!IsBuilding()) Awaken(c);
        } else if (c.enabled_) {
            EnableComponent(c);
        }
    }
    // The children were marked active with this object; each one still active now gets its
    // callbacks (the component hooks guard against running twice). They are walked in the
    // order they had when the activation began: a callback that reorders siblings (brings an
    // object to front) must not make the walk skip one.
    const size_t begin = PushChildren(o), end = walk_.size();
    // The walk uses copied handles, so the child may have died, moved to another parent or been
    // deactivated since; each of these is skipped.
    for (size_t i = begin; i < end && o.activeInHierarchy_; ++i) {
        GameObject* child = walk_[i].Get();
        if (child && child->parent_ == &o && child->activeInHierarchy_) ObjectBecameActive(*child);
    }
    // Drops only this level's entries: if the level above holds 0 to 2 and this one 3 to 5,
    // cutting back to 3 leaves the walk above intact.
    walk_.resize(begin);
    --activationDepth_;
    RunSettled();
}

// Returns the index where the pushed children begin; the caller must cut walk_ back to it when
// done, or the levels above would see foreign entries.
size_t Engine::PushChildren(const GameObject& o) {
    // One stack for every level of the walk (entries are read by index: it may grow), so an
    // activation allocates nothing once it has been as deep before.
    const size_t begin = walk_.size();
    for (auto& child : o.children_) walk_.emplace_back(child.get());
    return begin;
}

// Deactivating an object ends its components' routines, while disabling a component alone leaves
// them running. Delayed calls are not cancelled by either. The loops stop if a callback activates
// the object again.
void Engine::ObjectBecameInactive(GameObject& o) {
    for (size_t i = 0; i < o.components_.size() && !o.activeInHierarchy_; ++i) {
        Component& c = *o.components_[i];
        DisableComponent(c);
        if (c.routineCount_) StopAllRoutines(c);
    }
    const size_t begin = PushChildren(o), end = walk_.size();
    for (size_t i = begin; i < end && !o.activeInHierarchy_; ++i) {
        GameObject* child = walk_[i].Get();
        if (child && child->parent_ == &o) child->UpdateActiveInHierarchy(false, true);
    }
    walk_.resize(begin);
}

// activeSelf_ is the object's own setting; whether it is active in the hierarchy also depends on
// its ancestors. A root counts as having an active parent.
void Engine::SetObjectActive(GameObject& o, bool active) {
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    o.NotifyParent();
    o.UpdateActiveInHierarchy(o.parent_ ? o.parent_->activeInHierarchy_ : true, true);
}

// On an inactive object only the flag changes, and the next activation reads it.
void Engine::SetComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    c.gameObject_->NotifyParent();
    if (!c.gameObject_->activeInHierarchy_ || c.pendingDestroy_) return;
    if (enabled) {
        if (!c.awoken_)
            Awaken(c);
        else
            EnableComponent(c);
    } else {
        DisableComponent(c);
    }
}

// Only marks and queues: the object stays usable for the rest of the callback, and RunDestroys
// frees it. The mark makes a second call do nothing. Children get their own mark in DestroyNow.
void Engine::Destroy(GameObject* o) {
    if (!o || o->pendingDestroy_) return;
    o->pendingDestroy_ = true;
    o->NotifyParent();
    destroyObjects_.push_back(Ref<GameObject>(o));
}

// The component stays in its tick lists until RunDestroys, so an Update still ahead in this frame
// runs.
void Engine::Destroy(Component* c) {
    if (!c || c->pendingDestroy_) return;
    c->pendingDestroy_ = true;
    c->gameObject_->NotifyParent();
    destroyComponents_.push_back(Ref<Component>(c));
}

// Moves the whole tree: asking for a child keeps its topmost ancestor. NewScene destroys only what
// is in scenes_, so roots held by keepAlive_ outlast a scene change.
void Engine::KeepAlive(GameObject* o) {
    if (!o) return;
    while (o->parent_) o = o->parent_;
    if (o->scene_ == &keepAlive_) return;
    auto owned = DetachObject(*o);
    if (!owned) return;
    o->SetScene(&keepAlive_);
    keepAlive_.roots.push_back(std::move(owned));
}

// Hands over ownership from the parent or scene, or null if the object is not in the list. The
// object's parent_ is left as it was, so the caller must re-home the object or let it die.
std::unique_ptr<GameObject> Engine::DetachObject(GameObject& o) {
    auto& list = o.parent_ ? o.parent_->children_ : o.scene_->roots;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
    if (it == list.end()) return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    if (o.parent_) {
        // The parent's count includes what is watched in this subtree: with 2 below, it is told to
        // count 2 fewer.
        if (o.watchedBelow_) o.parent_->CountWatchers(-o.watchedBelow_);
        o.parent_->Notify(ObjectChange::Children);
    }
    return owned;
}

// The name is set before EndBuild, so Awake already sees it: a rootName of "Bubble" gives
// "Bubble(Clone)". EndBuild also runs when the template returns null, which keeps the build depth
// balanced.
GameObject* Engine::Instantiate(const Template& templ, GameObject* parent) {
    if (!templ.build) return nullptr;
    BeginBuild();
    GameObject* root = templ.build(*this, parent);
    if (root) root->SetName(templ.rootName + "(Clone)");
    EndBuild();
    return root;
}

void Engine::DestroyNow(GameObject& o) {
    // Callbacks first (disable in hierarchy order, then destroy), then free the subtree.
    if (o.activeInHierarchy_) {
        // Must fall before the call, because the loops of ObjectBecameInactive run only while the
        // flag is false.
        o.activeInHierarchy_ = false;
        ObjectBecameInactive(o);
    }
    struct Walk {
        Engine& e;
        // Visits a parent before its children. The marks make a Destroy from inside a callback do
        // nothing for anything already visited.
        void operator()(GameObject& g) {
            g.pendingDestroy_ = true;
            for (size_t i = 0; i < g.components_.size(); ++i) {
                Component& c = *g.components_[i];
                c.pendingDestroy_ = true;
                if (c.routineCount_) e.StopAllRoutines(c);
                // A component that never woke gets no OnDestroy, just as it got no Awake.
                if (c.awoken_) e.CallHook(c, &Component::OnDestroy);
            }
            for (size_t i = 0; i < g.children_.size(); ++i) (*this)(*g.children_[i]);
        }
    };
    Walk{*this}(o);
    // Nothing is freed until the whole subtree has had its callbacks, so an OnDestroy can still
    // reach siblings and children.
    auto owned = DetachObject(o);
    owned.reset();
}

// DisableComponent takes the component out of the tick lists before its memory goes. The reference
// passed in is dead once the erase has run.
void Engine::DestroyNow(Component& c) {
    c.pendingDestroy_ = true;
    DisableComponent(c);
    if (c.routineCount_) StopAllRoutines(c);
    if (c.awoken_) CallHook(c, &Component::OnDestroy);
    auto& list = c.gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void Engine::RunDestroys() {
    // Destroy callbacks may destroy more: run until both lists are empty.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // The batch is moved aside, so requests made by its callbacks collect in the emptied
        // member and get the next round. An entry that died with its parent reads as null and is
        // skipped; components come second, so one on a destroyed object is already gone.
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& r : objects)
            if (GameObject* o = r.Get()) DestroyNow(*o);
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& r : components)
            if (Component* c = r.Get()) DestroyNow(*c);
    }
}

// ---------------------------------------------------------------- tick lists

void Engine::Subscribe(Component& c, TickList list) {
    // tickIndex holds the component's place in each list, or -1, so leaving needs no search.
    // Joining during a tick is fine: TickEach stops at the size it began with, and the newcomer
    // first runs in the next tick.
    auto& l = tickLists_[static_cast<int>(list)];
    int32_t& index = c.tickIndex[static_cast<int>(list)];
    if (index >= 0) return;
    index = static_cast<int32_t>(l.items.size());
    l.items.push_back(&c);
}

// Leaves a null in place, so the places of the others hold during a walk; the gap closes when the
// outermost tick ends, or now if none is running.
void Engine::Unsubscribe(Component& c, TickList list) {
    auto& l = tickLists_[static_cast<int>(list)];
    int32_t& index = c.tickIndex[static_cast<int>(list)];
    if (index < 0) return;
    l.items[index] = nullptr;
    ++l.holes;
    index = -1;
    if (tickDepth_ == 0) CompactTickList(l);
}

// Closes the gaps and keeps the order: [A, null, B] becomes [A, B], and B's tickIndex goes from 2
// to 1.
void Engine::CompactTickList(TickListData& l) {
    if (l.holes == 0) return;
    size_t out = 0;
    // The list number comes from the address, so l must be an element of tickLists_.
    const int listIndex = static_cast<int>(&l - tickLists_);
    for (size_t i = 0; i < l.items.size(); ++i) {
        Component* c = l.items[i];
        if (!c) continue;
        c->tickIndex[listIndex] = static_cast<int32_t>(out);
        l.items[out++] = c;
    }
    l.items.resize(out);
    l.holes = 0;
}

template <TickList L>
void Engine::TickEach(TickListData& l) {
    // Entries are read afresh by index, since a callback that joins the list may move its storage.
    // A component disabled earlier in this loop reads as null.
    const size_t n = l.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = l.items[i];
        if (!c) continue;
        // The hook lists hold started components only (phase lists run by turns).
        if constexpr (L == TickList::Update)
            Guard(c, "", "Update", [c] { c->Update(); });
        else
            Guard(c, "", "FixedUpdate", [c] { c->FixedUpdate(); });
    }
}

void Engine::Tick(TickList list) {
    auto& l = tickLists_[static_cast<int>(list)];
    if (l.items.empty()) return;
    ++tickDepth_;
    switch (list) {
        case TickList::Update:
            TickEach<TickList::Update>(l);
            break;
        case TickList::FixedUpdate:
            TickEach<TickList::FixedUpdate>(l);
            break;
        default:
            break;  // the phase lists run by turns (RunTurns)
    }
    --tickDepth_;
    // A callback may have left other lists than this one, so each is compacted.
    if (tickDepth_ == 0)
        for (auto& t : tickLists_) CompactTickList(t);
}

// Asks for a single OnEngineTick in a phase; a component outside that list is ignored. While the
// phase runs, one still ahead is served in the same pass: with the cursor at 4 and the end at 10,
// index 7 goes to the late heap, while 3, 4 or 12 wait for the next pass.
void Engine::RequestTurn(Component& c, TickList list) {
    const int l = static_cast<int>(list);
    // One bit per list in a byte, so list numbers must stay below 8. The bit keeps a component
    // from being queued twice.
    const auto bit = static_cast<uint8_t>(1u << l);
    if (c.turnsRequested_ & bit) return;
    const int32_t index = c.tickIndex[l];
    if (index < 0) return;
    c.turnsRequested_ |= bit;
    TurnData& d = turnData_[l];
    if (d.running && index > d.cursor && index < d.end) {
        d.late.push_back({index, Ref<Component>(&c)});
        // The reversed comparison puts the smallest index at the front, which RunTurns takes
        // first.
        std::push_heap(d.late.begin(), d.late.end(),
                       [](const Turn& x, const Turn& y) { return x.index > y.index; });
    } else {
        d.requests.emplace_back(&c);
    }
}

// True once the running Layout phase has gone by this component, so a request now would wait for
// the next pass. The component whose turn it is does not count as passed.
bool Engine::LayoutPassed(const Component& c) const {
    const TurnData& d = turnData_[static_cast<int>(TickList::Layout)];
    const int32_t index = c.tickIndex[static_cast<int>(TickList::Layout)];
    return d.running && c.started_ && index >= 0 && index < d.cursor;
}

void Engine::ViewChanged() {
    // Canvas anchors follow the view; the list is only walked when the view changes.
    for (Component* c : tickLists_[static_cast<int>(TickList::Layout)].items)
        if (c) RequestLayout(*c);
}

// Turns this phase's requests into a list ordered by place, then merges in the requests that
// arrive while it runs. Only components that asked get a call, so an idle list costs nothing.
void Engine::RunTurns(TickList list) {
    const int l = static_cast<int>(list);
    TurnData& d = turnData_[l];
    if (d.requests.empty()) return;
    const auto bit = static_cast<uint8_t>(1u << l);
    d.turns.clear();
    for (const Ref<Component>& r : d.requests) {
        Component* c = r.Get();
        if (!c) continue;
        if (c->tickIndex[l] < 0) {
            c->turnsRequested_ &= static_cast<uint8_t>(~bit);  // left the list; joining asks anew
            continue;
        }
        d.turns.push_back({c->tickIndex[l], r, c});
    }
    // Emptied before the first turn, so whatever is added from here on belongs to the next pass.
    d.requests.clear();
    // Turns asked for at the end of the last phase's turns come in the list's order already
    // (compacting the list keeps its order); only the others need sorting.
    const auto before = [](const Turn& x, const Turn& y) { return x.index < y.index; };
    if (!std::is_sorted(d.turns.begin(), d.turns.end(), before))
        std::sort(d.turns.begin(), d.turns.end(), before);
    const auto later = [](const Turn& x, const Turn& y) { return x.index > y.index; };
    d.late.clear();
    const HandleTable& handles = HandleTable::Get();
    const uint64_t releases = handles.Releases();
    d.running = true;
    d.cursor = -1;
    // Fixed for the whole pass: a component that joins during it sits at or beyond this place and
    // waits for the next one.
    d.end = static_cast<int32_t>(tickLists_[l].items.size());
    ++tickDepth_;
    size_t next = 0;
    for (;;) {
        Turn turn;
        // Takes the smaller index of the two sources: turns at 2 and 9 with a late 5 run as 2, 5,
        // 9.
        if (!d.late.empty() &&
            (next == d.turns.size() || d.late.front().index < d.turns[next].index)) {
            std::pop_heap(d.late.begin(), d.late.end(), later);
            turn = d.late.back();
            d.late.pop_back();
        } else if (next < d.turns.size()) {
            turn = d.turns[next++];
        } else {
            break;
        }
        // While no object has died since the turns were gathered, the components found then
        // are alive: no second trip through the handle table (a cache miss a turn at scale).
        Component* c =
            turn.resolved && handles.Releases() == releases ? turn.resolved : turn.component.Get();
        if (!c) continue;
        const int32_t index = c->tickIndex[l];
        if (index < 0) {
            c->turnsRequested_ &= static_cast<uint8_t>(~bit);
            continue;
        }
        if (index != turn.index || !c->started_) {
            // Joined the list again in this phase, or not started: its turn is the next phase's.
            d.requests.push_back(turn.component);
            continue;
        }
        d.cursor = index;
        // Cleared before the call, so a component can ask again during its own turn; its index
        // then equals the cursor and the request goes to the next pass.
        c->turnsRequested_ &= static_cast<uint8_t>(~bit);
        Guard(c, [c, list] { c->OnEngineTick(list); });
    }
    d.running = false;
    d.cursor = -1;
    --tickDepth_;
    if (tickDepth_ == 0)
        for (auto& t : tickLists_) CompactTickList(t);
}

// A Start may enable further components; they join the end of this list and start in the same
// pass. One that is inactive now is dropped, and EnableComponent queues it again later because
// pendingStart_ has been cleared.
void Engine::RunStarts() {
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i].Get();
        if (!c) continue;
        c->pendingStart_ = false;
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        CallHook(*c, &Component::Start);
        // Start may have disabled or destroyed its own component, which must then not join the
        // tick lists.
        if (c->enabledCalled_ && !c->pendingDestroy_) SubscribeHooks(*c);
    }
    pendingStarts_.clear();
}

// ---------------------------------------------------------------- routines

void Engine::StartRoutine(Component& owner, std::string_view name, Routine routine) {
    // The routine runs up to its first wait before this returns. The object must be active, but a
    // disabled component may still start one.
    if (!routine) return;
    if (!owner.gameObject_->activeInHierarchy_ || owner.pendingDestroy_) {
        LogError("Coroutine '" + std::string(name) +
                 "' couldn't be started because the game object '" + owner.gameObject_->Path() +
                 "' is inactive!");
        return;
    }
    const uint32_t index = TakeFreeSlot(routines_, freeRoutines_);
    RoutineSlot& slot = routines_[index];
    slot.root = routine.Release();
    slot.state = RoutineState{};
    slot.state.current = slot.root;
    // The promise points into the slot, so a slot must keep its address while its routine lives,
    // even when starting another makes routines_ grow.
    slot.root.promise().state = &slot.state;
    slot.owner = Ref<Component>(&owner);
    slot.name.assign(name);
    slot.live = true;
    slot.running = false;
    slot.stopRequested = false;
    ++owner.routineCount_;
    ResumeRoutine(index);
}

// Runs the routine from one wait to the next. The wait is reset first, so if it is still None
// afterwards the routine asked for nothing more and is ended.
void Engine::ResumeRoutine(uint32_t index) {
    COMICSTAGE_ASSERT(index < routines_.size(), "routine slot in range");
    RoutineSlot& slot = routines_[index];
    Component* owner = slot.owner.Get();
    if (!owner) {
        EndRoutine(index);
        return;
    }
    // While this is set, EndRoutine only notes the wish to stop; destroying the frame now would
    // pull it from under the running code.
    slot.running = true;
    slot.state.wait = WaitKind::None;
    // Cleared as the last step inside the guarded call, so an exception at any point leaves it
    // true and the routine ends.
    bool failed = true;
    Guard(owner, "the routine", slot.name, [&] {
        slot.state.current.resume();
        // An error kept in the promise is thrown again here, so Guard reports it with the owner
        // and the routine's name.
        if (slot.root.promise().error) std::rethrow_exception(slot.root.promise().error);
        failed = false;
    });
    slot.running = false;
    if (failed || slot.stopRequested || slot.state.done || slot.state.wait == WaitKind::None) {
        EndRoutine(index);
        return;
    }
    ScheduleRoutine(index);
}

// Each entry carries the slot's generation, which tells a later reader whether the slot still
// holds the same routine, and the frame it was queued in.
void Engine::ScheduleRoutine(uint32_t index) {
    COMICSTAGE_ASSERT(index < routines_.size(), "routine slot in range");
    RoutineSlot& slot = routines_[index];
    switch (slot.state.wait) {
        case WaitKind::Frame:
            frameWaiters_.push_back({index, slot.generation, frame_});
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back({index, slot.generation, frame_});
            break;
        case WaitKind::Seconds: {
            // A negative wait counts as zero; 0.5 s asked for at 10.0 falls due at 10.5.
            const double due = time_ + std::max(0.0, slot.state.seconds);
            timers_.push_back({due, timerSeq_++, index, slot.generation, frame_, false});
            std::push_heap(timers_.begin(), timers_.end(), std::greater<>());
            break;
        }
        case WaitKind::None:
            break;
    }
}

// Frees the frame and gives the slot back, unless the routine is running at this moment: then
// ResumeRoutine ends it once control returns.
void Engine::EndRoutine(uint32_t index) {
    COMICSTAGE_ASSERT(index < routines_.size(), "routine slot in range");
    RoutineSlot& slot = routines_[index];
    if (!slot.live) return;
    if (slot.running) {
        slot.stopRequested = true;
        return;
    }
    if (slot.root) slot.root.destroy();
    slot.root = {};
    slot.live = false;
    // Makes queued entries stale: a timer holding generation 3 no longer matches a slot at 4, even
    // if a new routine has moved in.
    ++slot.generation;
    if (Component* owner = slot.owner.Get())
        if (owner->routineCount_) --owner->routineCount_;
    slot.owner = nullptr;
    freeRoutines_.push_back(index);
}

// Ends all of the owner's routines of that name, not just the first. The count spares owners
// without routines a scan over the slots. A routine that stops itself runs on to its next wait and
// ends there.
void Engine::StopRoutine(Component& owner, std::string_view name) {
    if (!owner.routineCount_) return;
    for (uint32_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& s = routines_[i];
        if (s.live && !s.stopRequested && s.name == name && s.owner.Get() == &owner) EndRoutine(i);
    }
}

void Engine::StopAllRoutines(Component& owner) {
    if (!owner.routineCount_) return;
    for (uint32_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot& s = routines_[i];
        if (s.live && !s.stopRequested && s.owner.Get() == &owner) EndRoutine(i);
    }
}

// A routine that has been told to stop counts as not running, though its slot stays live until its
// current run returns.
bool Engine::IsRoutineRunning(const Component& owner, std::string_view name) const {
    if (!owner.routineCount_) return false;
    for (const RoutineSlot& s : routines_)
        if (s.live && !s.stopRequested && s.name == name && s.owner.Get() == &owner) return true;
    return false;
}

// Counts live slots, including a routine told to stop whose run has not returned yet.
size_t Engine::RoutineCount() const {
    size_t n = 0;
    for (const RoutineSlot& s : routines_) n += s.live ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- delayed calls

void Engine::Invoke(Component& target, std::string_view operation, float delay) {
    // The operation is looked up now and kept by pointer, so an unknown name is logged here and
    // not when the call falls due.
    const OperationInfo* op =
        target.type_ ? target.type_->FindOperation(operation, ArgKind::None) : nullptr;
    if (!op) {
        LogError("Trying to Invoke method: " + std::string(target.TypeName()) + "." +
                 std::string(operation) + " couldn't be called.");
        return;
    }
    const uint32_t index = TakeFreeSlot(invokes_, freeInvokes_);
    InvokeSlot& slot = invokes_[index];
    slot.target = Ref<Component>(&target);
    slot.operation = op;
    slot.live = true;
    ++target.invokeCount_;
    // A negative delay counts as zero. Even then the call waits for a later frame, because
    // RunTimers holds back entries made in the current one.
    const double due = time_ + std::max(0.0f, delay);
    timers_.push_back({due, timerSeq_++, index, slot.generation, frame_, true});
    std::push_heap(timers_.begin(), timers_.end(), std::greater<>());
}

// An empty name cancels all of the target's calls. The timer stays in the heap and is skipped when
// due, since the slot's generation has moved on.
void Engine::CancelInvoke(Component& target, std::string_view operation) {
    if (!target.invokeCount_) return;
    for (uint32_t i = 0; i < invokes_.size(); ++i) {
        InvokeSlot& s = invokes_[i];
        if (!s.live || s.target.Get() != &target) continue;
        if (!operation.empty() && s.operation->name != operation) continue;
        s.live = false;
        ++s.generation;
        s.target = nullptr;
        --target.invokeCount_;
        freeInvokes_.push_back(i);
    }
}

// An empty name asks whether any call is waiting.
bool Engine::IsInvoking(const Component& target, std::string_view operation) const {
    if (!target.invokeCount_) return false;
    for (const InvokeSlot& s : invokes_)
        if (s.live && s.target.Get() == &target &&
            (operation.empty() || s.operation->name == operation))
            return true;
    return false;
}

size_t Engine::PendingInvokeCount() const {
    size_t n = 0;
    for (const InvokeSlot& s : invokes_) n += s.live ? 1 : 0;
    return n;
}

// Handles routine waits and delayed calls from one heap, earliest first. Delayed calls also reach
// disabled components and inactive objects; only destroyed ones are passed over.
void Engine::RunTimers() {
    while (!timers_.empty() && timers_.front().due <= time_ + kTimeEpsilon) {
        std::pop_heap(timers_.begin(), timers_.end(), std::greater<>());
        TimerEntry e = timers_.back();
        timers_.pop_back();
        if (e.frame == frame_) {  // scheduled in this frame: falls due in a later one
            timersDeferred_.push_back(e);
            continue;
        }
        if (!e.isInvoke) {
            RoutineSlot& slot = routines_[e.index];
            if (slot.live && slot.generation == e.generation) ResumeRoutine(e.index);
            continue;
        }
        InvokeSlot& slot = invokes_[e.index];
        if (!slot.live || slot.generation != e.generation) continue;
        Component* target = slot.target.Get();
        const OperationInfo* op = slot.operation;
        // The slot is released before the call, so the operation can Invoke itself again and
        // IsInvoking no longer counts this one. Target and operation were copied out because the
        // slot may be reused at once.
        slot.live = false;
        ++slot.generation;
        slot.target = nullptr;
        freeInvokes_.push_back(e.index);
        if (!target) continue;  // the owner is gone: the call is dropped
        if (target->invokeCount_) --target->invokeCount_;
        if (target->pendingDestroy_) continue;
        Guard(target, "the delayed call", op->name,
              [&] { target->type_->Call(*target, *op, Value{}); });
    }
    // Put back only after the loop: returned earlier, a due entry would come to the front again
    // and the loop would not end.
    for (const TimerEntry& e : timersDeferred_) {
        timers_.push_back(e);
        std::push_heap(timers_.begin(), timers_.end(), std::greater<>());
    }
    timersDeferred_.clear();
}

// The swap gives resumed routines an empty list to queue in while the old one is walked. A routine
// that began waiting in this frame, say during Update, is put back and resumes in the next.
void Engine::RunFrameWaiters() {
    frameWaitersScratch_.swap(frameWaiters_);
    for (const FrameWaiter& w : frameWaitersScratch_) {
        if (w.frame == frame_) {
            frameWaiters_.push_back(w);
            continue;
        }
        RoutineSlot& slot = routines_[w.index];
        if (slot.live && slot.generation == w.generation) ResumeRoutine(w.index);
    }
    frameWaitersScratch_.clear();
}

// Has no frame check: a wait begun earlier in this frame ends in it. One begun from here lands in
// the swapped-in list and ends next frame.
void Engine::RunEndOfFrame() {
    endOfFrameScratch_.swap(endOfFrame_);
    for (const FrameWaiter& w : endOfFrameScratch_) {
        RoutineSlot& slot = routines_[w.index];
        if (slot.live && slot.generation == w.generation) ResumeRoutine(w.index);
    }
    endOfFrameScratch_.clear();
}

// ---------------------------------------------------------------- scenes

Scene& Engine::NewScene(std::string name) {
    // The old scenes get their destroy callbacks before the new one exists. keepAlive_ is not in
    // this list and stays.
    for (auto& s : scenes_) DestroyScene(*s);
    scenes_.clear();
    auto scene = std::make_unique<Scene>();
    scene->name = std::move(name);
    // Reads the scene's own name, since the parameter has been moved from.
    scene->buildIndex = catalogue_.IndexOf(scene->name);
    active_ = scene.get();
    scenes_.push_back(std::move(scene));
    return *active_;
}

// DestroyNow takes the root out of the list, so the front is fetched anew each time; roots that
// callbacks add to this scene are destroyed as well.
void Engine::DestroyScene(Scene& s) {
    while (!s.roots.empty()) DestroyNow(*s.roots.front());
}

// Only queues the load; ActivateScenes moves it forward once a frame. An unknown name is logged
// and gives null.
AsyncOperationPtr Engine::LoadSceneAsync(const std::string& name) {
    if (!catalogue_.Builder(name)) {
        LogError("Scene '" + name +
                 "' couldn't be loaded because the story has no scene of that name");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    loads_.push_back(op);
    Emit("scene", "load " + name);
    return op;
}

// The old scene is destroyed before this returns, so pointers to its objects are dead afterwards.
bool Engine::LoadSceneNow(const std::string& name) {
    if (!catalogue_.Builder(name)) {
        LogError("Scene '" + name +
                 "' couldn't be loaded because the story has no scene of that name");
        return false;
    }
    Emit("scene", "load " + name);
    ShowScene(name);
    return true;
}

// The name must be in the catalogue, since the builder is used unchecked; LoadSceneNow and
// LoadSceneAsync test it first. If the builder fails, EndBuild still wakes what was made and
// closes the build.
void Engine::ShowScene(const std::string& name) {
    const SceneBuilder* builder = catalogue_.Builder(name);
    NewScene(name);
    Emit("scene", "show " + name);
    building_ = active_;
    BeginBuild();
    Guard(nullptr, [&] { (*builder)(*this); });
    building_ = nullptr;
    EndBuild();
}

void Engine::ActivateScenes() {
    // Loads run one after another: only the oldest advances.
    if (loads_.empty()) return;
    // Progress grows by 0.3 a call, so 0.3, 0.6, then 0.9 on the third, when the scene may be
    // shown. While activation is not allowed the load stays at 0.9 and holds up those behind it.
    // The copied pointer keeps the operation alive after the erase.
    AsyncOperationPtr op = loads_.front();
    ++op->framesLoading;
    op->progress_ = std::min(0.9f, 0.3f * static_cast<float>(op->framesLoading));
    if (op->progress_ < 0.9f || !op->allowSceneActivation) return;
    loads_.erase(loads_.begin());
    ShowScene(op->scene_);
    // Set after the scene is shown, so its Awake calls still see the load as unfinished.
    op->progress_ = 1.0f;
    op->done_ = true;
}

int Engine::LoadedSceneCount() const {
    return static_cast<int>(scenes_.size());
}

// An index out of range gives a static empty string, so the returned reference is valid in that
// case too.
const std::string& Engine::LoadedSceneName(int index) const {
    static const std::string none;
    if (index < 0 || index >= static_cast<int>(scenes_.size())) return none;
    return scenes_[index]->name;
}

// Newest scene first and the kept objects last, so a scene's own object wins over a kept one of
// the same name.
std::vector<Scene*> Engine::LookupOrder() const {
    std::vector<Scene*> order;
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) order.push_back(it->get());
    order.push_back(const_cast<Scene*>(&keepAlive_));
    return order;
}

namespace {
// Finds one path segment: "#2" is the third entry, anything else a name. A lone "#" is a name too.
// Objects waiting to be destroyed are skipped by name but still count by number.
GameObject* Step(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view segment) {
    if (segment.size() > 1 && segment[0] == '#') {
        size_t n = 0;
        for (char ch : segment.substr(1)) {
            if (ch < '0' || ch > '9') return nullptr;
            n = n * 10 + static_cast<size_t>(ch - '0');
            // Checked after each digit, so a long number cannot overflow: "#12" in a list of 5
            // stops at 12.
            if (n > list.size()) return nullptr;
        }
        return n < list.size() ? list[n].get() : nullptr;
    }
    for (auto& o : list)
        if (o->Name() == segment && !o->IsPendingDestroy()) return o.get();
    return nullptr;
}

struct ChildAccess;
}  // namespace

// Follows a path such as "Menu/Play" from the roots of each scene in turn. At each level only the
// first match is followed, so a second "Menu" is not tried when the first has no "Play". An empty
// path or a leading slash gives null.
GameObject* Engine::FindByPath(std::string_view path) const {
    std::vector<std::string_view> segments;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    if (segments.empty() || segments[0].empty()) return nullptr;
    for (Scene* s : LookupOrder()) {
        GameObject* o = Step(s->roots, segments[0]);
        for (size_t i = 1; o && i < segments.size(); ++i) o = Step(o->children_, segments[i]);
        if (o) return o;
    }
    return nullptr;
}

DataAsset* Engine::AddAsset(std::unique_ptr<DataAsset> asset) {
    assets_.push_back(std::move(asset));
    return assets_.back().get();
}

// ---------------------------------------------------------------- errors

std::string Engine::Describe(const Object* target) const {
    // Components are named by type and object, assets by type and path; null stands for the engine
    // itself, as when a scene builder fails.
    if (!target) return "the engine";
    if (auto* c = dynamic_cast<const Component*>(target))
        return std::string(c->TypeName()) + " on '" + c->gameObject().Path() + "'";
    if (auto* o = dynamic_cast<const GameObject*>(target)) return "'" + o->Path() + "'";
    if (auto* a = dynamic_cast<const DataAsset*>(target)) {
        const TypeInfo* t = registry_->TypeOf(*a);
        return (t ? t->name : std::string("asset")) + " '" + a->assetPath + "'";
    }
    return "an object";
}

namespace {
// The name of the registered field (or element of a list field) that a handle lives in.
std::string FieldOf(const TypeInfo* type, void* self, const void* handle) {
    // Matches the address of the handle itself, not what it refers to, so it works for an empty
    // reference. The second element of a list field "targets" gives "targets[1]".
    if (!type || !self) return {};
    for (const FieldInfo& f : type->fields) {
        void* addr = f.address(self);
        if (addr == handle) return f.name;
        if (f.type->kind == ValueKind::List && f.type->element->refGet) {
            const size_t n = f.type->listSize(addr);
            for (size_t i = 0; i < n; ++i)
                if (f.type->listAt(addr, i) == handle)
                    return f.name + "[" + std::to_string(i) + "]";
        }
    }
    return {};
}

// A reference the component keeps for itself (or a type's one instance) that the handle is.
const HeldInfo* HeldOf(const TypeRegistry& registry, const TypeInfo* type, void* self,
                       const void* handle) {
    // The object's own references come first, then the shared ones of all registered types, which
    // need no object.
    if (type && self)
        for (const HeldInfo& h : type->held)
            if (h.address && h.address(self) == handle) return &h;
    for (const TypeInfo* t : registry.All())
        for (const HeldInfo& h : t->held)
            if (h.shared == handle) return &h;
    return nullptr;
}

// " in the routine 'AnimateChatBranch'", or nothing when what ran is not known.
std::string WhatRan(std::string_view kind, std::string_view name) {
    if (name.empty()) return {};
    std::string s = " in ";
    if (!kind.empty()) s += std::string(kind) + " ";
    return s + "'" + std::string(name) + "'";
}
}  // namespace

void Engine::ReportMissing(Object* target, const MissingReferenceError& e, std::string_view kind,
                           std::string_view name) {
    // Narrows down the empty handle by its address: a registered field, then a reference the
    // component holds, and failing both a general message that names what was running.
    std::string field;
    const HeldInfo* held = nullptr;
    const TypeInfo* type = target ? registry_->TypeOf(*target) : nullptr;
    void* self = type ? type->self(target) : nullptr;
    field = FieldOf(type, self, e.handle);
    if (field.empty()) held = HeldOf(*registry_, type, self, e.handle);
    const std::string head = "MissingReferenceException: " + Describe(target);
    if (!field.empty()) {
        LogError(head + ": the field '" + field + "' is empty");
    } else if (held) {
        // Kept by the component itself: say which one and what should have set it.
        LogError(head + ": the reference '" + held->name + "' is empty" + WhatRan(kind, name) +
                 " (set " + held->setBy + ")");
    } else {
        // Neither: a reference the component (or one it called) fetched or was given while
        // running. Say what ran, so the author knows where to look.
        LogError(head + " used a reference that is empty" + WhatRan(kind, name) +
                 " (not a field of the story: one fetched or handed over at run time)");
    }
}

void Engine::ReportError(Object* target, std::string_view what, std::string_view kind,
                         std::string_view name) {
    std::string ran = WhatRan(kind, name);
    // Swaps the leading " in" for " during": " in 'Start'" becomes " during 'Start'".
    if (!ran.empty()) ran.replace(0, 3, " during");
    LogError("Exception in " + Describe(target) + ran + ": " + std::string(what));
}

// ---------------------------------------------------------------- the frame

void Engine::Frame(double dt) {
    // Several engines may exist, so each frame makes its own engine current before any callback
    // runs.
    MakeCurrent();
    // The first frame runs at the starting time; the clock moves from the second on. With the
    // fixed clock, time is a product and gathers no rounding error (frame 600 at 1/60 is 10 s),
    // which requires the same dt each frame.
    if (frameStarted_) {
        ++frame_;
        time_ = fixedFrameClock_ ? static_cast<double>(frame_) * dt : time_ + dt;
    }
    frameStarted_ = true;
    deltaTime_ = static_cast<float>(dt);
    currentDelta_ = deltaTime_;
    if (frameStartHook_) frameStartHook_();

    input_.BeginFrame();
    eventSystem_->Process();

    // Components enabled since the last pass, by input events among others, start before the first
    // fixed step.
    RunStarts();
    // Catches up to the frame's time: with a step of 0.02, fixedTime_ at 0.10 and time_ at 0.135,
    // steps run for 0.10 and 0.12, and 0.14 is left for later.
    for (int steps = 0; fixedTime_ <= time_ + kTimeEpsilon && steps < kMaxFixedStepsPerFrame;
         ++steps) {
        inFixedStep_ = true;
        currentDelta_ = fixedDeltaTime_;
        physics_->SyncTransforms();
        // Runs before the physics step, so what FixedUpdate changes takes part in that same step.
        Tick(TickList::FixedUpdate);
        physics_->Step(fixedDeltaTime_);
        inFixedStep_ = false;
        currentDelta_ = deltaTime_;
        fixedTime_ += fixedDeltaTime_;
    }
    // After a 1 s frame with a step of 0.02, 16 steps cover 0.32 s and the rest is skipped, so the
    // backlog does not carry over into later frames.
    if (fixedTime_ <= time_ + kTimeEpsilon) fixedTime_ = time_ + fixedDeltaTime_;  // fell behind

    // Starts what the fixed steps created, so it gets its Update in this frame.
    RunStarts();
    Tick(TickList::Update);
    RunTimers();
    RunFrameWaiters();
    RunTurns(TickList::Animator);
    RunTurns(TickList::Timeline);
    // Comes after the animator and timeline turns, so layout requests they make are met in this
    // frame, before end-of-frame routines resume.
    RunTurns(TickList::Layout);
    RunEndOfFrame();
    // Queued destroys wait until the phases above are done, and come before a scene change so that
    // both do not work on the same objects at once.
    RunDestroys();
    ActivateScenes();
}

}  // namespace Platform
