/*
 * Runs the UI widgets inside a real Engine and checks hits, clicks, drags, scroll positions and
 * change events. The UiTest fixture builds one small scene; its pointer tests queue finger input
 * on e.input(), run e.Frame so that the event system handles it, and then read counters, recorded
 * calls or the kept trace. The tests after the fixture's need no pointer and call widget setters,
 * the type registry and the text limit functions directly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

using namespace Platform;

namespace {

constexpr double kDt = 1.0 / 60;

// The cast to int drops the fraction, so "drag" with {550.9, 960} gives "drag 550,960". The drag
// test compares whole strings, so its positions are whole numbers.
std::string At(const char* what, Vec2 p) {
    return std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
           std::to_string(static_cast<int>(p.y));
}

// Records its drag callbacks as "begin x,y", "drag x,y", "end x,y".
struct DragRecorder : Component, IDragHandler {
    std::vector<std::string> calls;
    void OnBeginDrag(const PointerEventData& d) override {
        calls.push_back(At("begin", d.position));
    }
    void OnDrag(const PointerEventData& d) override { calls.push_back(At("drag", d.position)); }
    void OnEndDrag(const PointerEventData& d) override { calls.push_back(At("end", d.position)); }
};

// Throws from its callback, so that a test can check that the exception stays inside the frame and
// ends up in the trace.
struct FailingClick : Component, IPointerClickHandler {
    void OnPointerClick(const PointerEventData&) override { throw std::runtime_error("boom"); }
};

// A full-screen canvas with an image, and a button (image + button) holding a label.
class UiTest : public ::testing::Test {
  protected:
    // Positions are centres. The canvas therefore covers x 0 to 1080 and y 0 to 1920, the button x
    // 340 to 740 and y 910 to 1010, and the label x 390 to 690 and y 930 to 990. The tap points in
    // the tests rely on these ranges.
    void SetUp() override {
        e.trace().SetKeepLines(true);
        canvas = Box("Canvas", nullptr, {540, 960}, {1080, 1920});
        // The panel gets no Image and so is no raycast target itself: a point that misses the
        // button and the label hits the canvas behind.
        panel = e.CreateObject("Panel", canvas);
        panel->SetSize({1080, 1920});
        button = Box("Button", panel, {0, 0}, {400, 100});
        buttonComponent = button->AddComponent<Button>();
        buttonComponent->onClick.AddListener([this] { ++clicks; });
        label = e.CreateObject("Label", button);
        label->SetSize({300, 60});
        label->AddComponent<Text>()->text = "Go";
        e.Frame(kDt);
    }
    GameObject* Box(const char* name, GameObject* parent, Vec2 local, Vec2 size) {
        GameObject* o = e.CreateObject(name, parent);
        o->SetAnchoredPosition(local);
        o->SetSize(size);
        o->AddComponent<Image>();
        return o;
    }
    // Press and release fall in separate frames. Release takes no position, so the finger lifts
    // where it was last, here at p.
    void Tap(Vec2 p) {
        e.input().Press(0, p);
        e.Frame(kDt);
        e.input().Release(0);
        e.Frame(kDt);
    }

    Engine e;
    GameObject *canvas, *panel, *button, *label;
    Button* buttonComponent;
    int clicks = 0;
};

}  // namespace

TEST_F(UiTest, ClickOnALabelReachesTheButtonAboveIt) {
    EXPECT_EQ(e.eventSystem().RaycastTop({540, 960}), label);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    Tap({100, 100});  // on the canvas image, no button there
    EXPECT_EQ(clicks, 1);
    // A small move is still a click.
    e.input().Press(0, {540, 960});
    e.Frame(kDt);
    // The move is 6 px across and 3 px up, about 6.7 px in all, which is below the 10 px at which
    // a drag begins.
    e.input().Move(0, {546, 963});
    e.Frame(kDt);
    e.input().Release(0);
    e.Frame(kDt);
    EXPECT_EQ(clicks, 2);
    // Moved away and released over another target: a drag, no click.
    e.input().Press(0, {540, 960});
    e.Frame(kDt);
    e.input().Move(0, {100, 100});
    e.input().Release(0);
    e.Frame(kDt);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, PressAndReleaseInOneFrameIsAClick) {
    // Both events are queued before the frame, so one pass of the event system has to handle the
    // two in order.
    e.input().Press(0, {540, 960});
    e.input().Release(0);
    e.Frame(kDt);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, HitTestOrderAndWhatCountsAsATarget) {
    GameObject* cover = Box("Cover", panel, {0, 0}, {200, 200});  // later sibling: on top
    EXPECT_EQ(e.eventSystem().RaycastTop({540, 960}), cover);
    // From here each step removes the current top target and the hit falls to the next one: label,
    // button, canvas. An inactive object, a text with raycastTarget off and a disabled Image all
    // stop being targets.
    cover->SetActive(false);
    EXPECT_EQ(e.eventSystem().RaycastTop({540, 960}), label);
    label->GetComponent<Text>()->raycastTarget = false;
    EXPECT_EQ(e.eventSystem().RaycastTop({540, 960}), button);
    button->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(e.eventSystem().RaycastTop({540, 960}), canvas);
    EXPECT_EQ(e.eventSystem().RaycastTop({-10, 960}), nullptr);
    // The keep-alive scene is drawn over the loaded scenes.
    GameObject* overlay = Box("Overlay", nullptr, {540, 960}, {100, 100});
    e.KeepAlive(overlay);
    EXPECT_EQ(e.eventSystem().RaycastTop({540, 960}), overlay);
}

TEST_F(UiTest, CanvasGroupsBlockRaycastsOrSwallowClicks) {
    auto* group = panel->AddComponent<CanvasGroup>();
    // A second click handler higher up the tree. Its count shows whether a tap climbed past the
    // button or was swallowed by it.
    auto* canvasButton = canvas->AddComponent<Button>();
    int canvasClicks = 0;
    canvasButton->onClick.AddListener([&] { ++canvasClicks; });

    group->interactable = false;  // the button is hit but does nothing
    EXPECT_FALSE(buttonComponent->IsInteractable());
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(canvasClicks, 0);

    group->interactable = true;
    group->blocksRaycasts = false;  // the panel's subtree is not hit: the canvas is
    EXPECT_EQ(e.eventSystem().RaycastTop({540, 960}), canvas);
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(canvasClicks, 1);

    group->blocksRaycasts = true;
    buttonComponent->interactable = false;
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    buttonComponent->interactable = true;
    buttonComponent->SetEnabled(false);  // a disabled handler is passed over
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    // One click came from the tap with blocksRaycasts off and one from the last tap. The tap on
    // the button with its own interactable flag off added none, so it was swallowed as well.
    EXPECT_EQ(canvasClicks, 2);
}

TEST_F(UiTest, GroupValuesCombineDownTheTree) {
    auto* outer = canvas->AddComponent<CanvasGroup>();
    auto* inner = button->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    // The label lies under both groups: 0.5 * 0.5 = 0.25. The panel lies above the inner group and
    // gets 0.5 from the outer one.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*label), 0.25f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*panel), 0.5f);
    outer->interactable = false;
    EXPECT_FALSE(CanvasGroup::EffectiveInteractable(*label));
    // A disabled group drops out of the combination, which leaves the label the inner group's 0.5.
    outer->SetEnabled(false);
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(*label));
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*label), 0.5f);
}

TEST_F(UiTest, DragBeginsAtTheThresholdAndFollowsThePointer) {
    // The press hits the label, so the drag has to find this handler two levels up, past the
    // button.
    auto* recorder = panel->AddComponent<DragRecorder>();
    e.input().Press(0, {540, 960});
    e.Frame(kDt);
    EXPECT_TRUE(e.eventSystem().IsPointerOverGameObject(0));
    e.input().Move(0, {549, 960});  // 9 px: not yet
    e.Frame(kDt);
    EXPECT_TRUE(recorder->calls.empty());
    e.input().Move(0, {550, 960});
    e.Frame(kDt);
    e.Frame(kDt);  // no move, no call
    e.input().Move(0, {600, 1000});
    e.Frame(kDt);
    e.input().Release(0);
    e.Frame(kDt);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"begin 550,960", "drag 550,960",
                                                         "drag 600,1000", "end 600,1000"}));
    // The release at (600, 1000) is still inside the button, which reaches up to y = 1010. It is
    // the drag, not the place of release, that rules out the click.
    EXPECT_EQ(clicks, 0) << "a drag is not a click";
    e.Frame(kDt);
    EXPECT_FALSE(e.eventSystem().IsPointerOverGameObject()) << "no finger down";
}

TEST_F(UiTest, PointerOverReportsTheFingersCurrentPosition) {
    e.input().Press(1, {-50, 960});
    e.Frame(kDt);
    EXPECT_FALSE(e.eventSystem().IsPointerOverGameObject(1));
    e.input().Move(1, {540, 960});
    e.Frame(kDt);
    EXPECT_TRUE(e.eventSystem().IsPointerOverGameObject(1));
    // Here -1 asks about finger 0, so finger 1 being over the button does not count.
    EXPECT_FALSE(e.eventSystem().IsPointerOverGameObject(-1)) << "finger 0 is not down";
}

TEST_F(UiTest, FailingHandlerWritesOneErrorLine) {
    // With the Button disabled, the throwing handler on the same object is the one that gets the
    // tap.
    buttonComponent->SetEnabled(false);
    button->AddComponent<FailingClick>();
    Tap({540, 960});
    auto errors = e.trace().Texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos) << errors[0];
}

TEST_F(UiTest, ScrollViewClampsAndPlacesItsContent) {
    // A 1000 x 500 view at (540, 960) over a 1500-high content: the view's top is 1210,
    // its bottom 710.
    GameObject* view = Box("View", canvas, {0, 0}, {1000, 500});
    GameObject* content = Box("Content", view, {0, 0}, {1000, 1500});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;

    struct Case {
        float set, expected, centre;
    };
    // The content can travel 1500 - 500 = 1000 px. At 1 its top meets the view's top, so its
    // centre is 1210 - 750 = 460; at 0 its bottom meets the view's bottom, at 710 + 750 = 1460;
    // 0.5 is halfway, at 960. The inputs 1.5 and -2 are clamped.
    for (Case c : {Case{1, 1, 460}, Case{0, 0, 1460}, Case{0.5f, 0.5f, 960}, Case{1.5f, 1, 460},
                   Case{-2, 0, 1460}}) {
        scroll->SetVerticalNormalizedPosition(c.set);
        EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition, c.expected);
        e.Frame(kDt);
        EXPECT_FLOAT_EQ(content->WorldPosition().y, c.centre) << c.set;
    }

    // Dragging up by 100 px over a 1000 px range scrolls 0.1 towards the bottom.
    scroll->SetVerticalNormalizedPosition(1);
    e.input().Press(0, {540, 960});
    e.Frame(kDt);
    // These 12 px pass the drag threshold but scroll nothing. Scrolling counts from here, so the
    // next move adds 100 px; counted from the press it would be 112 px and give 0.888 instead of
    // 0.9.
    e.input().Move(0, {540, 972});
    e.Frame(kDt);
    e.input().Move(0, {540, 1072});
    e.Frame(kDt);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition, 0.9f);
    EXPECT_FLOAT_EQ(content->WorldPosition().y, 560);
    e.input().Release(0);
    e.Frame(kDt);

    // Content no taller than the view stays top-aligned.
    content->SetSize({content->size.x, 300});
    scroll->SetVerticalNormalizedPosition(0);
    e.Frame(kDt);
    // Position 0 would mean the bottom, but there is no range to scroll: the top stays at 1210 and
    // the centre at 1210 - 150 = 1060.
    EXPECT_FLOAT_EQ(content->WorldPosition().y, 1060);

    // Destroyed content is no error.
    e.Destroy(content);
    e.Frame(kDt);
    e.Frame(kDt);
    EXPECT_TRUE(e.trace().Texts("error").empty());
}

TEST_F(UiTest, ScrollViewPlacesContentAfterItsLayoutGroupFitsIt) {
    GameObject* view = Box("View", canvas, {0, 0}, {1000, 500});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = e.CreateObject("Content", view);
    // The height starts at 0 and the layout group raises it to 3 * 400 = 1200 during the frame.
    // Placing the content before that would leave its centre at 1210 instead of 610.
    content->SetSize({1000, 0});
    content->AddComponent<VerticalLayoutGroup>()->fitContent = true;
    for (int i = 0; i < 3; ++i) e.CreateObject("Row", content)->SetSize({1000, 400});
    scroll->content = content;
    e.Frame(kDt);
    EXPECT_FLOAT_EQ(content->size.y, 1200);
    EXPECT_FLOAT_EQ(content->WorldPosition().y, 1210 - 600);
}

TEST(InputFieldTest, SetTextAppliesTheLimitAndReportsChanges) {
    Engine e;
    auto* field = e.CreateObject("Field")->AddComponent<InputField>();
    std::vector<std::string> seen;
    field->onValueChanged.AddListener([&](std::string s) { seen.push_back(s); });
    field->characterLimit = 5;
    // Cut to five characters, "hello". The next call therefore brings no change, and the five
    // calls in this test report four events.
    field->SetText("hello world");
    field->SetText("hello");  // unchanged: no event
    field->SetText("");
    field->characterLimit = 2;
    // Two characters remain but three bytes, as the accented one takes two in UTF-8. A cut by
    // bytes would split it.
    field->SetText("h\xC3\xA9llo");  // "héllo": the limit counts characters, not bytes
    // A limit of 0 means no limit, not an empty field.
    field->characterLimit = 0;
    field->SetText("no limit at all");
    EXPECT_EQ(seen, (std::vector<std::string>{"hello", "", "h\xC3\xA9", "no limit at all"}));
    EXPECT_EQ(field->text, "no limit at all");
}

TEST(DropdownTest, SetValueClampsToTheOptionsAndReportsChanges) {
    Engine e;
    auto* dropdown = e.CreateObject("Dropdown")->AddComponent<Dropdown>();
    std::vector<int> seen;
    dropdown->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
    dropdown->SetValue(3);  // no options: stays 0
    dropdown->options = {"Red", "Green", "Blue"};
    // 7 is clamped to the last index, 2, so the following SetValue(2) changes nothing and reports
    // nothing. -4 is clamped to 0, which is a change.
    dropdown->SetValue(7);
    dropdown->SetValue(2);
    dropdown->SetValue(-4);
    dropdown->SetValue(1);
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(dropdown->CaptionText(), "Green");
    EXPECT_EQ(dropdown->OptionText(9), "");
    // A direct write skips the clamp in SetValue; OnValidate brings 12 back to 2.
    dropdown->value = 12;
    dropdown->OnValidate();
    EXPECT_EQ(dropdown->value, 2);
}

TEST(UiRegistrationTest, TypesAreRegisteredWithTheirStoryFieldNames) {
    Engine e;
    const TypeRegistry& r = e.registry();
    const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"Button", {"interactable", "disabledColor", "onClick"}},
        {"Text",
         {"text", "fontSize", "color", "font", "alignment", "raycastTarget", "richText",
          "lineSpacing"}},
        {"Shadow", {"effectColor", "effectDistance", "useGraphicAlpha"}},
        {"Outline", {"effectColor", "effectDistance", "useGraphicAlpha"}},
        {"Image",
         {"sprite", "color", "imageType", "fillMethod", "fillAmount", "raycastTarget",
          "preserveAspect", "fillCenter"}},
        {"CanvasAnchor", {"anchor", "safeArea"}},
        {"CanvasGroup", {"alpha", "interactable", "blocksRaycasts"}},
        {"ScrollRect", {"content", "vertical", "horizontal", "verticalNormalizedPosition"}},
        {"LayoutElement", {"preferredWidth", "preferredHeight"}},
        {"VerticalLayoutGroup", {"spacing", "padding", "childAlignment", "fitContent"}},
        {"HorizontalLayoutGroup", {"spacing", "padding", "childAlignment", "fitContent"}},
        {"InputField", {"text", "characterLimit", "onValueChanged"}},
        {"Dropdown", {"options", "value", "onValueChanged"}},
    };
    for (const auto& [type, fields] : table) {
        const TypeInfo* t = r.Find(type);
        ASSERT_NE(t, nullptr) << type;
        std::vector<std::string> names;
        for (const FieldInfo& f : t->fields) names.push_back(f.name);
        // Compares whole lists, so a field that is added, removed, renamed or moved fails here
        // until the table above matches.
        EXPECT_EQ(names, fields) << type;
    }
    const TypeInfo* anchor = r.Find("TextAnchor");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->FindMember("LowerRight")->value, static_cast<int>(TextAnchor::LowerRight));
    EXPECT_EQ(r.Find("InputField")->FindField("onValueChanged")->type->eventArg, ArgKind::String);
    EXPECT_EQ(r.Find("Dropdown")->FindField("onValueChanged")->type->eventArg, ArgKind::Int);
}

// A label is cut to its limits between characters: at the character or line break too many.
TEST(TextLimits, ALongTextIsCutBetweenCharacters) {
    const std::string accents = [] {
        std::string t;
        for (size_t i = 0; i < kMaxTextCharacters + 10; ++i) t += "\xC3\xA9";
        return t;
    }();
    EXPECT_EQ(TextWithinLimits(accents).size(), 2 * kMaxTextCharacters);
    // The numbers are written out, so a new value for kMaxTextCharacters needs a new message here
    // too.
    EXPECT_EQ(TextLengthProblem(accents), "a label of 5010 characters: expected at most 5000");
    std::string lines;
    for (size_t i = 0; i < kMaxTextLines + 5; ++i) lines += "ab\n";
    // Each line is three bytes, "ab" and its break. The cut comes before the break that would
    // start one line too many, hence the - 1.
    EXPECT_EQ(TextWithinLimits(lines), lines.substr(0, 3 * kMaxTextLines - 1));
    EXPECT_EQ(TextWithinLimits("short\ntext"), "short\ntext");
    // A text of exactly the limit is still accepted.
    EXPECT_EQ(TextLengthProblem(std::string(kMaxTextCharacters, 'x')), "");
}
