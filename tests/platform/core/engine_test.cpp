/*
 * Pins down the engine's runtime rules: the order of component callbacks, when destruction and
 * scene changes take effect, how routines, delayed calls and requested turns are scheduled, and
 * what is reported when a reference is empty. Small components record what happens to them, either
 * in a shared log or in their own members, while the tests step the engine one fixed frame at a
 * time. The first frame runs at time 0, so the times in the tests count from there. Errors raised
 * by components are read back from the engine's trace.
 */
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"

using namespace Platform;

namespace {

constexpr double kDt = 1.0 / 60;

// Points to the running test's log between SetUp and TearDown and is null otherwise. Recorder
// checks it on each note, so callbacks that run while the engine is being torn down write nowhere.
std::vector<std::string>* g_log = nullptr;

// Records its callbacks into g_log as "Name.Callback".
struct Recorder : Component {
    std::string tag;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const char* what) {
        if (g_log) g_log->push_back(tag + "." + what);
    }
};

struct Plain : Component {};

// Notes, in its Awake, whether another object already counts as active in the hierarchy.
struct SiblingWatcher : Component {
    Ref<GameObject> other;
    bool otherActiveAtAwake = false;
    // Testing the handle first lets an unset `other` read as inactive, where using it would throw.
    void Awake() override { otherActiveAtAwake = other && other->ActiveInHierarchy(); }
};

// Brings its object to front (the last place among its siblings) in a callback.
struct FrontMover : Component {
    // Chooses the callback that does the move: Awake when true, OnDisable when false.
    bool onAwake = true;
    void Awake() override {
        if (onAwake) gameObject().SetAsLastSibling();
    }
    void OnDisable() override {
        if (!onAwake) gameObject().SetAsLastSibling();
    }
};

// Uses references in the different ways a component can hold them, each left empty by the tests so
// that the wording of the error can be checked.
struct Pinger : Component {
    int pings = 0;
    Ref<GameObject> partner;
    Ref<GameObject> fetched;  // not a field: set (or not) while running
    bool useFetchedAtStart = false;
    void Start() override {
        if (useFetchedAtStart) fetched->SetActive(false);
    }
    // The first step of a routine runs at once inside StartRoutine. Waiting a frame first puts the
    // failure into a resumed routine, so the error names the routine and not the call that started
    // it.
    Routine UseFetched() {
        co_await NextFrame();
        fetched->SetActive(false);
    }
    void UseFetchedLater() { StartRoutine("UseFetched", UseFetched()); }
    // A handle kept for itself and the static one of a single instance, both registered as
    // held; neither is set here.
    Ref<GameObject> kept;
    static inline Ref<Pinger> only;
    void UseKept() { kept->SetActive(false); }
    void UseOnly() { only->Ping(); }
    void Throw() { throw std::runtime_error("boom"); }
    void Ping() { ++pings; }
    void UsePartner() { partner->SetActive(false); }
};

struct Waiter : Component {
    std::vector<double> resumes;
    // Leaves times + 1 entries: one before each wait and one after the last.
    Routine Wait(double seconds, int times) {
        for (int i = 0; i < times; ++i) {
            resumes.push_back(Time::time());
            co_await Seconds(seconds);
        }
        resumes.push_back(Time::time());
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            resumes.push_back(Time::time());
            co_await NextFrame();
        }
    }
    // The negative markers cannot be mistaken for times; their order shows how the two routines
    // interleave.
    Routine Inner() {
        resumes.push_back(-1);
        co_await NextFrame();
        resumes.push_back(-2);
    }
    Routine Outer() {
        co_await Inner();
        resumes.push_back(-3);
    }
};

// How a reference is registered decides what its error says: `partner` is a field and is named as
// such, `kept` and `only` also tell what sets them, and `fetched` is not registered, so the error
// can only name what was running.
TypeRegistry& TestRegistry() {
    static TypeRegistry r = [] {
        TypeRegistry reg;
        reg.Component<Pinger>("Test.Pinger")
            .Field(&Pinger::partner, "partner")
            .Op("Ping", &Pinger::Ping)
            .Op("UsePartner", &Pinger::UsePartner)
            .Op("UseFetchedLater", &Pinger::UseFetchedLater)
            .Op("UseKept", &Pinger::UseKept)
            .Op("UseOnly", &Pinger::UseOnly)
            .Op("Throw", &Pinger::Throw)
            .Held(&Pinger::kept, "kept", "in Awake, to the first child")
            .Single(Pinger::only, true);
        return reg;
    }();
    return r;
}

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log = &log;
        e.trace().SetKeepLines(true);
    }
    // Runs before the fixture's members are destroyed, so callbacks from the engine's destruction
    // do not reach the log.
    void TearDown() override { g_log = nullptr; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(kDt);
    }
    std::vector<std::string> log;
    Engine e{TestRegistry()};
};

// The tag is set only after AddComponent returns, so a callback run inside that call would be
// logged without it. Tests that compare the log therefore add recorders during a build or below an
// inactive object.
Recorder* AddRecorder(GameObject* o, std::string tag) {
    auto* r = o->AddComponent<Recorder>();
    r->tag = std::move(tag);
    return r;
}

}  // namespace

TEST_F(EngineTest, LifecycleOrderAcrossBuildFramesAndDestroy) {
    // With the build open the recorders get their tags before any callback runs; EndBuild then
    // runs Awake and OnEnable for the parent before its child.
    e.BeginBuild();
    GameObject* a = e.CreateObject("A");
    GameObject* b = e.CreateObject("B", a);
    AddRecorder(a, "a");
    AddRecorder(b, "b");
    EXPECT_TRUE(log.empty()) << "creation callbacks wait for the end of the build";
    e.EndBuild();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    log.clear();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                                             "a.Update", "b.Update"}));
    log.clear();
    a->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "b.OnDisable"}));
    log.clear();
    a->SetActive(true);
    // The object stays alive until the next frame ends, so the log holds just the two OnEnable
    // calls here, with no second Awake.
    e.Destroy(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "b.OnEnable"}));
    log.clear();
    Ref<GameObject> ra(a), rb(b);
    Frames(1);  // destroy happens at the end of the frame
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    // The frame logs its FixedUpdate and Update calls before the destruction, so only the last
    // four entries are compared. Both objects are disabled before either gets OnDestroy.
    std::vector<std::string> tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"a.OnDisable", "b.OnDisable", "a.OnDestroy",
                                              "b.OnDestroy"}));
}

TEST_F(EngineTest, InactiveObjectsAwakeWhenFirstActivated) {
    GameObject* a = e.CreateObject("A");
    a->SetActive(false);
    AddRecorder(a, "a");
    EXPECT_TRUE(log.empty());
    a->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
}

TEST_F(EngineTest, ActivatingAParentMarksTheWholeSubtreeActiveBeforeAnyCallback) {
    GameObject* parent = e.CreateObject("Parent");
    parent->SetActive(false);
    GameObject* first = e.CreateObject("First", parent);
    GameObject* later = e.CreateObject("Later", parent);
    GameObject* nested = e.CreateObject("Nested", later);
    auto* watchLater = first->AddComponent<SiblingWatcher>();
    // Nested comes after First in the walk, so it reads as active in First's Awake only if the
    // whole subtree was marked before the first callback.
    watchLater->other = Ref<GameObject>(nested);
    auto* watchFirst = later->AddComponent<SiblingWatcher>();
    watchFirst->other = Ref<GameObject>(first);
    AddRecorder(first, "first");
    AddRecorder(nested, "nested");
    parent->SetActive(true);
    EXPECT_TRUE(watchLater->otherActiveAtAwake) << "a later sibling's child is active already";
    EXPECT_TRUE(watchFirst->otherActiveAtAwake);
    EXPECT_EQ(log, (std::vector<std::string>{"first.Awake", "first.OnEnable", "nested.Awake",
                                             "nested.OnEnable"}))
        << "callbacks still run once each, parents and earlier siblings first";
}

TEST_F(EngineTest, SiblingsReorderedByACallbackAreEachActivatedAndDeactivatedOnce) {
    for (bool onAwake : {true, false}) {
        log.clear();
        GameObject* parent = e.CreateObject("Parent");
        parent->SetActive(false);
        GameObject* first = e.CreateObject("First", parent);
        GameObject* second = e.CreateObject("Second", parent);
        GameObject* third = e.CreateObject("Third", parent);
        AddRecorder(first, "first");
        first->AddComponent<FrontMover>()->onAwake = onAwake;
        // Second gets its mover ahead of its recorder, the reverse of First, so a move both before
        // and after the recorder's callback is covered.
        second->AddComponent<FrontMover>()->onAwake = onAwake;
        AddRecorder(second, "second");
        AddRecorder(third, "third");
        parent->SetActive(true);
        EXPECT_EQ(log,
                  (std::vector<std::string>{"first.Awake", "first.OnEnable", "second.Awake",
                                            "second.OnEnable", "third.Awake", "third.OnEnable"}))
            << "the walk keeps the order of the start, whatever a callback moves";
        log.clear();
        parent->SetActive(false);
        // In the order of the siblings now: moved on activation, Third leads.
        const std::vector<std::string> disabled =
            onAwake
                ? std::vector<std::string>{"third.OnDisable", "first.OnDisable", "second.OnDisable"}
                : std::vector<std::string>{"first.OnDisable", "second.OnDisable",
                                           "third.OnDisable"};
        EXPECT_EQ(log, disabled);
        EXPECT_FALSE(third->ActiveInHierarchy());
        e.Destroy(parent);
    }
}

// Whether a component is ticked follows from the hooks its type overrides: Recorder overrides
// Update, while Plain has no hooks and Pinger has only Start.
TEST_F(EngineTest, OnlyComponentsWithHooksAreTicked) {
    EXPECT_TRUE(ComponentTraits::Of<Recorder>().update);
    EXPECT_FALSE(ComponentTraits::Of<Plain>().update);
    EXPECT_FALSE(ComponentTraits::Of<Pinger>().fixedUpdate);
}

TEST_F(EngineTest, HandlesReadEmptyOnceTheTargetIsDestroyed) {
    GameObject* a = e.CreateObject("A");
    auto* p = a->AddComponent<Pinger>();
    Ref<Pinger> ref(p);
    // A handle converts to its base type and back through RefCast, and both forms turn empty
    // together when the target is destroyed.
    Ref<Component> base(ref);
    EXPECT_TRUE(ref);
    EXPECT_EQ(RefCast<Pinger>(base).Get(), p);
    e.Destroy(a);
    EXPECT_TRUE(ref) << "destroy is deferred to the end of the frame";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(base);
    EXPECT_THROW((void)ref->pings, MissingReferenceError);
    // A new object may reuse the slot; the old handle stays empty.
    e.CreateObject("B")->AddComponent<Pinger>();
    EXPECT_FALSE(ref);
}

TEST_F(EngineTest, EmptyHandleWritesOneErrorLineNamingTheFieldAndGoesOn) {
    GameObject* a = e.CreateObject("A");
    auto* p =
        static_cast<Pinger*>(e.registry().AddComponent(*a, *e.registry().Find("Test.Pinger")));
    // The first call fails on the empty partner; the second is still made, so one failure does not
    // stop the delayed calls after it.
    p->Invoke("UsePartner", 0);
    p->Invoke("Ping", 0);
    Frames(2);
    auto errors = e.trace().Texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Test.Pinger on 'A'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'partner'"), std::string::npos) << errors[0];
    EXPECT_EQ(p->pings, 1);
}

TEST_F(EngineTest, AnEmptyHandleThatIsNoFieldNamesWhatRan) {
    GameObject* a = e.CreateObject("A");
    auto* p =
        static_cast<Pinger*>(e.registry().AddComponent(*a, *e.registry().Find("Test.Pinger")));
    p->useFetchedAtStart = true;
    Frames(1);
    p->Invoke("UseFetchedLater", 0);
    // The delayed call starts the routine, which waits another frame before it uses the handle, so
    // a single frame would not be enough.
    Frames(3);
    const std::string tail = " (not a field of the story: one fetched or handed over at run time)";
    EXPECT_EQ(e.trace().Texts("error"),
              (std::vector<std::string>{
                  "MissingReferenceException: Test.Pinger on 'A' used a reference that is empty "
                  "in 'Start'" +
                      tail,
                  "MissingReferenceException: Test.Pinger on 'A' used a reference that is empty "
                  "in the routine 'UseFetched'" +
                      tail}));
}

TEST_F(EngineTest, AnEmptyHeldHandleNamesItselfWhatRanAndWhatSetsIt) {
    GameObject* a = e.CreateObject("A");
    auto* p =
        static_cast<Pinger*>(e.registry().AddComponent(*a, *e.registry().Find("Test.Pinger")));
    // All three calls are due at once and run in the order they were made, which is the order of
    // the expected lines. "Throw" shows that another kind of exception is caught as well, with its
    // own wording.
    for (const char* op : {"UseKept", "UseOnly", "Throw"}) p->Invoke(op, 0);
    Frames(2);
    EXPECT_EQ(e.trace().Texts("error"),
              (std::vector<std::string>{
                  "MissingReferenceException: Test.Pinger on 'A': the reference 'kept' is empty in "
                  "the delayed call 'UseKept' (set in Awake, to the first child)",
                  "MissingReferenceException: Test.Pinger on 'A': the reference "
                  "'Test.Pinger.reference' is empty in the delayed call 'UseOnly' (set when a "
                  "Test.Pinger awakes; one is kept across scenes, so the story needs one in this "
                  "scene or an earlier one)",
                  "Exception in Test.Pinger on 'A' during the delayed call 'Throw': boom"}));

    // An event call whose target is gone names the target's type and the operation.
    Event<> event;
    // The call carries the type and the operation beside the handle, so the error can name both
    // once the target no longer exists.
    event.calls.push_back({Ref<Object>(p), e.registry().Find("Test.Pinger"),
                           e.registry().Find("Test.Pinger")->FindOperation("Ping"), Value{}});
    e.Destroy(a);
    // Destruction waits for the end of a frame; without this one the target would still be there
    // and "Ping" would simply run.
    Frames(1);
    event.Invoke();
    EXPECT_EQ(e.trace().Texts("error").back(),
              "MissingReferenceException: the target (Test.Pinger) of an event call to 'Ping' has "
              "been destroyed");
}

TEST_F(EngineTest, RoutineFirstStepRunsAtOnceAndWaitsEndOnTime) {
    auto* w = e.CreateObject("W")->AddComponent<Waiter>();
    Frames(1);  // t = 0
    // The string is the name under which the routine can be queried or stopped later.
    w->StartRoutine("wait", w->Wait(0.05, 1));
    ASSERT_EQ(w->resumes.size(), 1u);
    EXPECT_TRUE(w->IsRoutineRunning("wait"));
    Frames(2);  // t = 1/60, 2/60
    EXPECT_EQ(w->resumes.size(), 1u);
    Frames(1);  // t = 3/60 = 0.05: three frames make 0.05 s
    ASSERT_EQ(w->resumes.size(), 2u);
    EXPECT_NEAR(w->resumes[1], 0.05, 1e-9);
    EXPECT_FALSE(w->IsRoutineRunning("wait"));
}

TEST_F(EngineTest, NestedRoutineRunsInsideItsCaller) {
    auto* w = e.CreateObject("W")->AddComponent<Waiter>();
    Frames(1);
    w->StartRoutine("outer", w->Outer());
    EXPECT_EQ(w->resumes, (std::vector<double>{-1}));
    // Inner resumes and ends in this frame, and Outer goes on in the same frame without waiting
    // for another.
    Frames(1);
    EXPECT_EQ(w->resumes, (std::vector<double>{-1, -2, -3}));
}

TEST_F(EngineTest, RoutinesEndOnDeactivationStopByNameAndRefuseInactiveObjects) {
    GameObject* o = e.CreateObject("W");
    auto* w = o->AddComponent<Waiter>();
    w->StartRoutine("a", w->Frames(100));
    w->StartRoutine("b", w->Frames(100));
    // Both routines come from the same method, so only the name tells them apart; stopping "a"
    // leaves "b" running until the object is deactivated.
    w->StopRoutine("a");
    EXPECT_FALSE(w->IsRoutineRunning("a"));
    EXPECT_TRUE(w->IsRoutineRunning("b"));
    o->SetActive(false);
    EXPECT_FALSE(w->IsRoutineRunning("b"));
    EXPECT_EQ(e.RoutineCount(), 0u);
    // On an inactive object the start is refused with one error line and no routine is counted.
    w->StartRoutine("c", w->Frames(1));
    EXPECT_EQ(e.RoutineCount(), 0u);
    EXPECT_EQ(e.trace().Texts("error").size(), 1u);
}

TEST_F(EngineTest, DelayedCallsCanBeCancelledAndAreDroppedWithTheirOwner) {
    GameObject* o = e.CreateObject("P");
    auto* p = o->AddComponent<Pinger>();
    p->Invoke("Ping", 0.05f);
    p->Invoke("Ping", 0.10f);
    EXPECT_TRUE(p->IsInvoking("Ping"));
    Frames(4);  // t = 0 .. 0.05
    EXPECT_EQ(p->pings, 1);
    // Removes the second call, due at 0.10. The ten frames that follow run to about 0.22 s, so it
    // would have shown up in the count.
    p->CancelInvoke("Ping");
    Frames(10);
    EXPECT_EQ(p->pings, 1);

    p->Invoke("Ping", 0.05f);
    // The owner is gone before the call is due at its 0.05 s delay; the call is dropped without
    // being reported as an error.
    e.Destroy(o);
    Frames(10);
    EXPECT_EQ(e.PendingInvokeCount(), 0u);
    EXPECT_TRUE(e.trace().Texts("error").empty());
}

TEST_F(EngineTest, UnknownDelayedCallWritesAnError) {
    auto* p = e.CreateObject("P")->AddComponent<Pinger>();
    // The name is checked when the call is made: the error is there at once, not after the second
    // has passed, and nothing is queued.
    p->Invoke("Pong", 1);
    ASSERT_EQ(e.trace().Texts("error").size(), 1u);
    EXPECT_EQ(e.PendingInvokeCount(), 0u);
}

TEST_F(EngineTest, AsyncLoadHoldsAtPointNineUntilTheGateOpens) {
    e.catalogue().Add("First", [](Engine& en) { en.CreateObject("Old"); });
    e.catalogue().Add("Second", [](Engine& en) { en.CreateObject("New"); });
    ASSERT_TRUE(e.LoadSceneNow("First"));
    EXPECT_EQ(e.LoadedSceneName(0), "First");

    auto op = e.LoadSceneAsync("Second");
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    int frames = 0;
    while (op->progress() < 0.9f && frames < 20) Frames(1), ++frames;
    EXPECT_LE(frames, 10);
    Frames(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    // The old scene stays in place while the load is held back; one frame after the gate opens,
    // old and new are exchanged together.
    EXPECT_NE(e.FindByPath("Old"), nullptr);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(e.FindByPath("Old"), nullptr);
    EXPECT_NE(e.FindByPath("New"), nullptr);
    EXPECT_EQ(e.LoadedSceneCount(), 1);
    EXPECT_EQ(e.LoadedSceneName(0), "Second");
    auto scenes = e.trace().Texts("scene");
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"load First", "show First", "load Second", "show Second"}));
    EXPECT_EQ(e.LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(e.trace().Texts("error").size(), 1u);
}

TEST_F(EngineTest, KeepAliveObjectsSurviveALoadAndAreFoundLast) {
    e.catalogue().Add("S", [](Engine& en) { en.CreateObject("Manager"); });
    GameObject* keeper = e.CreateObject("Manager");
    e.CreateObject("Child", keeper);
    e.KeepAlive(keeper);
    Ref<GameObject> ref(keeper);
    ASSERT_TRUE(e.LoadSceneNow("S"));
    EXPECT_TRUE(ref);
    // Both roots are called "Manager". The path alone finds the scene's, but that one has no
    // child, so "Manager/Child" resolves to the kept object. "#0" picks a child by its index.
    EXPECT_NE(e.FindByPath("Manager"), keeper) << "the scene's object is found first";
    EXPECT_EQ(e.FindByPath("Manager/Child"), keeper->Child(0));
    EXPECT_EQ(e.FindByPath("Manager/#0"), keeper->Child(0));
}

TEST_F(EngineTest, TransformsAndSiblingOrder) {
    GameObject* parent = e.CreateObject("P");
    parent->SetLocalPosition({540, 960, 0});
    parent->SetScale({2, 2, 1});
    GameObject* child = e.CreateObject("C", parent);
    child->SetLocalPosition({10, -5, 0});
    // The parent's scale applies to the child's offset: 540 + 2 * 10 = 560 and 960 + 2 * -5 = 950.
    EXPECT_EQ(child->WorldPosition(), Vec3(560, 950, 0));
    child->SetWorldPosition({600, 1000, 0});
    // Setting a world position works backwards through the parent: (600 - 540) / 2 = 30 and (1000
    // - 960) / 2 = 20.
    EXPECT_EQ(child->AnchoredPosition(), Vec2(30, 20));
    parent->SetRotation(90);
    // The scaled offset (60, 40) turned by 90 degrees becomes (-40, 60), added to the parent's
    // position.
    EXPECT_NEAR(child->WorldPosition().x, 540 - 40, 1e-3);
    EXPECT_NEAR(child->WorldPosition().y, 960 + 60, 1e-3);

    GameObject* second = e.CreateObject("D", parent);
    EXPECT_EQ(second->SiblingIndex(), 1);
    child->SetAsLastSibling();
    EXPECT_EQ(child->SiblingIndex(), 1);
    EXPECT_EQ(parent->Child(0), second);
}

TEST_F(EngineTest, FindComponentsRootFirstThenDescendants) {
    GameObject* root = e.CreateObject("R");
    GameObject* a = e.CreateObject("A", root);
    GameObject* b = e.CreateObject("B", a);
    // This one lies two levels down but below the first child, so it is found before the one
    // directly on the second child. Deactivating A hides it unless inactive objects are asked for.
    auto* deep = b->AddComponent<Pinger>();
    auto* shallow = e.CreateObject("C", root)->AddComponent<Pinger>();
    EXPECT_EQ(root->GetComponentInChildren<Pinger>(), deep) << "depth-first, sibling order";
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Pinger>(), shallow);
    EXPECT_EQ(root->GetComponentInChildren<Pinger>(true), deep);
}

TEST_F(EngineTest, TemplateInstanceIsNamedCloneAndAwakensAfterBuilding) {
    Template t;
    t.rootName = "Bubble";
    t.build = [](Engine& en, GameObject* parent) {
        GameObject* root = en.CreateObject("Bubble", parent);
        // The tag is set while the copy is still being built. That it appears in the logged Awake
        // shows that the callbacks waited for the build to finish.
        AddRecorder(en.CreateObject("Label", root), "label");
        return root;
    };
    GameObject* holder = e.CreateObject("Holder");
    GameObject* clone = e.Instantiate(t, holder);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name(), "Bubble(Clone)");
    EXPECT_EQ(e.FindByPath("Holder/Bubble(Clone)/Label"), clone->Child(0));
    EXPECT_EQ(log, (std::vector<std::string>{"label.Awake", "label.OnEnable"}));
}

TEST(RandomTest, RangesIncludeBothEndsAndRepeatForASeed) {
    RandomGenerator a(7), b(7);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(1, 3);
        // Both generators have the same seed, so each draw from `a` must be matched by one from
        // `b` to keep them in step.
        EXPECT_EQ(v, b.Range(1, 3));
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        sawMin |= v == 1;
        sawMax |= v == 3;
        float f = a.Range(0.5f, 1.5f);
        EXPECT_EQ(f, b.Range(0.5f, 1.5f));
        // Floats are checked against the same inclusive bounds as the integers, though hitting an
        // end exactly is only required of the integers.
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(a.Range(4, 4), 4);
}

TEST(FormatTest, NumbersInGeneralForm) {
    struct Case {
        float value;
        const char* text;
    };
    // The cases cover trimmed zeros, digits that a float cannot hold exactly (0.1f stays "0.1"),
    // and an exponent written with a capital E and two digits.
    for (const Case& c : {Case{25, "25"}, Case{36, "36"}, Case{0.5f, "0.5"}, Case{-1.25f, "-1.25"},
                          Case{0.1f, "0.1"}, Case{1e-7f, "1E-07"}, Case{123456, "123456"}})
        EXPECT_EQ(FormatNumber(c.value), c.text);
    EXPECT_EQ(Format3(12.5), "12.500");
    // A value that rounds to zero loses its sign: the result is "0.000" and not "-0.000".
    EXPECT_EQ(Format3(-0.0001), "0.000");
}

namespace {

// A component of a phase list: records its turns, may ask one for another component during
// its own, or another for itself.
struct TurnTaker : Component {
    std::vector<std::string>* log = nullptr;
    TurnTaker* wakes = nullptr;
    bool again = false;
    // Being on the list gives no turn by itself; it fixes the component's place, and RequestTurn
    // asks for a turn there.
    void OnEnable() override { Subscribe(TickList::Animator); }
    void OnDisable() override { Unsubscribe(TickList::Animator); }
    void OnEngineTick(TickList) override {
        // `log` is dereferenced unchecked, so a test must set it before the component's first
        // turn.
        log->push_back(gameObject().Name());
        if (wakes) engine().RequestTurn(*wakes, TickList::Animator);
        if (again) engine().RequestTurn(*this, TickList::Animator);
    }
};

}  // namespace

// Turns come in the order of the list whatever the order of the requests; one asked for
// during the phase is served in the same frame when the phase has not reached its place
// yet, else in the next; a component asking again has one turn a frame.
TEST_F(EngineTest, TurnsFollowTheListOrderAsIfEveryoneWereWalked) {
    std::vector<std::string> turns;
    TurnTaker* t[3];
    for (int i = 0; i < 3; ++i) {
        t[i] =
            e.CreateObject(std::string(1, static_cast<char>('A' + i)))->AddComponent<TurnTaker>();
        t[i]->log = &turns;
    }
    Frames(1);
    EXPECT_TRUE(turns.empty()) << "no turn unless asked";
    e.RequestTurn(*t[2], TickList::Animator);
    e.RequestTurn(*t[0], TickList::Animator);
    // C is asked for twice and before A, yet each gets one turn, in the order of creation.
    e.RequestTurn(*t[2], TickList::Animator);
    Frames(1);
    EXPECT_EQ(turns, (std::vector<std::string>{"A", "C"}));
    turns.clear();
    // B wakes A, whose place the phase has already passed, so A has its turn a frame later.
    t[1]->wakes = t[0];
    e.RequestTurn(*t[1], TickList::Animator);
    Frames(1);
    EXPECT_EQ(turns, (std::vector<std::string>{"B"}));
    Frames(1);
    EXPECT_EQ(turns, (std::vector<std::string>{"B", "A"}));
    turns.clear();
    // B now wakes C, whose place is still ahead, so C follows in the same frame. B's request for
    // itself waits for the next frame, which gives B, C in both.
    t[1]->wakes = t[2];
    t[1]->again = true;
    e.RequestTurn(*t[1], TickList::Animator);
    Frames(2);
    EXPECT_EQ(turns, (std::vector<std::string>{"B", "C", "B", "C"}));
    turns.clear();
    // B asked for another turn during the last frame, so a request is pending here and must
    // disappear with the deactivation.
    t[1]->gameObject().SetActive(false);
    Frames(1);
    EXPECT_TRUE(turns.empty()) << "leaving the list drops its turns";
}

// What the window may sleep through: nothing while anything ticks, else until the next timer.
TEST_F(EngineTest, SecondsUntilWorkFollowsTicksAndTimers) {
    GameObject* o = e.CreateObject("O");
    auto* p = o->AddComponent<Pinger>();
    Frames(1);
    EXPECT_TRUE(std::isinf(e.SecondsUntilWork()));
    p->Invoke("Ping", 2.0f);
    EXPECT_NEAR(e.SecondsUntilWork(), 2.0, 1e-6);
    Frames(30);
    // The 30 frames take half a second off the timer, leaving 1.5 s.
    EXPECT_NEAR(e.SecondsUntilWork(), 2.0 - 30 * kDt, 1e-4);
    GameObject* ticking = e.CreateObject("T");
    AddRecorder(ticking, "T");
    Frames(1);
    EXPECT_EQ(e.SecondsUntilWork(), 0);
    // With the only ticking component disabled, the pending "Ping" decides again, so the wait is
    // no longer zero.
    ticking->SetActive(false);
    EXPECT_GT(e.SecondsUntilWork(), 0);
}
