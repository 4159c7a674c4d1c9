/*
 * Compares the one-line text that App::InspectText gives for an object with whole expected
 * strings, so a change of key order, spacing or number format fails here. The fixture makes an
 * engine with one canvas; a test then builds an object under it, sets fields directly and inspects
 * it. No frame is run, so the values shown are those set by hand or left by creation and its
 * callbacks.
 */
#include "app/Inspect.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/core/Engine.h"
#include "platform/media/AudioSource.h"
#include "platform/media/PageCurlBook.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Resources.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

using namespace Platform;

namespace {

class InspectTest : public ::testing::Test {
  protected:
    InspectTest() {
        // The canvas sits at half its size (540 of 1080, 960 of 1920), so a child with no offset
        // shows pos=(540.000,960.000).
        engine.NewScene("Test");
        canvas = engine.CreateObject("Canvas");
        canvas->SetLocalPosition({540, 960, 0});
        canvas->SetSize({1080, 1920});
    }
    Engine engine;
    GameObject* canvas = nullptr;
};

TEST_F(InspectTest, ObjectStateAndMissing) {
    GameObject* a = engine.CreateObject("A", canvas);
    GameObject* b = engine.CreateObject("B", canvas);
    // An inactive child still counts: B shows children=2 with only one of them switched on.
    engine.CreateObject("Child", b)->SetActive(false);
    engine.CreateObject("Other", b);
    // World x is 540 - 40.25 = 499.75 and y is 960 + 10 = 970. The pos key prints just these two,
    // while local also prints z.
    b->SetLocalPosition({-40.25f, 10, 2});
    b->SetScale({2, 0.5f, 1});
    // An angle beyond a full turn is shown as set, not wrapped to -90.
    b->SetRotation(-450);
    (void)a;
    // The path is echoed as passed in, so the same object reads Canvas/#1 here and Canvas/B below.
    EXPECT_EQ(App::InspectText("Canvas/#1", b),
              "Canvas/#1 active=true self=true pos=(499.750,970.000) local=(-40.250,10.000,2.000) "
              "scale=(2.000,0.500,1.000) rot=-450.000 sibling=1 children=2");
    // Switching off the parent changes active, the effective state, and leaves self, the object's
    // own switch, at true.
    canvas->SetActive(false);
    EXPECT_EQ(App::InspectText("Canvas/B", b),
              "Canvas/B active=false self=true pos=(499.750,970.000) "
              "local=(-40.250,10.000,2.000) scale=(2.000,0.500,1.000) rot=-450.000 sibling=1 "
              "children=2");
    EXPECT_EQ(App::InspectText("Canvas/Nope", nullptr), "Canvas/Nope missing");
}

TEST_F(InspectTest, UiComponentsInTableOrder) {
    GameObject* o = engine.CreateObject("Button", canvas);
    // Added in another order than the keys come out.
    auto* group = o->AddComponent<CanvasGroup>();
    auto* image = o->AddComponent<Image>();
    auto* text = o->AddComponent<Text>();
    auto* button = o->AddComponent<Button>();
    o->AddComponent<Button>()->interactable = false;  // only the first of a type is shown
    group->alpha = 0.5f;
    group->blocksRaycasts = false;
    image->fillAmount = 0.25f;
    image->color = {1, 0.5f, 0, 1};
    auto sprite = std::make_shared<Sprite>();
    sprite->fileName = "panel1.png";
    image->sprite = sprite;
    // Quotes and the newline come out as backslash escapes, which keeps the result on one line.
    text->text = "Say \"hi\"\n";
    button->interactable = true;
    EXPECT_EQ(App::InspectText("Canvas/Button", o),
              "Canvas/Button active=true self=true pos=(540.000,960.000) "
              "local=(0.000,0.000,0.000) scale=(1.000,1.000,1.000) rot=0.000 sibling=0 "
              "children=0 interactable=true text=\"Say \\\"hi\\\"\\n\" sprite=panel1.png "
              "fill=0.250 color=(1.000,0.500,0.000,1.000) alpha=0.500 groupInteractable=true "
              "blocks=false");
}

TEST_F(InspectTest, EveryOtherComponentKind) {
    GameObject* o = engine.CreateObject("All", canvas);
    engine.BeginBuild();  // fields first, creation callbacks after, as a scene load does
    o->AddComponent<InputField>()->text = "Ada";
    auto* animator = o->AddComponent<Animator>();
    animator->speed = 0.5f;
    // This is what animator=off reports; the speed is still printed for a disabled animator.
    animator->SetEnabled(false);
    o->AddComponent<Timeline>()->playOnAwake = false;
    auto* audio = o->AddComponent<AudioSource>();
    audio->volume = 0.8f;
    audio->loop = true;
    audio->playOnAwake = false;
    o->AddComponent<ParticleSystem>();
    auto* body = o->AddComponent<Rigidbody2D>();
    body->bodyType = RigidbodyType2D::Kinematic;
    body->collisionDetection = CollisionDetectionMode2D::Continuous;
    o->AddComponent<ScrollRect>()->verticalNormalizedPosition = 0.75f;
    o->AddComponent<LayoutElement>()->preferredHeight = 120;
    auto* dropdown = o->AddComponent<Dropdown>();
    dropdown->options = {"a", "b", "c"};
    // The value key prints this index, not the option "c" it selects.
    dropdown->value = 2;
    o->AddComponent<PageCurlBook>();
    engine.EndBuild();
    const std::string prefix =
        "Canvas/All active=true self=true pos=(540.000,960.000) local=(0.000,0.000,0.000) "
        "scale=(1.000,1.000,1.000) rot=0.000 sibling=0 children=0 ";
    EXPECT_EQ(App::InspectText("Canvas/All", o),
              prefix +
                  "text=\"Ada\" state=none speed=0.500 animator=off time=0.000 playing=false "
                  "clip=none volume=0.800 loop=true audio=stopped emitting=false "
                  "body=Kinematic/Continuous scroll=0.750 height=120.000 value=2 page=0");
}

}  // namespace
