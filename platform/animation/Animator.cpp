/*
 * Plays a controller's states on one object. Binding turns the controller's names into indexed
 * tables; each tick then fires pending entry markers, takes at most one triggered transition,
 * moves the state time and applies the curves. Marker calls run other components' code in the
 * middle of a tick, so the playback methods return false once playback was changed or the
 * component switched off, and their caller must then leave at once. Turns are requested only while
 * HasWork holds; SetTrigger, Play, Rebind and OnEnable wake an idle animator.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/animation/AnimatedProperty.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace Platform {

namespace {

// Float times of a state: a marker or the end of a state counts as reached this close.
constexpr float kEps = 1e-5f;
// A chain of states that end at once (zero-length states moving on, or tiny loops) takes at
// most this many hops in one tick; the rest waits for the next tick.
constexpr int kMaxHops = 64;

// CurrentStateName returns a reference, so its empty result needs storage that outlives the call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

// An operation without an argAccepts check takes any argument of its kind; otherwise the check
// decides, and it may be handed null.
bool Accepts(const OperationInfo& op, const Object* argument) {
    return !op.argAccepts || op.argAccepts(argument);
}

}  // namespace

// The cases follow the order of the alternatives in Value, so reordering those changes which kinds
// are searched. The result points into type.operations and holds only while that list stays
// unchanged.
const OperationInfo* MarkerOperation(const TypeInfo& type, const std::string& name,
                                     const Value& arg) {
    auto find = [&](ArgKind kind, const Object* argument) -> const OperationInfo* {
        for (const OperationInfo& op : type.operations)
            if (op.arg == kind && op.name == name && Accepts(op, argument)) return &op;
        return nullptr;
    };
    switch (arg.index()) {
        case 0:
            return find(ArgKind::None, nullptr);
        case 1:
            return find(ArgKind::Bool, nullptr);
        case 2:
            if (auto* op = find(ArgKind::Int, nullptr)) return op;
            return find(ArgKind::Float, nullptr);
        case 3: {
            if (auto* op = find(ArgKind::Float, nullptr)) return op;
            const float f = std::get<float>(arg);
            // 3.0 equals its floor and can reach an int operation; 3.5 finds nothing, so no
            // fraction is dropped.
            return std::floor(f) == f ? find(ArgKind::Int, nullptr) : nullptr;
        }
        case 4:
            return find(ArgKind::String, nullptr);
        case 5:
            return find(ArgKind::Object, nullptr);
        default: {
            // The dynamic type of the target picks the kind. A null target fails both casts, then
            // tries component operations and last asset ones; a target that is neither a
            // GameObject nor a DataAsset gets component operations only.
            const Object* target = std::get<Ref<Object>>(arg).Get();
            if (dynamic_cast<const GameObject*>(target)) return find(ArgKind::Object, nullptr);
            if (dynamic_cast<const DataAsset*>(target)) return find(ArgKind::Asset, target);
            if (auto* op = find(ArgKind::Component, target)) return op;
            return target ? nullptr : find(ArgKind::Asset, nullptr);
        }
    }
}

// ---------------------------------------------------------------- binding

void Animator::EnsureBound() {
    if (controller != bound_) Bind();
}

// Resets the tables and the playback position before reading the controller, so a null one leaves
// no current state. The epoch bump ends a tick whose marker call led here.
void Animator::Bind() {
    bound_ = controller;
    ++epoch_;
    states_.clear();
    markerOrder_.clear();
    transitions_.clear();
    triggerNames_.clear();
    triggerSet_.clear();
    markerCalls_.clear();
    markerCallRanges_.clear();
    markerCallsValid_ = false;
    current_ = -1;
    time_ = 0;
    stopped_ = false;
    entryPending_ = false;
    poseDirty_ = false;
    if (!bound_) return;

    const AnimatorController& c = *bound_;
    states_.resize(c.states.size());
    for (size_t s = 0; s < c.states.size(); ++s) {
        const AnimatorState& st = c.states[s];
        StateData& d = states_[s];
        // An unknown name gives -1, the same as no next state: the state then loops or holds.
        d.next = st.next.empty() ? -1 : c.FindState(st.next);
        // All states share one flat array. With 2 markers in the first state and 3 in the second,
        // the second has markerBegin 2 and its entries hold the local indices 0 to 2.
        d.markerBegin = static_cast<uint32_t>(markerOrder_.size());
        d.markerCount = static_cast<uint32_t>(st.markers.size());
        for (uint32_t m = 0; m < d.markerCount; ++m) markerOrder_.push_back(m);
        // This state's entries are the last ones, so sorting up to end() leaves earlier states
        // alone. The stable sort keeps markers of equal time in the controller's order.
        std::stable_sort(
            markerOrder_.begin() + d.markerBegin, markerOrder_.end(),
            [&](uint32_t a, uint32_t b) { return st.markers[a].time < st.markers[b].time; });
    }
    markerCallRanges_.resize(markerOrder_.size());

    for (const AnimatorTransition& t : c.transitions) {
        const int to = c.FindState(t.to);
        if (to < 0 || t.trigger.empty()) continue;
        // FindState also returns -1 for a missing name, the value that means any state here;
        // without the next check such a transition would apply everywhere.
        const int from = t.from == "*" ? -1 : c.FindState(t.from);
        if (from < 0 && t.from != "*") continue;  // from a state that does not exist
        // Transitions with the same trigger name share one index, so taking the trigger in one
        // uses it up for the others.
        int trigger = FindTrigger(t.trigger);
        if (trigger < 0) {
            trigger = static_cast<int>(triggerNames_.size());
            triggerNames_.push_back(&t.trigger);
        }
        transitions_.push_back({from, to, trigger});
    }
    triggerSet_.assign(triggerNames_.size(), 0);

    if (!c.states.empty()) {
        // An empty or unknown default state falls back to the first state.
        const int start = c.defaultState.empty() ? -1 : c.FindState(c.defaultState);
        current_ = start >= 0 ? start : 0;
        // Entry markers wait for a tick, so binding from Awake or SetTrigger does not run them
        // inside that call.
        entryPending_ = true;
        poseDirty_ = true;
    }
}

// EnsureBound skips a controller that is already bound, so Bind is called directly to start over
// with the same one.
void Animator::Rebind() {
    bound_.reset();
    Bind();
    Wake();
}

void Animator::Awake() {
    EnsureBound();
}

void Animator::OnEnable() {
    Subscribe(TickList::Animator);
    Wake();
}

void Animator::Wake() {
    engine().RequestTurn(*this, TickList::Animator);
}

bool Animator::HasWork() const {
    if (controller != bound_) return true;  // binds on its next turn
    // Without a state, or stopped, Step does nothing, so no turns are needed until something wakes
    // the animator.
    if (stopped_ || current_ < 0) return false;
    // Not playing at a speed of 0 or less; the speed is a field that may change any time.
    if (!(speed > 0)) return true;
    if (entryPending_ || poseDirty_) return true;
    // Any set trigger counts, even one that no transition from the current state uses; it keeps
    // the turns going until it is taken or cleared.
    for (uint8_t set : triggerSet_)
        if (set) return true;
    // Held at the end of a state that neither loops nor goes on: no time passes, nothing fires.
    const AnimatorState& st = bound_->states[current_];
    // Must agree with the same test in Advance. A state of length 2 that does not move on has work
    // at time 1.5 and none at 2.
    const bool moves = states_[current_].next >= 0 || (st.loop && st.length > 0);
    return moves || !(time_ >= st.length);
}

// ---------------------------------------------------------------- triggers and control

int Animator::FindTrigger(const std::string& name) const {
    for (size_t i = 0; i < triggerNames_.size(); ++i)
        if (*triggerNames_[i] == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetTrigger(const std::string& name) {
    // Traced before the checks, so requests that are then ignored show up too.
    if (engine().trace().AnimatorTracing()) engine().Emit("anim", gameObject().Path() + " " + name);
    EnsureBound();
    if (stopped_) return;
    const int trigger = FindTrigger(name);
    // An unknown name leaves before the fill, so a trigger set earlier survives it.
    if (trigger < 0) return;
    std::fill(triggerSet_.begin(), triggerSet_.end(), uint8_t{0});
    triggerSet_[trigger] = 1;
    Wake();
}

void Animator::ResetTrigger(const std::string& name) {
    EnsureBound();
    const int trigger = FindTrigger(name);
    if (trigger >= 0) triggerSet_[trigger] = 0;
}

void Animator::ResetAllTriggers() {
    EnsureBound();
    std::fill(triggerSet_.begin(), triggerSet_.end(), uint8_t{0});
}

bool Animator::IsTriggerSet(const std::string& name) const {
    // A const method cannot bind; false is also what binding would give, as it clears the
    // triggers.
    if (controller != bound_) return false;
    const int trigger = FindTrigger(name);
    return trigger >= 0 && triggerSet_[trigger] != 0;
}

// Time, state and set triggers stay as they are; the epoch bump ends a running tick when the
// marker call that led here returns.
void Animator::StopPlayback() {
    stopped_ = true;
    ++epoch_;
}

void Animator::Play(const std::string& stateName) {
    EnsureBound();
    if (!bound_) return;
    const int state = bound_->FindState(stateName);
    if (state < 0) return;
    // Bumped only for a known state, so a wrong name does not cut a running tick short. Set
    // triggers are kept and may lead on from the new state in the next tick.
    ++epoch_;
    current_ = state;
    time_ = 0;
    stopped_ = false;
    entryPending_ = true;
    poseDirty_ = true;
    Wake();
}

const std::string& Animator::CurrentStateName() const {
    if (!bound_ || current_ < 0) return EmptyName();
    return bound_->states[current_].name;
}

bool Animator::IsInState(const std::string& name) const {
    return current_ >= 0 && bound_ && bound_->states[current_].name == name;
}

// ---------------------------------------------------------------- playback

void Animator::OnEngineTick(TickList) {
    // Another turn next frame while there is anything to do (also when the step below
    // leaves early).
    struct Again {
        Animator& self;
        ~Again() {
            if (self.HasWork()) Engine::Current().RequestTurn(self, TickList::Animator);
        }
    } again{*this};
    Step();
}

void Animator::Step() {
    EnsureBound();
    // Written as a negation so that a NaN speed counts as not playing too.
    if (stopped_ || current_ < 0 || !(speed > 0)) return;
    // Keep the controller alive through the tick even if a marker assigns another one.
    const AnimatorControllerPtr keep = bound_;
    const uint32_t epoch = epoch_;

    if (entryPending_) {
        // Cleared before firing: a marker that calls Play sets it again, and that request must
        // survive.
        entryPending_ = false;
        // The range excludes its lower bound, so minus infinity is needed to take in markers at
        // time 0.
        if (!FireMarkers(current_, -std::numeric_limits<float>::infinity(), 0, epoch)) return;
    }
    for (const TransitionData& t : transitions_) {
        if ((t.from < 0 || t.from == current_) && triggerSet_[t.trigger]) {
            // Cleared before Enter, so an entry marker can set the same trigger again. The first
            // match in the controller's order wins.
            triggerSet_[t.trigger] = 0;
            if (!Enter(t.to, epoch)) return;
            break;
        }
    }
    if (!Advance(Engine::Current().deltaTime() * speed, epoch)) return;  // the ticking engine

    // Sampled once at the final time, however many states were passed. After an early return
    // poseDirty_ stays set and a later tick applies the pose.
    if (poseDirty_) {
        poseDirty_ = false;
        const AnimatorState& st = bound_->states[current_];
        if (!st.curves.empty()) ApplyCurves(gameObject(), st.curves, time_);
    }
}

// The epoch shows a Play, stop or rebind made by a marker; the second test shows that the
// component was switched off.
bool Animator::Alive(uint32_t epoch) const {
    return epoch_ == epoch && IsActiveAndEnabled();
}

// Unlike Play, fires the time-0 markers at once, within the running tick.
bool Animator::Enter(int state, uint32_t epoch) {
    current_ = state;
    time_ = 0;
    poseDirty_ = true;
    return FireMarkers(state, -std::numeric_limits<float>::infinity(), 0, epoch);
}

// Example: a looping state of length 1 at time 0.9 with delta 0.3 fires the markers up to 1, wraps
// with 0.2 left and ends the next pass at 0.2.
bool Animator::Advance(float delta, uint32_t epoch) {
    float remaining = delta;
    for (int hops = 0;; ++hops) {
        const AnimatorState& st = bound_->states[current_];
        const StateData& sd = states_[current_];
        const float length = st.length;
        const bool moves = sd.next >= 0 || (st.loop && length > 0);
        const float from = time_;
        float to = from + remaining;
        if (!moves) {
            // With length 1, time 0.8 and 0.5 remaining this gives 1. Taking the larger of length
            // and from keeps time from running backwards.
            to = std::min(to, std::max(length, from));  // hold at the end
            if (to != from) poseDirty_ = true;
            time_ = to;
            return FireMarkers(current_, from, to, epoch);
        }
        if (to + kEps < length) {
            time_ = to;
            poseDirty_ = true;
            return FireMarkers(current_, from, to, epoch);
        }
        // The state ends within this step: finish it, then carry the rest of the time on.
        time_ = length;
        poseDirty_ = true;
        // A marker that rebinds clears states_, so sd must not be read after a false result.
        if (!FireMarkers(current_, from, length, epoch)) return false;
        // The state rests at its end with its markers fired; the next tick starts from there and
        // does not fire them again.
        if (hops >= kMaxHops) return true;
        // The state may end up to kEps early, which makes the difference slightly negative.
        remaining = std::max(0.0f, to - length);
        if (sd.next >= 0) {
            // The finished state's end pose stays where the next state has no curve of its own.
            if (!st.curves.empty()) ApplyCurves(gameObject(), st.curves, length);
            if (!Enter(sd.next, epoch)) return false;
        } else {
            // A wrap fires markers at the end and then those at 0, as entering a state does.
            time_ = 0;
            if (!FireMarkers(current_, -std::numeric_limits<float>::infinity(), 0, epoch))
                return false;
        }
    }
}

// Fires the markers of a state whose time lies in (from, to], in time order.
bool Animator::FireMarkers(int state, float from, float to, uint32_t epoch) {
    const StateData& sd = states_[state];
    const AnimatorState& st = bound_->states[state];
    for (uint32_t k = 0; k < sd.markerCount; ++k) {
        const uint32_t flat = sd.markerBegin + k;
        const AnimationMarker& marker = st.markers[markerOrder_[flat]];
        // Both bounds shift by kEps, so adjoining ranges neither miss nor repeat a marker: one at
        // 0.500005 fires in the range ending at 0.5 and is skipped by the next.
        if (marker.time <= from + kEps) continue;
        if (marker.time > to + kEps) break;
        if (!CallMarker(flat, marker, epoch)) return false;
    }
    return true;
}

bool Animator::CallMarker(uint32_t flatIndex, const AnimationMarker& marker, uint32_t epoch) {
    // Checked for each marker, because the one before may have added or removed components.
    RefreshMarkerCalls();
    const CallRange range = markerCallRanges_[flatIndex];
    Engine& e = engine();
    for (uint32_t i = 0; i < range.count; ++i) {
        // A copy, since the call may rebind and clear markerCalls_ while it still runs.
        const MarkerCall call = markerCalls_[range.begin + i];
        Component* target = call.component.Get();
        if (!target || target->IsPendingDestroy()) continue;
        e.Guard(target, "the marker call", call.operation->name,
                [&] { call.type->Call(*target, *call.operation, marker.arg); });
        // Must come before the next read of markerCalls_; the remaining components do not get this
        // marker.
        if (!Alive(epoch)) return false;
    }
    return true;
}

// Hashes slot, generation and pending destruction of the components in list order, so additions,
// removals and reordering show up without storing the list.
uint64_t Animator::ComponentSignature() const {
    const GameObject& o = gameObject();
    uint64_t sig = o.ComponentCount();
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        const Component* c = o.ComponentAt(i);
        const uint64_t id = (uint64_t{c->HandleSlot()} << 32) ^ c->HandleGeneration() ^
                            (c->IsPendingDestroy() ? 0x9e3779b97f4a7c15ull : 0);
        sig = sig * 0x100000001b3ull ^ id;
    }
    return sig;
}

// Looks up, for every marker of the controller, the components of this object whose
// registered type has the marker's operation; done again only when the components change.
void Animator::RefreshMarkerCalls() {
    const uint64_t sig = ComponentSignature();
    // The signature covers components only; Bind clears the flag to force a rebuild for another
    // controller.
    if (markerCallsValid_ && sig == markerSignature_) return;
    markerSignature_ = sig;
    markerCallsValid_ = true;
    markerCalls_.clear();
    const GameObject& o = gameObject();
    const TypeRegistry& registry = engine().registry();
    for (size_t s = 0; s < states_.size(); ++s) {
        const StateData& sd = states_[s];
        const AnimatorState& st = bound_->states[s];
        for (uint32_t k = 0; k < sd.markerCount; ++k) {
            const uint32_t flat = sd.markerBegin + k;
            const AnimationMarker& marker = st.markers[markerOrder_[flat]];
            CallRange& range = markerCallRanges_[flat];
            // Written even when nothing matches, so no range from an earlier build remains.
            range.begin = static_cast<uint32_t>(markerCalls_.size());
            for (size_t i = 0; i < o.ComponentCount(); ++i) {
                Component* c = o.ComponentAt(i);
                if (c->IsPendingDestroy()) continue;
                // The component's own type info comes first, then the registry; a component
                // without either gets no calls.
                const TypeInfo* type = c->Type() ? c->Type() : registry.TypeOf(*c);
                if (!type) continue;
                if (const OperationInfo* op = MarkerOperation(*type, marker.call, marker.arg))
                    markerCalls_.push_back({Ref<Component>(c), type, op});
            }
            range.count = static_cast<uint32_t>(markerCalls_.size()) - range.begin;
        }
    }
}

}  // namespace Platform
