/*
 * Checks the vertical and horizontal layout groups by building small object trees, running engine
 * frames and comparing the resulting positions and sizes with hand-computed values. Layout results
 * are read only after Frame, so a changed setting needs another frame before it is checked.
 * Expected positions are child centres measured from the parent's centre with y pointing up, so
 * stacking downwards lowers y.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"

using namespace Platform;

namespace {

constexpr double kDt = 1.0 / 60;

// A 400 x 1000 group with padding (left 10, right 20, top 30, bottom 40) and spacing 5 over
// three children: A (100 x 50), B (100 x 10 but preferring 80 high), an inactive one, and
// D (200 x 20). The padded area spans x -190..180 and y -460..470 around the group's centre;
// the stack is 50 + 80 + 20 + 2 * 5 = 160 high.
class VerticalLayoutTest : public ::testing::Test {
  protected:
    // Builds the tree but runs no frame, so a test can still change the group's settings before
    // the first layout.
    void SetUp() override {
        root = e.CreateObject("Group");
        root->SetSize({400, 1000});
        group = root->AddComponent<VerticalLayoutGroup>();
        group->padding = {10, 20, 30, 40};
        group->spacing = 5;
        a = Child("A", {100, 50});
        b = Child("B", {100, 10});
        b->AddComponent<LayoutElement>()->preferredHeight = 80;
        hidden = Child("Hidden", {100, 100});
        hidden->SetActive(false);
        // An arbitrary position that the stack would not produce, so any layout of this child
        // would show.
        hidden->SetAnchoredPosition({7, 7});
        d = Child("D", {200, 20});
    }
    GameObject* Child(const char* name, Vec2 size) {
        GameObject* o = e.CreateObject(name, root);
        o->SetSize(size);
        return o;
    }

    Engine e;
    GameObject *root, *a, *b, *hidden, *d;
    VerticalLayoutGroup* group;
};

}  // namespace

TEST_F(VerticalLayoutTest, StacksActiveChildrenWithPaddingSpacingAndPreferredHeights) {
    e.Frame(kDt);
    // A's centre is half its size in from the padded top-left corner: x = -190 + 50, y = 470 - 25.
    EXPECT_EQ(a->AnchoredPosition(), (Vec2{-140, 445}));
    EXPECT_EQ(b->AnchoredPosition(), (Vec2{-140, 375}));
    EXPECT_EQ(b->size, (Vec2{100, 80}));
    EXPECT_EQ(d->AnchoredPosition(), (Vec2{-90, 320}));
    EXPECT_EQ(hidden->AnchoredPosition(), (Vec2{7, 7})) << "inactive children are left alone";
    EXPECT_EQ(root->size, (Vec2{400, 1000}));
}

TEST_F(VerticalLayoutTest, ChildAlignmentPlacesTheStackAndEachChild) {
    struct Case {
        TextAnchor anchor;
        Vec2 a, d;
    };
    // For the middle rows the padded area's centre is (-5, 5), so the 160-high stack runs from y
    // 85 to -75. That puts A at 85 - 25 = 60 and D at -75 + 10 = -65.
    const std::vector<Case> cases = {
        {TextAnchor::UpperCenter, {-5, 445}, {-5, 320}},
        {TextAnchor::MiddleCenter, {-5, 60}, {-5, -65}},
        {TextAnchor::MiddleLeft, {-140, 60}, {-90, -65}},
        {TextAnchor::LowerRight, {130, -325}, {80, -450}},
    };
    for (const Case& c : cases) {
        group->childAlignment = c.anchor;
        e.Frame(kDt);
        EXPECT_EQ(a->AnchoredPosition(), c.a) << static_cast<int>(c.anchor);
        EXPECT_EQ(d->AnchoredPosition(), c.d) << static_cast<int>(c.anchor);
    }
}

TEST_F(VerticalLayoutTest, FitContentSizesTheGroupToItsChildren) {
    group->fitContent = true;
    e.Frame(kDt);
    // The height becomes 160 + 30 + 40 = 230, while the width stays as set.
    EXPECT_EQ(root->size, (Vec2{400, 230}));
    EXPECT_EQ(a->AnchoredPosition(), (Vec2{-140, 60}));
    d->SetActive(false);
    e.Frame(kDt);
    // Dropping D removes its height and one gap: 230 - 20 - 5 = 205.
    EXPECT_EQ(root->size, (Vec2{400, 205}));
}

TEST(LayoutTest, HorizontalGroupStacksFromTheLeft) {
    Engine e;
    GameObject* root = e.CreateObject("Row");
    root->SetSize({1000, 200});
    auto* group = root->AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 0, 20, 0};
    group->spacing = 10;
    GameObject* a = e.CreateObject("A", root);
    a->SetSize({100, 40});
    GameObject* b = e.CreateObject("B", root);
    b->SetSize({30, 60});
    b->AddComponent<LayoutElement>()->preferredWidth = 200;
    e.Frame(kDt);
    EXPECT_EQ(a->AnchoredPosition(), (Vec2{-440, 60}));
    // B starts after A and the gap, at -490 + 100 + 10 = -380, and its centre uses the preferred
    // width: -380 + 100 = -280.
    EXPECT_EQ(b->AnchoredPosition(), (Vec2{-280, 50}));
    EXPECT_EQ(b->size, (Vec2{200, 60}));
    group->childAlignment = TextAnchor::LowerCenter;
    group->fitContent = true;
    e.Frame(kDt);
    // Only the width is fitted: 10 + 100 + 10 + 200 = 320.
    EXPECT_EQ(root->size, (Vec2{320, 200}));
    EXPECT_EQ(a->AnchoredPosition(), (Vec2{-100, -80}));
}

TEST(LayoutTest, NestedFittedGroupsAreLaidOutInnermostFirst) {
    // The outer group comes first in the hierarchy, so it ticks first; it still sees the
    // inner groups' fitted sizes in the same frame.
    Engine e;
    GameObject* outer = e.CreateObject("Outer");
    outer->SetSize({500, 0});
    outer->AddComponent<VerticalLayoutGroup>()->fitContent = true;
    GameObject* inner = e.CreateObject("Inner", outer);
    inner->SetSize({500, 0});
    auto* innerGroup = inner->AddComponent<VerticalLayoutGroup>();
    innerGroup->fitContent = true;
    innerGroup->spacing = 10;
    for (int i = 0; i < 3; ++i) e.CreateObject("Line", inner)->SetSize({500, 30});
    GameObject* footer = e.CreateObject("Footer", outer);
    footer->SetSize({500, 50});
    e.Frame(kDt);
    // Three lines and two gaps give 3 * 30 + 2 * 10 = 110; the footer's 50 then makes the outer
    // height 160.
    EXPECT_FLOAT_EQ(inner->size.y, 110);
    EXPECT_FLOAT_EQ(outer->size.y, 160);
    EXPECT_EQ(inner->AnchoredPosition(), (Vec2{0, 25}));
    EXPECT_EQ(footer->AnchoredPosition(), (Vec2{0, -55}));
}
