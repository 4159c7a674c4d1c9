#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Canvas.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"

namespace Platform {

class TypeRegistry;
struct OperationInfo;
class Template;
class EventSystem;
class Physics2DWorld;
class AudioBackend;
class Analytics;
class AppServices;
class DataAsset;

// The engine: owns scenes, objects and components, runs the frame, and reaches the
// services (input, event system, physics, audio, analytics, app services, trace).
// There is one current engine per thread of control; components reach it through
// Engine::Current() or their engine().
namespace detail {
inline Engine* currentEngine = nullptr;
}

class Engine {
  public:
    // Uses the registry of the engine's own component types.
    Engine();
    explicit Engine(const TypeRegistry& registry);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current() {
        COMICSTAGE_ASSERT(detail::currentEngine, "an engine is current");
        return *detail::currentEngine;
    }
    static Engine* CurrentOrNull() { return detail::currentEngine; }
    void MakeCurrent() { detail::currentEngine = this; }

    const TypeRegistry& registry() const { return *registry_; }

    // ---- objects ----
    // A new active object: a root of the scene being built or shown, or a child of parent.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Keep a root object (and its children) across scene loads.
    void KeepAlive(GameObject* object);
    // An instance of a template under parent (or a root), named "<root>(Clone)".
    GameObject* Instantiate(const Template& templ, GameObject* parent);
    // Objects and components created between BeginBuild and EndBuild get their creation
    // callbacks together at EndBuild, in hierarchy order, once every field is set.
    void BeginBuild();
    void EndBuild();
    bool IsBuilding() const { return buildDepth_ > 0; }
    // Calls c.OnSettled() after the creation callbacks of the build or activation under way
    // (at once outside them), so work such as playing on awake waits for the components of
    // the object that come later and may change it in their own Awake.
    void WhenSettled(Component& c);

    // ---- the canvas ----
    // The story's canvas, and the screen it is shown on (by default one of its own size).
    const CanvasSettings& canvas() const { return canvas_; }
    const CanvasView& canvasView() const { return view_; }
    void SetCanvas(const CanvasSettings& canvas) {
        canvas_ = canvas;
        SetScreen(screen_);
    }
    // Screen pixels; not above 0: the canvas's own size.
    void SetScreen(Vec2 screen) {
        screen_ = screen;
        view_ = MakeCanvasView(canvas_, screen);
        ++viewVersion_;
        ViewChanged();
    }
    // Counts changes of the view, so that what depends on it can tell when to follow.
    uint64_t canvasViewVersion() const { return viewVersion_; }

    // ---- time ----
    double time() const { return time_; }
    // How long the engine can wait before a frame has anything to do: 0 while any component
    // ticks (per frame, fixed step) or has asked for a turn in a phase (an animator or a
    // timeline playing, a layout to do), a routine waits on frames, a scene loads or starts
    // or destroys are pending; else the time until the next routine or delayed call falls
    // due (infinity when none).
    // The window sleeps that long (or until input) when nothing on screen changes.
    double SecondsUntilWork() const;
    float deltaTime() const { return currentDelta_; }  // the fixed step's inside fixed steps
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
    int64_t frameCount() const { return frame_; }
    RandomGenerator& random() { return random_; }

    // Runs one frame of `deltaTime` seconds: input, event system, fixed steps, per-frame
    // hooks, due routines and delayed calls, animators, timelines, layout, end-of-frame
    // routines, deferred destroys, scene activation. The first frame has time 0.
    void Frame(double deltaTime);
    // Headless runs: frame k has time k * deltaTime exactly.
    void SetFixedFrameClock(bool on) { fixedFrameClock_ = on; }
    bool fixedFrameClock() const { return fixedFrameClock_; }
    // Before the first frame: that frame gets this number and time, and the fixed steps run
    // from fixedTime on, so a new engine can go on from where another one stood.
    void StartClockAt(double time, int64_t frame, double fixedTime) {
        time_ = time;
        frame_ = frame;
        fixedTime_ = fixedTime;
    }
    // When the next fixed step is due.
    double nextFixedTime() const { return fixedTime_; }
    // Called at the start of every frame, once its time is set and before input is read:
    // where a headless driver feeds the frame's input (an input script's commands).
    void SetFrameStartHook(std::function<void()> hook) { frameStartHook_ = std::move(hook); }

    // ---- services ----
    Trace& trace() { return trace_; }
    Input& input() { return input_; }
    EventSystem& eventSystem() { return *eventSystem_; }
    Physics2DWorld& physics() { return *physics_; }
    AudioBackend& audio() { return *audio_; }
    void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
    Analytics& analytics() { return *analytics_; }
    AppServices& app() { return *app_; }

    void Log(std::string_view text) { Emit("log", text); }
    void LogError(std::string_view text) { Emit("error", text); }
    void Emit(std::string_view kind, std::string_view text) {
        trace_.Emit(time_, frame_, kind, text);
    }

    // ---- scenes ----
    SceneCatalogue& catalogue() { return catalogue_; }
    // Starts an asynchronous load replacing the current scene; nullptr (and an error line)
    // when the story has no scene of that name.
    AsyncOperationPtr LoadSceneAsync(const std::string& name);
    // Replaces the current scene at once (first scene of a run, tests).
    bool LoadSceneNow(const std::string& name);
    // The loaded scenes (not counting the keep-alive objects' scene) by index.
    int LoadedSceneCount() const;
    const std::string& LoadedSceneName(int index) const;
    Scene* LoadedScene(int index) const {
        return index >= 0 && index < LoadedSceneCount() ? scenes_[index].get() : nullptr;
    }
    Scene* ActiveScene() const { return active_; }
    Scene& KeepAliveScene() { return keepAlive_; }
    // An empty scene to build in code (tests): becomes the active scene.
    Scene& NewScene(std::string name);
    // Scenes newest first, the keep-alive scene last: the order paths are looked up in.
    std::vector<Scene*> LookupOrder() const;
    // "Canvas/Panel/#2/Label": names from a root, '#N' for the child at sibling index N.
    GameObject* FindByPath(std::string_view path) const;

    // ---- data assets: one shared object per file for the whole run ----
    DataAsset* AddAsset(std::unique_ptr<DataAsset> asset);
    const std::vector<std::unique_ptr<DataAsset>>& assets() const { return assets_; }

    // ---- calls into components ----
    // Runs f, catching what it raises: an empty handle writes one error line naming the
    // component and the field (or the reference it keeps and what sets it), any other error
    // one line with its message.
    // `kind` and `name` say what ran ("routine", "AnimateChatBranch"; "", "Start"), for the
    // line of an empty handle that is no registered field.
    template <class F>
    void Guard(Object* target, F&& f) {
        Guard(target, {}, {}, std::forward<F>(f));
    }
    template <class F>
    void Guard(Object* target, std::string_view kind, std::string_view name, F&& f) {
        try {
            f();
        } catch (const MissingReferenceError& e) {
            ReportMissing(target, e, kind, name);
        } catch (const std::exception& e) {
            ReportError(target, e.what(), kind, name);
        }
    }
    void ReportMissing(Object* target, const MissingReferenceError& e, std::string_view kind = {},
                       std::string_view name = {});
    void ReportError(Object* target, std::string_view what, std::string_view kind = {},
                     std::string_view name = {});
    std::string Describe(const Object* target) const;

    // ---- used by components ----
    void StartRoutine(Component& owner, std::string_view name, Routine routine);
    void StopRoutine(Component& owner, std::string_view name);
    void StopAllRoutines(Component& owner);
    bool IsRoutineRunning(const Component& owner, std::string_view name) const;
    void Invoke(Component& target, std::string_view operation, float delay);
    void CancelInvoke(Component& target, std::string_view operation);  // "" = all
    bool IsInvoking(const Component& target, std::string_view operation) const;
    void Subscribe(Component& c, TickList list);
    void Unsubscribe(Component& c, TickList list);
    // The phase lists (animators, timelines, layout) are not walked: a component in one has
    // a turn in the list's phase only when it asks for one (c must be in the list), and asks
    // again at the end of a turn while it has more to do (an animation playing), so idle
    // components cost nothing. The turns are served in the order of the list, so everything
    // comes out as if the whole list were walked every frame: a request made during the phase
    // by or for a component the phase has not reached yet is served in the same frame, any
    // other in the list's next phase.
    void RequestTurn(Component& c, TickList list);
    void RequestLayout(Component& c) { RequestTurn(c, TickList::Layout); }
    // During the layout phase: whether the phase has gone past c's place in the list (a
    // started component that has had its turn this frame).
    bool LayoutPassed(const Component& c) const;
    void SetComponentEnabled(Component& c, bool enabled);
    void SetObjectActive(GameObject& o, bool active);
    Component* AttachComponent(GameObject& o, std::unique_ptr<Component> c);

    // Count of routines waiting (all kinds) and of pending delayed calls, for tests.
    size_t RoutineCount() const;
    size_t PendingInvokeCount() const;

  private:
    friend class GameObject;
    struct RoutineSlot {
        RoutineState state;
        std::coroutine_handle<Routine::promise_type> root;
        Ref<Component> owner;
        std::string name;
        uint32_t generation = 0;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct InvokeSlot {
        Ref<Component> target;
        const OperationInfo* operation = nullptr;
        uint32_t generation = 0;
        bool live = false;
    };
    struct TimerEntry {
        double due;
        uint64_t seq;
        uint32_t index;
        uint32_t generation;
        int64_t frame;  // the frame it was scheduled in: it never falls due in that frame
        bool isInvoke;
        bool operator>(const TimerEntry& o) const {
            return due != o.due ? due > o.due : seq > o.seq;
        }
    };
    struct TickListData {
        std::vector<Component*> items;
        size_t holes = 0;
    };

    void Init();
    void ViewChanged();
    void RunComponentCallbacks(GameObject& root);
    void Awaken(Component& c);
    void ObjectBecameActive(GameObject& o);
    void ObjectBecameInactive(GameObject& o);
    size_t PushChildren(const GameObject& o);
    void EnableComponent(Component& c);
    void SubscribeHooks(Component& c);
    void DisableComponent(Component& c);
    void ResumeRoutine(uint32_t index);
    void ScheduleRoutine(uint32_t index);
    void EndRoutine(uint32_t index);
    void RunStarts();
    void RunTimers();
    void RunFrameWaiters();
    void RunEndOfFrame();
    void RunDestroys();
    void ActivateScenes();
    void DestroyNow(GameObject& o);
    void DestroyNow(Component& c);
    void DestroyScene(Scene& s);
    void Tick(TickList list);
    template <TickList L>
    void TickEach(TickListData& l);
    void CompactTickList(TickListData& l);
    void AddToScene(GameObject* o, Scene* s);
    void ShowScene(const std::string& name);
    std::unique_ptr<GameObject> DetachObject(GameObject& o);
    void CallHook(Component& c, void (Component::*hook)());

    const TypeRegistry* registry_;
    double time_ = 0;
    float deltaTime_ = 0;
    float currentDelta_ = 0;  // what deltaTime() answers now
    float fixedDeltaTime_ = 0.02f;
    CanvasSettings canvas_;
    Vec2 screen_;
    CanvasView view_ = MakeCanvasView(canvas_, {});
    uint64_t viewVersion_ = 0;
    double fixedTime_ = 0;
    bool inFixedStep_ = false;
    bool fixedFrameClock_ = true;
    std::function<void()> frameStartHook_;
    bool frameStarted_ = false;
    int64_t frame_ = 0;
    RandomGenerator random_;
    Trace trace_;
    Input input_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<Physics2DWorld> physics_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<AppServices> app_;

    SceneCatalogue catalogue_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, oldest first
    Scene keepAlive_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    std::vector<AsyncOperationPtr> loads_;
    std::vector<std::unique_ptr<DataAsset>> assets_;

    int buildDepth_ = 0;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;

    struct FrameWaiter {
        uint32_t index, generation;
        int64_t frame;
    };
    std::deque<RoutineSlot> routines_;  // stable: promises point at their slot's state
    std::vector<uint32_t> freeRoutines_;
    std::vector<InvokeSlot> invokes_;
    std::vector<uint32_t> freeInvokes_;
    std::vector<TimerEntry> timers_;  // min-heap on (due, seq)
    std::vector<TimerEntry> timersDeferred_;
    uint64_t timerSeq_ = 0;
    std::vector<FrameWaiter> frameWaiters_, frameWaitersScratch_;
    std::vector<FrameWaiter> endOfFrame_, endOfFrameScratch_;
    std::vector<Ref<Component>> builtComponents_;
    std::vector<Ref<Component>> settle_;
    int activationDepth_ = 0;  // creation callbacks of a build or an activation running
    void RunSettled();
    std::vector<Ref<GameObject>> walk_;  // children being activated or deactivated
    TickListData tickLists_[static_cast<int>(TickList::Count)];
    int tickDepth_ = 0;
    struct Turn {
        int32_t index;  // in the list
        Ref<Component> component;
        Component* resolved = nullptr;  // what it named when the phase began (see RunTurns)
    };
    struct TurnData {
        std::vector<Ref<Component>> requests;  // for the list's next phase
        std::vector<Turn> turns;               // this phase's, in the order of the list
        std::vector<Turn> late;  // asked for during the phase, ahead of it: a min-heap
        bool running = false;
        int32_t cursor = -1;  // the index having its turn
        int32_t end = 0;      // the list's length when the phase began
    };
    static constexpr bool IsPhaseList(TickList list) {
        return list == TickList::Animator || list == TickList::Timeline || list == TickList::Layout;
    }
    TurnData turnData_[static_cast<int>(TickList::Count)];
    void RunTurns(TickList list);
};

// Shortcuts for components, on the current engine.
namespace Time {
inline float deltaTime() {
    return Engine::Current().deltaTime();
}
inline double time() {
    return Engine::Current().time();
}
inline float fixedDeltaTime() {
    return Engine::Current().fixedDeltaTime();
}
inline int64_t frameCount() {
    return Engine::Current().frameCount();
}
}  // namespace Time

namespace Debug {
inline void Log(std::string_view text) {
    Engine::Current().Log(text);
}
inline void LogError(std::string_view text) {
    Engine::Current().LogError(text);
}
}  // namespace Debug

namespace Random {
inline int Range(int min, int max) {
    return Engine::Current().random().Range(min, max);
}
inline float Range(float min, float max) {
    return Engine::Current().random().Range(min, max);
}
}  // namespace Random

inline void Destroy(GameObject* o) {
    Engine::Current().Destroy(o);
}
inline void Destroy(Component* c) {
    Engine::Current().Destroy(c);
}

}  // namespace Platform
