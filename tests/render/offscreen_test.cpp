/*
 * Renders small scenes off screen on a 200 x 300 canvas and checks the colour or the amount of ink
 * at chosen points. A test builds objects with Node and Box, calls Frame and then reads the
 * picture back, in coordinates that start at the bottom-left corner with y up, over a white
 * background. Parameterised fixtures run one scene over a table of cases. Counters kept by the
 * renderer show whether text or images were prepared again when nothing called for it. The PNG
 * test goes through the file writer instead, where y runs down and the default background is
 * black.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "RenderFixture.h"
#include "platform/media/PageCurlBook.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/DrawList.h"
#include "platform/services/AppServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

using namespace Platform;
using namespace RenderTesting;

namespace {

// ---------------------------------------------------------------- shapes

struct ShapeCase {
    // Becomes the suffix of the generated test name, so it must be unique in its table and hold
    // only letters and digits.
    const char* name;
    Vec2 at, size;
    float rotation;
    Vec2 scale;
    Rect onScreen;  // the axis-aligned rectangle it must cover, and nothing beyond
};

// RenderTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ShapeTest : public RenderTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, CoversItsRectangleAndNothingElse) {
    const ShapeCase& c = GetParam();
    // The parent fills the canvas and is centred on it, so a case's position is an offset from
    // (100, 150).
    GameObject* parent = Node("Parent", {100, 150}, {200, 300});
    GameObject* box = Box("Box", c.at, c.size, kRed, parent);
    box->SetRotation(c.rotation);
    box->SetScale({c.scale.x, c.scale.y, 1});
    Frame();
    const Rect& r = c.onScreen;
    EXPECT_TRUE(Near(At(r.center.x, r.center.y), kRed)) << "centre";
    // Samples keep 3 pixels away from the edges, so blending or rounding on the border itself does
    // not decide the result.
    const float in = 3, out = 3;
    // The far edges are exclusive, hence the extra 1: Plain covers x from 40 to 100, so its last
    // column is 99 and the inner samples are at 43 and 96.
    const Vec2 inside[] = {{r.xMin() + in, r.center.y},
                           {r.xMax() - in - 1, r.center.y},
                           {r.center.x, r.yMin() + in},
                           {r.center.x, r.yMax() - in - 1}};
    // The same margin on the outside: for Plain the columns tested are 36 and 103. A shape drawn
    // too large or shifted by more than the margin paints one of these points.
    const Vec2 outside[] = {{r.xMin() - out - 1, r.center.y},
                            {r.xMax() + out, r.center.y},
                            {r.center.x, r.yMin() - out - 1},
                            {r.center.x, r.yMax() + out}};
    for (Vec2 p : inside)
        EXPECT_TRUE(Near(At(p.x, p.y), kRed)) << "inside at " << p.x << "," << p.y;
    for (Vec2 p : outside)
        EXPECT_TRUE(Near(At(p.x, p.y), kWhite)) << "outside at " << p.x << "," << p.y;
}

// Turned swaps its sides, so 100 x 20 covers 20 x 100. Scaled multiplies them, 30 * 2 by 20 * 3,
// which gives 60 x 60, while its offset stays 20, -20 because the scale is the box's own. Mirrored
// must cover the same square as it would unmirrored; a negative width must not make it vanish.
INSTANTIATE_TEST_SUITE_P(
    Render, ShapeTest,
    ::testing::Values(
        // Relative to the parent's centre (100, 150), y up.
        ShapeCase{"Plain", {-30, 40}, {60, 40}, 0, {1, 1}, {{70, 190}, {60, 40}}},
        ShapeCase{"Turned", {0, 0}, {100, 20}, 90, {1, 1}, {{100, 150}, {20, 100}}},
        ShapeCase{"Scaled", {20, -20}, {30, 20}, 0, {2, 3}, {{120, 130}, {60, 60}}},
        ShapeCase{"Mirrored", {0, 0}, {40, 40}, 0, {-1, 1}, {{100, 150}, {40, 40}}}),
    [](const auto& test) { return std::string(test.param.name); });

// A parent's scale and rotation must apply to the child's offset as well as to its size. The
// parent has no image, so its own position stays white.
TEST_F(RenderTest, ChildrenOfScaledAndTurnedParentsFollowThem) {
    GameObject* parent = Node("Parent", {100, 150}, {10, 10});
    parent->SetRotation(90);
    parent->SetScale({2, 2, 1});
    Box("Child", {20, 0}, {10, 10}, kBlue, parent);  // 40 px along the turned x axis: up
    Frame();
    // The offset 20 doubles to 40 and turns from the x axis to the y axis, giving (100, 150 + 40).
    // With the rotation left out the child would be at (140, 150), which is checked below to be
    // white.
    EXPECT_TRUE(Near(At(100, 190), kBlue));
    EXPECT_TRUE(Near(At(100, 150), kWhite));
    EXPECT_TRUE(Near(At(140, 150), kWhite));
}

// Covers the two ways a button stops being clickable, its own flag and a group above it, and
// checks that the tint stays on the button's own image.
TEST_F(RenderTest, AButtonThatCannotBeClickedTintsItsOwnImage) {
    // Returns the button component rather than the object, so a caller can change its flags or
    // colours in the same statement.
    auto button = [&](const char* name, Vec2 at, GameObject* parent = nullptr) {
        GameObject* o = Box(name, at, {40, 40}, kRed, parent);
        return o->AddComponent<Platform::Button>();
    };
    button("On", {30, 30});
    button("Off", {90, 30})->interactable = false;
    Platform::Button* parent = button("OffWithChild", {150, 30});
    parent->interactable = false;
    Box("Child", {0, 0}, {10, 10}, kBlue, &parent->gameObject());
    GameObject* group = Node("Group", {100, 150}, {200, 100});
    group->AddComponent<Platform::CanvasGroup>()->interactable = false;
    // This button's own flag is left alone, so the tint can only come from the group. Its centre
    // is at (100 - 60, 150).
    button("InGroup", {-60, 0}, group);
    Platform::Button* untinted = button("Untinted", {0, 0}, group);
    // The tint multiplies the image's colour, so white leaves the red as it is even though the
    // group blocks the button.
    untinted->disabledColor = Color::White();
    Frame();
    // The disabled colour is a half-transparent grey. Red becomes 0.784 * 0.5 + 0.5 = 0.892; green
    // and blue are 0 in the image and get 0.5 from the white background alone.
    const Color tinted{0.784f * 0.5f + 0.5f, 0.5f, 0.5f, 1};  // red times the grey, over white
    EXPECT_TRUE(Near(At(30, 30), kRed));
    EXPECT_TRUE(Near(At(90, 30), tinted));
    // The button spans x from 130 to 170 and its child from 145 to 155, so 140 shows the button
    // beside the child.
    EXPECT_TRUE(Near(At(140, 30), tinted));
    EXPECT_TRUE(Near(At(150, 30), kBlue)) << "children keep their colours";
    EXPECT_TRUE(Near(At(40, 150), tinted)) << "a group that cannot be clicked";
    EXPECT_TRUE(Near(At(100, 150), kRed)) << "a white tint";
}

// ---------------------------------------------------------------- order

TEST_F(RenderTest, LaterSiblingsChildrenAndKeptObjectsAreOnTop) {
    // Back covers (50, 100) to (150, 200) and Front covers (110, 160) to (170, 220). The sample at
    // (145, 195) lies in both, so it tells which one was drawn last.
    GameObject* back = Box("Back", {100, 150}, {100, 100}, kRed);
    Box("Child", {0, 0}, {40, 40}, kGreen, back);
    Box("Front", {140, 190}, {60, 60}, kBlue);  // over Back's top-right corner
    GameObject* kept = Box("Kept", {30, 30}, {20, 20}, kYellow);
    // Kept is made before Late and would lie under it by creation order; keeping it alive is what
    // puts it on top.
    e.KeepAlive(kept);
    Box("Late", {30, 30}, {40, 40}, kBlack);  // a later root of the scene, under kept objects
    Frame();
    EXPECT_TRUE(Near(At(100, 150), kGreen)) << "child over its parent";
    EXPECT_TRUE(Near(At(75, 125), kRed)) << "parent elsewhere";
    EXPECT_TRUE(Near(At(145, 195), kBlue)) << "later sibling over earlier";
    EXPECT_TRUE(Near(At(30, 30), kYellow)) << "kept-alive objects over the scene";
    // Late spans 10 to 50 and Kept 20 to 40, so this point belongs to Late alone and proves that
    // it was drawn at all.
    EXPECT_TRUE(Near(At(15, 15), kBlack));
}

// Two different switches: an inactive object is not drawn, while disabling an image hides that
// image alone and leaves the object's children visible.
TEST_F(RenderTest, InactiveObjectsAndDisabledImagesAreNotDrawn) {
    Box("Off", {50, 50}, {40, 40}, kRed)->SetActive(false);
    GameObject* parent = Box("Parent", {150, 50}, {40, 40}, kRed);
    parent->GetComponent<Image>()->SetEnabled(false);
    Box("Child", {0, 0}, {20, 20}, kBlue, parent);
    Frame();
    EXPECT_TRUE(Near(At(50, 50), kWhite));
    // Inside the parent's square, which starts at (130, 30), but outside the child's, which starts
    // at (140, 40).
    EXPECT_TRUE(Near(At(135, 35), kWhite));
    EXPECT_TRUE(Near(At(150, 50), kBlue));
}

// ---------------------------------------------------------------- alpha

struct AlphaCase {
    const char* name;
    float imageAlpha, groupAlpha, outerGroupAlpha;
    Color expected;  // red over white
};

// The box sits in two nested groups, so its final opacity is the product of three alphas.
class AlphaTest : public RenderTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(AlphaTest, GroupsAndTintsBlendOverWhatIsBelow) {
    const AlphaCase& c = GetParam();
    GameObject* outer = Node("Outer", {100, 150}, {200, 300});
    outer->AddComponent<CanvasGroup>()->alpha = c.outerGroupAlpha;
    GameObject* group = Node("Group", {0, 0}, {200, 300}, outer);
    group->AddComponent<CanvasGroup>()->alpha = c.groupAlpha;
    // The tint's alpha is the innermost factor. With opacity a over white, red stays 1 and the
    // other two channels become 1 - a.
    Box("Box", {0, 0}, {50, 50}, {1, 0, 0, c.imageAlpha}, group);
    Frame();
    EXPECT_TRUE(Near(At(100, 150), c.expected));
}

// GroupsMultiply has 0.5 * 0.5 = 0.25 opacity, so green and blue are 0.75; adding the alphas or
// taking the smaller one would give another colour. Invisible puts the 0 on the outer group to
// show that it reaches through the inner one.
INSTANTIATE_TEST_SUITE_P(
    Render, AlphaTest,
    ::testing::Values(AlphaCase{"Opaque", 1, 1, 1, {1, 0, 0, 1}},
                      AlphaCase{"HalfTint", 0.5f, 1, 1, {1, 0.5f, 0.5f, 1}},
                      AlphaCase{"HalfGroup", 1, 0.5f, 1, {1, 0.5f, 0.5f, 1}},
                      AlphaCase{"GroupsMultiply", 1, 0.5f, 0.5f, {1, 0.75f, 0.75f, 1}},
                      AlphaCase{"TintTimesGroup", 0.5f, 0.5f, 1, {1, 0.75f, 0.75f, 1}},
                      AlphaCase{"Invisible", 1, 1, 0, {1, 1, 1, 1}}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------- fills

struct FillCase {
    const char* name;
    FillMethod method;
    float amount;
    std::vector<Vec2> shown, hidden;  // offsets from the centre of a 100 x 100 image
};

// Each case lists points that must be painted and points that must stay white, so a fill that is
// too large fails as well as one that is too small.
class FillTest : public RenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, ShowsThePartItsAmountGives) {
    const FillCase& c = GetParam();
    Image* image = Box("Fill", {100, 150}, {100, 100}, kBlue)->GetComponent<Image>();
    // The method and the amount have an effect on a Filled image, so the type has to be set along
    // with them.
    image->imageType = ImageType::Filled;
    image->fillMethod = c.method;
    image->fillAmount = c.amount;
    Frame();
    for (Vec2 p : c.shown) EXPECT_TRUE(Near(At(100 + p.x, 150 + p.y), kBlue)) << p.x << "," << p.y;
    for (Vec2 p : c.hidden)
        EXPECT_TRUE(Near(At(100 + p.x, 150 + p.y), kWhite)) << p.x << "," << p.y;
}

// Horizontal fills from the left and Vertical from the bottom: a quarter of 100 reaches y = -25,
// so -28 is painted and -20 is not. Radial360 starts at the top and goes clockwise, so a quarter
// is the top-right square, a half adds the bottom-right and three quarters leave just the top-left
// white. An amount of 0 must paint nothing, even close to the edge where filling starts.
INSTANTIATE_TEST_SUITE_P(
    Render, FillTest,
    ::testing::Values(FillCase{"HorizontalHalf",
                               FillMethod::Horizontal,
                               0.5f,
                               {{-25, 0}, {-3, 40}},
                               {{25, 0}, {3, -40}}},
                      FillCase{"VerticalQuarter",
                               FillMethod::Vertical,
                               0.25f,
                               {{0, -40}, {30, -28}},
                               {{0, -20}, {0, 30}}},
                      FillCase{"RadialHalf",
                               FillMethod::Radial360,
                               0.5f,
                               {{25, 25}, {25, -25}},
                               {{-25, 25}, {-25, -25}}},
                      FillCase{"RadialQuarter",
                               FillMethod::Radial360,
                               0.25f,
                               {{25, 25}},
                               {{25, -25}, {-25, -25}, {-25, 25}}},
                      FillCase{"RadialThreeQuarters",
                               FillMethod::Radial360,
                               0.75f,
                               {{25, 25}, {25, -25}, {-25, -25}},
                               {{-25, 25}}},
                      FillCase{"Empty", FillMethod::Horizontal, 0, {}, {{0, 0}, {-45, 0}}}),
    [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------- scroll views

TEST_F(RenderTest, ScrollViewsClipTheirContent) {
    // The view shows (50, 100) to (150, 200). Its content is larger on all four sides, from (20,
    // 20) to (180, 280), so without clipping it would show at the points checked outside.
    GameObject* view = Node("View", {100, 150}, {100, 100});
    view->AddComponent<ScrollRect>();
    Box("Content", {0, 0}, {160, 260}, kBlue, view);  // not placed by the view: centred
    // A nested view cuts further; a sibling of the view after it is not clipped.
    GameObject* inner = Node("Inner", {40, 40}, {40, 40}, view);
    inner->AddComponent<ScrollRect>();
    Box("InnerContent", {0, 0}, {100, 100}, kRed, inner);
    // Placed below the view and drawn after it, so it would disappear if the clip were still set
    // once the view's children were done.
    Box("After", {100, 30}, {20, 20}, kGreen);
    Frame();
    EXPECT_TRUE(Near(At(100, 150), kBlue));
    EXPECT_TRUE(Near(At(100, 205), kWhite)) << "above the view";
    EXPECT_TRUE(Near(At(100, 95), kWhite)) << "below the view";
    EXPECT_TRUE(Near(At(45, 150), kWhite)) << "left of the view";
    EXPECT_TRUE(Near(At(145, 195), kRed)) << "inner content inside both views";
    // The red content reaches this point and the outer view includes it; the inner view's clip
    // alone keeps it blue.
    EXPECT_TRUE(Near(At(112, 162), kBlue)) << "inner content outside the inner view";
    // Here the inner view includes the point and the outer one does not, which shows that a nested
    // clip is intersected with its parent's rather than replacing it.
    EXPECT_TRUE(Near(At(155, 190), kWhite)) << "inner content outside the outer view";
    EXPECT_TRUE(Near(At(100, 30), kGreen)) << "after the view";
}

// ---------------------------------------------------------------- text

struct AlignCase {
    TextAnchor alignment;
    int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
};

// Finds the box around the drawn glyphs and compares it with the label's rectangle, so no exact
// glyph shapes are needed.
class TextAlignTest : public RenderTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, TextIsDrawnInsideItsRectWhereItsAlignmentSays) {
    // A 160 x 100 rectangle from (20, 100) to (180, 200).
    Text* text = Node("Label", {100, 150}, {160, 100})->AddComponent<Text>();
    text->text = "Hi";
    text->fontSize = 24;
    text->alignment = GetParam().alignment;
    Frame();
    // Ink is measured over the whole canvas as well as in the rectangle; equal counts mean that no
    // glyph pixel fell outside.
    const Ink all = InkAll();
    const Ink inside = InkIn(20, 100, 180, 200);
    // Stops here if hardly anything was drawn, since the bounds checked below mean nothing without
    // ink.
    ASSERT_GT(inside.count, 20);
    EXPECT_EQ(inside.count, all.count) << "ink outside the rectangle";
    const int col = GetParam().column, row = GetParam().row;
    // A centred text is judged by the middle of its ink. Glyphs do not fill their line evenly, so
    // the checks allow 6 pixels across and 8 up or down.
    const float cx = (inside.x0 + inside.x1) * 0.5f, cy = (inside.y0 + inside.y1) * 0.5f;
    switch (col) {
        case 0:
            EXPECT_LT(inside.x0, 30);
            break;
        case 1:
            EXPECT_NEAR(cx, 100, 6);
            break;
        default:
            EXPECT_GT(inside.x1, 170);
            break;
    }
    switch (row) {
        case 0:
            // y runs up, so upper text is recognised by its highest ink, near the rectangle's top
            // at 200; lower text is recognised by its lowest, near 100.
            EXPECT_GT(inside.y1, 185);
            break;
        case 1:
            EXPECT_NEAR(cy, 150, 8);
            break;
        default:
            EXPECT_LT(inside.y0, 115);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Render, TextAlignTest,
                         ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0},
                                           AlignCase{TextAnchor::MiddleCenter, 1, 1},
                                           AlignCase{TextAnchor::LowerRight, 2, 2},
                                           AlignCase{TextAnchor::UpperRight, 2, 0},
                                           AlignCase{TextAnchor::LowerLeft, 0, 2}));

// The two labels occupy separate halves of the canvas, split at y = 150, so the ink of each can be
// measured alone.
TEST_F(RenderTest, LongTextWrapsInsideItsWidthAndBreaksAtNewlines) {
    Text* wrapped = Node("Wrapped", {100, 200}, {120, 90})->AddComponent<Text>();
    wrapped->text = "one two three four";
    wrapped->fontSize = 20;
    Text* broken = Node("Broken", {100, 70}, {180, 90})->AddComponent<Text>();
    broken->text = "a\nb";
    broken->fontSize = 20;
    Frame();
    const Ink w = InkIn(0, 150, 200, 300), b = InkIn(0, 0, 200, 150);
    // The wrapped label is 120 wide and centred at x = 100, so its ink must stay between 40 and
    // 160.
    EXPECT_GE(w.x0, 40);
    EXPECT_LE(w.x1, 160);
    // At font size 20 one line of ink is lower than 30 pixels, so a larger span proves that the
    // words went onto several lines.
    EXPECT_GT(w.y1 - w.y0, 30) << "more than one line";
    EXPECT_GT(b.y1 - b.y0, 25) << "two lines";
}

TEST_F(RenderTest, TheReadersTextScaleGrowsTextThatStillStaysInItsRect) {
    // A short label with room to grow; then a long one in a tight rect from (10, 110) to
    // (190, 190).
    GameObject* labelObject = Node("Label", {100, 150}, {190, 200});
    Text* label = labelObject->AddComponent<Text>();
    label->text = "Hi";
    label->fontSize = 20;
    Frame();
    const Ink small = InkAll();
    // A setting of the app, not of the text: the label itself is unchanged, so the next frame has
    // to notice the new scale by itself.
    e.app().settings().textScale = 2;
    Frame();
    const Ink large = InkAll();
    // The bounds are looser than the ideal because glyph sizes are rounded: doubling the scale
    // should about double the height, and 1.5 times is asked for. Ink grows in both directions, so
    // it must more than double.
    EXPECT_GT(large.y1 - large.y0, (small.y1 - small.y0) * 3 / 2) << "taller";
    EXPECT_GT(large.count, small.count * 2) << "more ink";

    // The first label has to go, since InkAll below would count its ink too.
    labelObject->SetActive(false);
    Text* tight = Node("Tight", {100, 150}, {180, 80})->AddComponent<Text>();
    tight->text = "a caption that is long enough to wrap";
    tight->fontSize = 20;
    // The text asks for 20 * 3 = 60, too large for this sentence in a rectangle 80 high, so it
    // must be made smaller to fit.
    e.app().settings().textScale = 3;
    Frame();
    const Ink inside = InkIn(10, 110, 190, 190);
    EXPECT_GT(inside.count, 50);
    EXPECT_EQ(inside.count, InkAll().count) << "wrapped and shrunk to fit its rect";
    // Fitting may rasterise more than once, so the count is taken after the first frame. Later
    // frames must reuse the result instead of fitting the text again.
    const uint64_t shrunk = renderer.TextRasterizations();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(renderer.TextRasterizations(), shrunk) << "kept at the size it was shrunk to";

    // What an input field shows grows with the rest.
    tight->gameObject().SetActive(false);
    Node("Field", {100, 150}, {180, 80})->AddComponent<InputField>()->text = "typed";
    e.app().settings().textScale = 1.5f;
    // Checks the draw list directly, with no picture, because the font size can be read from the
    // command. The field is the one active object left, so its text is the single command.
    DrawList list;
    BuildDrawList(e, list);
    ASSERT_EQ(list.size(), 1u);
    // 48 is 1.5 times 32, the size the field has when none is set.
    EXPECT_EQ(list.Commands()[0].fontSize, 48);
}

// Counts rasterisations to show that glyphs are reused between frames. Ten unchanged frames and a
// new colour add none.
TEST_F(RenderTest, TextIsRasterisedOncePerChange) {
    Text* text = Node("Label", {100, 150}, {160, 100})->AddComponent<Text>();
    text->text = "Same";
    Frame();
    const uint64_t first = renderer.TextRasterizations();
    EXPECT_EQ(first, 1u);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(renderer.TextRasterizations(), first) << "nothing changed";
    text->color = {1, 0, 0, 1};  // a tint, not a change of the glyphs
    Frame();
    EXPECT_EQ(renderer.TextRasterizations(), first);
    text->text = "Other";
    Frame();
    // The second frame shows that the new text is kept as well: the count rises by one in total,
    // not by one for each frame.
    Frame();
    EXPECT_EQ(renderer.TextRasterizations(), first + 1);
}

TEST_F(RenderTest, InputFieldsAndDropDownsShowTheirText) {
    // The boxes are white on a white background, so whatever ink is found comes from their text.
    GameObject* field = Box("Field", {100, 220}, {180, 60}, kWhite);
    InputField* input = field->AddComponent<InputField>();
    GameObject* choice = Box("Choice", {100, 80}, {180, 60}, kWhite);
    Dropdown* dropdown = choice->AddComponent<Dropdown>();
    dropdown->options = {"Yes", "No"};
    Frame();
    // The field lies in the upper half of the canvas and the drop-down in the lower, so splitting
    // at y = 150 separates them.
    EXPECT_EQ(InkIn(0, 150, 200, 300).count, 0) << "an empty field shows nothing";
    EXPECT_GT(InkIn(0, 0, 200, 150).count, 20) << "the caption of the chosen option";
    input->SetText("typed");
    Frame();
    const Ink typed = InkIn(0, 150, 200, 300);
    EXPECT_GT(typed.count, 20);
    // The field's left edge is at x = 10. Centred text would start much further right than 40.
    EXPECT_LT(typed.x0, 40) << "from the left";
}

// ---------------------------------------------------------------- sprites

class SpriteTest : public RenderTest {
  protected:
    void SetUp() override {
        // The base fixture has to be set up before its helpers write a file or make a sprite.
        RenderTest::SetUp();
        // Seen as a picture: red top-left, green top-right, blue bottom-left, yellow
        // bottom-right.
        path = WritePng("quadrants.png", 8, 8, kRed, kGreen, kBlue, kYellow);
        sprite = MakeSprite(path, 8, 8);
    }
    // At the default size the picture spans (50, 100) to (150, 200), so the points 25 away from
    // its centre are the middles of the four quadrants.
    Image* Picture(Vec2 size = {100, 100}) {
        Image* image = Node("Picture", {100, 150}, size)->AddComponent<Image>();
        image->sprite = sprite;
        return image;
    }
    std::string path;
    std::shared_ptr<Sprite> sprite;
};

TEST_F(SpriteTest, SpritesAreDrawnTheRightWayUp) {
    Picture();
    Frame();
    EXPECT_TRUE(Near(At(75, 175), kRed));
    EXPECT_TRUE(Near(At(125, 175), kGreen));
    EXPECT_TRUE(Near(At(75, 125), kBlue));
    EXPECT_TRUE(Near(At(125, 125), kYellow));
    EXPECT_TRUE(Near(At(40, 150), kWhite));
    EXPECT_EQ(renderer.painter().SpriteLoads(), 1u);
    Frame();
    // The count must stay at 1 in the second frame: the decoded image is kept, not read from disk
    // again.
    EXPECT_EQ(renderer.painter().SpriteLoads(), 1u) << "decoded once";
}

TEST_F(SpriteTest, MirroringTintPartsAndAspect) {
    Image* image = Picture();
    image->gameObject().SetScale({-1, 1, 1});
    Frame();
    // The top-left now shows what was at the top-right, while top and bottom keep their places.
    EXPECT_TRUE(Near(At(75, 175), kGreen)) << "mirrored left to right";

    image->gameObject().SetScale({1, 1, 1});
    image->color = {1, 1, 1, 0.5f};
    Frame();
    EXPECT_TRUE(Near(At(75, 175), {1, 0.5f, 0.5f, 1})) << "tinted half transparent";

    // The bottom-right quarter of the sheet (image pixels, origin bottom-left).
    auto part = std::make_shared<Sprite>(*sprite);
    // A rectangle is given as centre and size: centre (6, 2) with size 4 x 4 covers x from 4 to 8
    // and y from 0 to 4, the yellow quarter.
    part->rect = {{6, 2}, {4, 4}};
    image->sprite = part;
    image->color = kWhite;
    Frame();
    EXPECT_TRUE(Near(At(75, 175), kYellow));
    EXPECT_TRUE(Near(At(125, 125), kYellow));

    // A 2:1 part kept in shape inside a square: a band across the middle.
    auto wide = std::make_shared<Sprite>(*sprite);
    // The whole lower half, 8 x 4 pixels. Fitted into 100 x 100 it becomes 100 x 50, a band from y
    // = 125 to 175, blue on the left and yellow on the right, with white above and below.
    wide->rect = {{4, 2}, {8, 4}};
    image->sprite = wide;
    image->preserveAspect = true;
    Frame();
    EXPECT_TRUE(Near(At(75, 150), kBlue));
    EXPECT_TRUE(Near(At(125, 150), kYellow));
    EXPECT_TRUE(Near(At(100, 190), kWhite));
    EXPECT_TRUE(Near(At(100, 110), kWhite));
}

TEST_F(SpriteTest, AnUnreadableImageIsDrawnAsItsRectangle) {
    // No file of this name is written here, so loading fails; the image then falls back to a plain
    // rectangle in its colour.
    auto missing = MakeSprite(TempPath("none.png"), 8, 8);
    Image* image = Picture();
    image->sprite = missing;
    image->color = kBlue;
    Frame();
    Frame();
    EXPECT_TRUE(Near(At(100, 150), kBlue));
    // A failed load is remembered like a good one, otherwise the second frame would try the file
    // again.
    EXPECT_EQ(renderer.painter().SpriteLoads(), 1u) << "tried once";
}

TEST_F(SpriteTest, ABookShowsItsCurrentPage) {
    const std::string bluePath = WritePng("blue.png", 4, 4, kBlue, kBlue, kBlue, kBlue);
    GameObject* o = Node("Book", {100, 150}, {100, 100});
    PageCurlBook* book = o->AddComponent<PageCurlBook>();
    book->pages = {sprite, MakeSprite(bluePath, 4, 4)};
    Frame();
    EXPECT_TRUE(Near(At(75, 175), kRed)) << "page 0 with no image of its own";
    book->FlipNext();
    Frame();
    EXPECT_TRUE(Near(At(75, 175), kBlue));
    // Once the object has an image, the page is drawn with that image's colour: blue at half
    // opacity over white is (0.5, 0.5, 1).
    Image* image = o->AddComponent<Image>();
    image->color = {1, 1, 1, 0.5f};
    Frame();
    EXPECT_TRUE(Near(At(75, 175), {0.5f, 0.5f, 1, 1})) << "through the book's own image";
}

// ---------------------------------------------------------------- particles

TEST_F(RenderTest, ParticlesShowABurstWhileEmitting) {
    GameObject* o = Node("Effect", {100, 150}, {0, 0});
    ParticleSystem* ps = o->AddComponent<ParticleSystem>();
    ps->duration = 0.5f;
    ps->color = kRed;
    // Rendered before Play, to show that adding the component does not start it.
    Frame();
    EXPECT_EQ(PaintedIn(0, 0, 200, 300), 0) << "not playing";
    ps->Play();
    // Moves time forward without drawing, so the picture is rendered in a separate step. At 0.2
    // seconds the run of 0.5 is still going.
    driver.RunFor(0.2);
    renderer.Render(e);
    EXPECT_GT(PaintedIn(20, 70, 180, 230), 50);
    // Now 0.7 seconds have passed since Play, beyond the duration, and no particle may linger.
    driver.RunFor(0.5);
    renderer.Render(e);
    EXPECT_EQ(PaintedIn(0, 0, 200, 300), 0) << "the run has ended";
}

// ---------------------------------------------------------------- files

TEST_F(RenderTest, FramesAreWrittenAsPng) {
    Box("Box", {50, 250}, {40, 40}, kRed);
    Frame();
    const std::string path = TempPath("frame.png");
    std::string error;
    // Error is passed on to the message, so a failure shows the writer's own reason.
    ASSERT_TRUE(App::RenderFrameToPng(e, path, &error)) << error;
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 200);
    EXPECT_EQ(s->h, 300);
    // Converts to a known format of 4 bytes per pixel, which the reader below relies on; the
    // loaded surface may have another layout.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    auto pixel = [&](int x, int y) {  // y down, as the file is stored
        Uint32 v;
        // Rows are pitch bytes apart, which can be more than width * 4.
        SDL_memcpy(&v, static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4, 4);
        OffscreenRenderer::Pixel p;
        SDL_GetRGBA(v, rgba->format, &p.r, &p.g, &p.b, &p.a);
        return p;
    };
    // The box is centred at y = 250 on the canvas, which is row 300 - 250 = 50 in the file.
    EXPECT_TRUE(Near(pixel(50, 50), kRed)) << "the top of the canvas is the top of the file";
    EXPECT_TRUE(Near(pixel(50, 250), kBlack)) << "the default background";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);

    // Missing folders are made; a folder that would have to replace a file cannot be.
    const std::string nested = path + ".d/sub/frame.png";
    // Clears what an earlier run may have left, so the folders really have to be created.
    std::filesystem::remove_all(path + ".d");
    EXPECT_TRUE(App::RenderFrameToPng(e, nested, &error)) << error;
    EXPECT_TRUE(std::filesystem::is_regular_file(nested));
    // Here the PNG written above would have to serve as a folder. The call must fail and name the
    // path in its message.
    const std::string throughFile = path + "/frame.png";
    EXPECT_FALSE(App::RenderFrameToPng(e, throughFile, &error));
    EXPECT_NE(error.find(throughFile), std::string::npos) << error;
    // A canvas without width has no picture to write, so this fails although the path worked
    // before.
    e.SetCanvas(CanvasSettings::Sized({0, 100}));
    EXPECT_FALSE(App::RenderFrameToPng(e, path, &error));
}

}  // namespace
