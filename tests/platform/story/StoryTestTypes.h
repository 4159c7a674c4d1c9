// Small component, asset and record types for the story loader's tests: one field of every
// kind a story file can set, and operations with every argument kind.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/Resources.h"

namespace story_test {

using namespace Platform;

// The gap before 5 makes a value differ from its position in the list, so a loader that mixes up
// the two is noticed.
enum class Mood { Calm = 0, Happy = 1, Angry = 5 };

// Appears both as a field of Widget and inside Step, which gives the loader a record within a
// record.
struct Point {
    float x = 0, y = 0;
};

// Used in a list by Widget, so one story value can nest a list of records that hold a record, a
// list of numbers and an object reference.
struct Step {
    std::string label;
    int count = 0;
    Point at;
    std::vector<int> marks;
    Ref<GameObject> object;
};

// Not a Component itself. Widget refers to it by interface, and Receiver is the component here
// that implements it.
struct IPingable {
    virtual ~IPingable() = default;
    virtual void Ping() = 0;
};

// An asset with a plain field, a reference to another asset of its own type, and one operation.
class FloatAsset : public DataAsset {
  public:
    float Value = 0;
    Ref<FloatAsset> next;
    // Not registered as a field, so it changes only through Raise and counts the calls.
    int raised = 0;
    void Raise() { ++raised; }
};

// Receives scene-data calls and records them.
class Receiver : public Component, public IPingable {
  public:
    // None of these fields is registered: story data reaches them only through the operations, so
    // a changed value shows that an operation ran.
    int count = 0;
    float amount = 0;
    std::string label;
    bool flag = false;
    Ref<GameObject> picked;
    Ref<Component> used;
    int pings = 0;
    // Filled by the three setters that share the operation name "Set". The prefix tells which one
    // was chosen for an argument.
    std::vector<std::string> calls;

    void Ping() override { ++pings; }
    void SetCount(int v) { count = v; }
    void SetAmount(float v) { amount = v; }
    void SetLabel(const std::string& v) { label = v; }
    void SetFlag(bool v) { flag = v; }
    void Pick(GameObject* o) { picked = o; }
    void Use(Receiver* r) { used = r; }
    void SetInt(int v) { calls.push_back("int " + std::to_string(v)); }
    // std::to_string writes six decimals, so 1.5 is recorded as "float 1.500000".
    void SetFloat(float v) { calls.push_back("float " + std::to_string(v)); }
    void SetString(const std::string& v) { calls.push_back("string " + v); }
};

// Carries the settable fields, each registered below under its own name, and records what its
// creation callback saw.
class Widget : public Component {
  public:
    bool flag = false;
    int count = 0;
    float amount = 0;
    double precise = 0;
    // Not empty, so a field left out of the story can be told from one set to an empty string.
    std::string label = "default";
    Mood mood = Mood::Calm;
    Vec2 offset;
    Vec3 position;
    Color tint;
    std::vector<int> numbers;
    std::vector<Step> steps;
    Point point;
    RectOffset padding;
    LayerMask mask;
    Ref<GameObject> object;
    Ref<Receiver> receiver;
    Ref<IPingable> pingable;
    Ref<FloatAsset> asset;
    TemplatePtr prefab;
    SpritePtr sprite;
    std::vector<SpritePtr> sprites;
    AudioClipPtr clip;
    FontPtr font;
    AnimatorControllerPtr controller;
    TimelineAssetPtr timeline;
    Event<> onClick;
    Event<int> onCount;
    Event<std::string> onText;

    // What Awake saw: creation callbacks run once every field is set.
    int countAtAwake = -1;
    // Shared by all Widgets and not reset here, so a test has to set it to zero or compare it with
    // an earlier count.
    static inline int awakes = 0;
    // countAtAwake stays -1 until this runs, which tells "never woken" from "woken with a count of
    // 0".
    void Awake() override {
        countAtAwake = count;
        ++awakes;
    }
};

// An editor-time rule (a clamp) and a load-time check (a scene name).
class Linker : public Component {
  public:
    int value = 0;
    std::string sceneName;
    // Clamps only from above: 14 becomes 10, while -3 stays.
    void OnValidate() {
        if (value > 10) value = 10;
    }
    // An empty name means no scene was chosen and passes. An unknown name is an error on the field
    // "sceneName", with a suggestion added only when a nearest scene is found.
    void CheckScene(CheckContext& context) const {
        if (!sceneName.empty() && !context.HasScene(sceneName))
            context.Error("sceneName",
                          "expected a scene of the story, found '" + sceneName + "'" +
                              (context.NearestScene(sceneName).empty()
                                   ? std::string()
                                   : " (did you mean '" + context.NearestScene(sceneName) + "'?)"));
        if (value == 10) context.Warning("value", "value clamped to 10");
    }
};

// Brings a Receiver along when added.
class Needy : public Component {};

// Must run on a registry before story data can name these types. The names given here, such as
// "Test.Widget", are what stories use, not the C++ names.
inline void RegisterStoryTestTypes(TypeRegistry& reg) {
    reg.Enum<Mood>("Test.Mood", {{"Calm", 0}, {"Happy", 1}, {"Angry", 5}});
    reg.Record<Point>("Test.Point").Field(&Point::x, "x").Field(&Point::y, "y");
    // Range applies to the field registered just before it, so here 0 to 10 limits "count" and not
    // "at".
    reg.Record<Step>("Test.Step")
        .Field(&Step::label, "label")
        .Field(&Step::count, "count")
        .Range(0, 10)
        .Field(&Step::at, "at")
        .Field(&Step::marks, "marks")
        .Field(&Step::object, "object");
    reg.Asset<FloatAsset>("Test.FloatSO")
        .Field(&FloatAsset::Value, "Value")
        .Field(&FloatAsset::next, "next")
        .Op("Raise", &FloatAsset::Raise);
    // Three functions share the name "Set" and differ in argument type, so the argument has to
    // settle which one is called. The explicit template arguments state that type for each.
    reg.Component<Receiver>("Test.Receiver")
        .Op("Ping", &Receiver::Ping)
        .Op<int>("SetCount", &Receiver::SetCount)
        .Op<float>("SetAmount", &Receiver::SetAmount)
        .Op<const std::string&>("SetLabel", &Receiver::SetLabel)
        .Op<bool>("SetFlag", &Receiver::SetFlag)
        .Op<GameObject*>("Pick", &Receiver::Pick)
        .Op<Receiver*>("Use", &Receiver::Use)
        .Op<int>("Set", &Receiver::SetInt)
        .Op<float>("Set", &Receiver::SetFloat)
        .Op<const std::string&>("Set", &Receiver::SetString);
    // countAtAwake and awakes are left out on purpose: they are results for the tests to read, not
    // data for a story to set.
    reg.Component<Widget>("Test.Widget")
        .Field(&Widget::flag, "flag")
        .Field(&Widget::count, "count")
        .Range(0, 100)
        .Field(&Widget::amount, "amount")
        .Field(&Widget::precise, "precise")
        .Field(&Widget::label, "label")
        .Field(&Widget::mood, "mood")
        .Field(&Widget::offset, "offset")
        .Field(&Widget::position, "position")
        .Field(&Widget::tint, "tint")
        .Field(&Widget::numbers, "numbers")
        .Field(&Widget::steps, "steps")
        .Field(&Widget::point, "point")
        .Field(&Widget::padding, "padding")
        .Field(&Widget::mask, "mask")
        .Field(&Widget::object, "object")
        .Field(&Widget::receiver, "receiver")
        .Field(&Widget::pingable, "pingable")
        .Field(&Widget::asset, "asset")
        .Field(&Widget::prefab, "prefab")
        .Field(&Widget::sprite, "sprite")
        .Field(&Widget::sprites, "sprites")
        .Field(&Widget::clip, "clip")
        .Field(&Widget::font, "font")
        .Field(&Widget::controller, "controller")
        .Field(&Widget::timeline, "timeline")
        .Field(&Widget::onClick, "onClick")
        .Field(&Widget::onCount, "onCount")
        .Field(&Widget::onText, "onText");
    // Needy has no members; the requirement alone makes adding it bring a Receiver.
    reg.Component<Needy>("Test.Needy").Requires<Receiver>();
    // Validate takes a function that may change the component, Check one that is const and reports
    // through its context.
    reg.Component<Linker>("Test.Linker")
        .Field(&Linker::value, "value")
        .Field(&Linker::sceneName, "sceneName")
        .Validate(&Linker::OnValidate)
        .Check(&Linker::CheckScene);
}

}  // namespace story_test
