// Comic art and lettering: nine-slice and tiled sprites, filtering, styled text, outlines and
// shadows, probed pixel by pixel.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"

using namespace Platform;
using namespace RenderTesting;

namespace {

// One solid rectangle of a test picture, in pixels. Its y runs down from the top, whereas the
// probes on the canvas have y running up.
struct Fill {
    int x, y, w, h;  // as the picture is seen: top-left origin
    Color color;
};

// Paints the fills in list order, so later ones cover earlier ones; pixels that no fill reaches
// stay transparent. SDL_FillRect stores the colour without blending, so a fill's alpha lands in
// the file as given.
std::string WriteBoxes(const std::string& name, int w, int h, const std::vector<Fill>& fills) {
    const std::string path = TempPath(name);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (const Fill& f : fills) {
        SDL_Rect r{f.x, f.y, f.w, f.h};
        SDL_FillRect(s, &r,
                     SDL_MapRGBA(s->format, Level(f.color.r), Level(f.color.g), Level(f.color.b),
                                 Level(f.color.a)));
    }
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

// A 30 x 30 balloon: red 10 px corners, green edges, a blue centre split by a yellow right
// half (so tiles show where they repeat).
class NineSliceTest : public RenderTest {
  protected:
    // The base SetUp must run as well, since it sets the canvas, the scene and the white
    // background that the probes rely on.
    void SetUp() override {
        RenderTest::SetUp();
        // Green goes down first over the whole picture; what the corners and the two centre halves
        // leave uncovered becomes the edges.
        const std::string path = WriteBoxes("balloon.png", 30, 30,
                                            {{0, 0, 30, 30, kGreen},
                                             {0, 0, 10, 10, kRed},
                                             {20, 0, 10, 10, kRed},
                                             {0, 20, 10, 10, kRed},
                                             {20, 20, 10, 10, kRed},
                                             {10, 10, 5, 10, kBlue},
                                             {15, 10, 5, 10, kYellow}});
        sprite = MakeSprite(path, 30, 30);
        // Ten pixels on each side, matching the red corners painted above; the probes in these
        // tests count on that width.
        sprite->border = {10, 10, 10, 10};
    }
    // Centres the balloon on the 200 x 300 canvas, so a size of w x h covers 100 ± w/2 by 150 ±
    // h/2. The sprite is read at the time of the call, so a test that replaces it must do so
    // first.
    Image* Balloon(Vec2 size, ImageType type) {
        GameObject* o = Node("Balloon", {100, 150}, size);
        Image* image = o->AddComponent<Image>();
        image->sprite = sprite;
        image->imageType = type;
        return image;
    }
    std::shared_ptr<Sprite> sprite;
};

TEST_F(NineSliceTest, CornersKeepTheirSizeAtEverySize) {
    // The size is a placeholder; the loop sets the real one before each frame.
    Image* balloon = Balloon({1, 1}, ImageType::Sliced);
    for (Vec2 size : {Vec2{60, 60}, Vec2{180, 120}}) {
        SCOPED_TRACE(size.x);
        balloon->gameObject().SetSize(size);
        Frame();
        // For 60 x 60 the box runs from (70, 120) to (130, 180), so the corner probes fall at (74,
        // 124) and (125, 175), inside the 10 px corners.
        const float x0 = 100 - size.x / 2, y0 = 150 - size.y / 2;
        const float x1 = 100 + size.x / 2, y1 = 150 + size.y / 2;
        for (Vec2 corner : {Vec2{x0 + 4, y0 + 4}, Vec2{x1 - 5, y1 - 5}})
            EXPECT_TRUE(Near(At(corner.x, corner.y), kRed)) << corner.x << "," << corner.y;
        // Just past a corner is edge, whatever the size.
        EXPECT_TRUE(Near(At(x0 + 14, y0 + 4), kGreen));
        // Fifteen pixels below the top, so 5 px past the corner and on the left edge; the next
        // probe is on the right edge at mid-height.
        EXPECT_TRUE(Near(At(x0 + 4, y1 - 15), kGreen));
        EXPECT_TRUE(Near(At(x1 - 5, 150), kGreen));
        // The centre stretches: its left half is blue, its right half yellow.
        EXPECT_TRUE(Near(At(100 - size.x / 4 + 3, 150), kBlue));
        // At width 60 the centre spans 80 to 120 and the probes are at 88 and 112; at width 180 it
        // spans 20 to 180 and they are at 58 and 142. The colours meet at 100 in both.
        EXPECT_TRUE(Near(At(100 + size.x / 4 - 3, 150), kYellow));
    }
}

TEST_F(NineSliceTest, AHollowBalloonLeavesItsCentreOut) {
    // The box covers 50 to 150 by 100 to 200. Its middle must show the background, while the
    // corner at (55, 105) and the bottom edge at (100, 105) are still drawn.
    Balloon({100, 100}, ImageType::Sliced)->fillCenter = false;
    Frame();
    EXPECT_TRUE(Near(At(100, 150), kWhite));
    EXPECT_TRUE(Near(At(55, 105), kRed));
    EXPECT_TRUE(Near(At(100, 105), kGreen));
}

TEST_F(NineSliceTest, TiledRepeatsTheCentreAtItsSize) {
    Balloon({70, 70}, ImageType::Tiled);  // the centre, 50 px, holds five 10 px tiles
    Frame();
    // The box spans 65 to 135, and 10 px borders leave 75 to 125 for the tiles. Tile 0 is probed
    // at 77 (blue) and 82 (yellow), tile 4 at 117 and 122.
    const float left = 100 - 25;
    for (int tile = 0; tile < 5; ++tile) {
        EXPECT_TRUE(Near(At(left + 10 * tile + 2, 150), kBlue)) << tile;
        EXPECT_TRUE(Near(At(left + 10 * tile + 7, 150), kYellow)) << tile;
    }
    EXPECT_TRUE(Near(At(70, 120), kRed));
}

TEST_F(NineSliceTest, CornersShrinkInARectangleSmallerThanThem) {
    // Two 10 px borders do not fit in 10 px, so each corner has to shrink to 5. The box covers 95
    // to 105 by 145 to 155; the probe at x = 94 checks that nothing spills out of it.
    Balloon({10, 10}, ImageType::Sliced);
    Frame();
    EXPECT_TRUE(Near(At(96, 146), kRed));
    EXPECT_TRUE(Near(At(103, 153), kRed));
    EXPECT_TRUE(Near(At(94, 150), kWhite));
}

TEST_F(NineSliceTest, SlicesOfASheetComeFromTheirPart) {
    // The balloon is the right half of a 60 x 30 sheet whose left half is black.
    const std::string path = WriteBoxes("sheet.png", 60, 30,
                                        {{0, 0, 30, 30, kBlack},
                                         {30, 0, 30, 30, kGreen},
                                         {30, 0, 10, 30, kRed},
                                         {50, 0, 10, 30, kRed}});
    // Replaces the fixture's sprite, whose rect and border describe a different picture.
    sprite = MakeSprite(path, 60, 30);
    // The rect is given by centre and size: centre 45 and width 30 select columns 30 to 60.
    // Sampling from the whole sheet instead would bring in the black half.
    sprite->rect = {{45, 15}, {30, 30}};
    // The first and third values are the left and right borders; with the other two at zero the
    // sprite is cut into three columns only.
    sprite->border = {10, 0, 10, 0};
    // Covers x from 40 to 160, so the red columns must lie at 40 to 50 and 150 to 160, with the
    // stretched green between them.
    Balloon({120, 40}, ImageType::Sliced);
    Frame();
    EXPECT_TRUE(Near(At(42, 150), kRed));
    EXPECT_TRUE(Near(At(60, 150), kGreen));
    EXPECT_TRUE(Near(At(157, 150), kRed));
}

// ---------------------------------------------------------------- filtering

// A two-pixel sprite, red then blue, stretched to 100 x 20: smooth scaling blends the two
// across the middle; pixel art keeps the halves pure.
TEST_F(RenderTest, SpritesScaleSmoothlyUnlessPixelArtIsAskedFor) {
    const std::string path =
        WriteBoxes("pair.png", 2, 1, {{0, 0, 1, 1, kRed}, {1, 0, 1, 1, kBlue}});
    auto sprite = MakeSprite(path, 2, 1);
    GameObject* o = Node("Pair", {100, 150}, {100, 20});
    o->AddComponent<Image>()->sprite = sprite;
    // Draws a new frame on each call, so a changed filter takes effect. The two texel centres fall
    // at x = 75 and 125; at 90 linear filtering gives roughly 70% red and 30% blue, both above 40,
    // while point sampling gives pure red.
    auto blended = [&] {
        Frame();
        const auto p = At(90, 150);
        return p.r > 40 && p.b > 40;
    };
    EXPECT_TRUE(blended());
    sprite->filter = SpriteFilter::Point;
    EXPECT_FALSE(blended());
    EXPECT_TRUE(Near(At(90, 150), kRed));
    EXPECT_TRUE(Near(At(110, 150), kBlue));

    // The story's choice holds for sprites that make none.
    sprite->filter = SpriteFilter::Default;
    CanvasSettings canvas;
    // SetCanvas takes a whole new set of settings, so the size is given again to keep matching the
    // renderer.
    canvas.size = kCanvas;
    canvas.pixelArt = true;
    e.SetCanvas(canvas);
    EXPECT_FALSE(blended());
    // A filter named by the sprite itself wins over the story's pixel art setting.
    sprite->filter = SpriteFilter::Linear;
    EXPECT_TRUE(blended());
}

// ---------------------------------------------------------------- styled text

class LetteringTest : public RenderTest {
  protected:
    // The 190 x 90 box is centred on the given point. Labels at y = 225 and y = 75 cover 180 to
    // 270 and 30 to 120, so the upper and lower halves of the canvas can be measured separately.
    Text* Label(const char* name, Vec2 at, const std::string& text, int size = 32) {
        Text* t = Node(name, at, {190, 90})->AddComponent<Text>();
        t->text = text;
        t->fontSize = size;
        t->color = kBlack;
        return t;
    }
    // The pixels near a colour in a region.
    int CountNear(int x0, int y0, int x1, int y1, Color c) const {
        // Near allows 4 levels per channel, so most softened glyph edges drop out and mainly solid
        // strokes are counted.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Near(renderer.PixelAt(x, y), c) ? 1 : 0;
        return n;
    }
};

TEST_F(LetteringTest, BoldRunsAreWiderAndHeavierThanRegularOnes) {
    Label("Regular", {100, 225}, "MMMM");
    Label("Bold", {100, 75}, "<b>MMMM</b>");
    Frame();
    const Ink regular = InkIn(0, 150, 200, 300), bold = InkIn(0, 0, 200, 150);
    // Stops the test if nothing was drawn: the extents of an empty Ink are meaningless, and the
    // comparisons below could pass on them.
    ASSERT_GT(regular.count, 50);
    EXPECT_GT(bold.x1 - bold.x0, regular.x1 - regular.x0 + 4);
    EXPECT_GT(bold.count, regular.count * 5 / 4);
}

TEST_F(LetteringTest, ItalicRunsLean) {
    Label("Regular", {100, 225}, "llll", 48);
    Label("Italic", {100, 75}, "<i>llll</i>", 48);
    Frame();
    const Ink regular = InkIn(0, 150, 200, 300), italic = InkIn(0, 0, 200, 150);
    ASSERT_GT(italic.count, 20);
    // The leftmost ink of the top rows against that of the bottom rows.
    auto lean = [&](const Ink& ink) {
        // y grows upwards, so the top five rows end at y1 and the bottom five start at y0. The
        // difference of their leftmost ink is positive when the letters lean right.
        const Ink top = InkIn(0, ink.y1 - 4, 200, ink.y1 + 1);
        const Ink bottom = InkIn(0, ink.y0, 200, ink.y0 + 5);
        return top.x0 - bottom.x0;
    };
    // Upright strokes may differ by one pixel of rounding; the slanted ones must shift by at least
    // 4.
    EXPECT_LE(std::abs(lean(regular)), 1);
    EXPECT_GE(lean(italic), 4);
}

TEST_F(LetteringTest, ColourAndSizeTagsStyleTheirRuns) {
    Label("Mixed", {100, 225}, "ab<color=#FF0000>RED</color>cd");
    Label("Sized", {100, 75}, "a<size=64>B</size>");
    Frame();
    EXPECT_GT(CountNear(0, 150, 200, 300, kRed), 20);
    EXPECT_GT(CountNear(0, 150, 200, 300, kBlack), 20) << "the rest keeps the text's colour";
    const Ink sized = InkIn(0, 0, 200, 150);
    // More rows than the label's own size of 32 could give, so the height must come from the size
    // tag.
    EXPECT_GT(sized.y1 - sized.y0, 40);
}

TEST_F(LetteringTest, WithoutRichTextTagsAreShownAsWritten) {
    Label("Tags", {100, 225}, "<b>x</b>")->richText = false;
    Label("Plain", {100, 75}, "<b>x</b>");
    Frame();
    const Ink tags = InkIn(0, 150, 200, 300), plain = InkIn(0, 0, 200, 150);
    // Shown as written, the string is eight characters wide instead of one; a factor of 3 leaves
    // room for narrow glyphs.
    EXPECT_GT(tags.x1 - tags.x0, 3 * (plain.x1 - plain.x0));
}

TEST_F(LetteringTest, WordsWrapWholeAcrossStylesAndOverlongWordsBreak) {
    // Style changes fall inside "two" and "four", so a word reaches the layout in pieces with no
    // space between them.
    Text* styled = Label("Styled", {100, 225}, "one <b>tw</b>o three <i>fo</i>ur", 20);
    // 120 px around x = 100 is 40 to 160; the limits of 38 and 162 below allow glyphs to overhang
    // by 2 px.
    styled->gameObject().SetSize({120, 100});
    // There is no space to wrap at, so the line can only stay within the box if the word itself is
    // broken.
    Text* overlong = Label("Overlong", {100, 75}, "Mmmmmmmmmmmmmmmmmmmmmmmm", 20);
    overlong->gameObject().SetSize({120, 100});
    Frame();
    const Ink a = InkIn(0, 150, 200, 300), b = InkIn(0, 0, 200, 150);
    EXPECT_GE(a.x0, 38);
    EXPECT_LE(a.x1, 162);
    EXPECT_GT(a.y1 - a.y0, 30) << "more than one line";
    EXPECT_GE(b.x0, 38);
    EXPECT_LE(b.x1, 162);
    EXPECT_GT(b.y1 - b.y0, 30) << "broken where the line is full";
}

TEST_F(LetteringTest, LineSpacingSpreadsTheLines) {
    Label("Tight", {50, 150}, "A\nA", 20);
    Label("Loose", {150, 150}, "A\nA", 20)->lineSpacing = 2;
    // Narrows both boxes to 5 to 95 and 105 to 195, so each label keeps to its own half of the
    // canvas, and makes them tall enough for the spread lines.
    for (Text* t :
         {e.FindByPath("Tight")->GetComponent<Text>(), e.FindByPath("Loose")->GetComponent<Text>()})
        t->gameObject().SetSize({90, 200});
    Frame();
    const Ink tight = InkIn(0, 0, 100, 300), loose = InkIn(100, 0, 200, 300);
    EXPECT_GT(loose.y1 - loose.y0, tight.y1 - tight.y0 + 15);
}

TEST_F(LetteringTest, AnOutlinePutsItsColourAroundTheGlyphs) {
    Text* plain = Label("Plain", {100, 225}, "HI", 48);
    Text* outlined = Label("Outlined", {100, 75}, "HI", 48);
    // White glyphs leave no ink on the white background, so whatever InkIn finds in the lower half
    // comes from the outline.
    plain->color = outlined->color = kWhite;
    Outline* outline = outlined->gameObject().AddComponent<Outline>();
    outline->effectColor = kBlack;
    outline->effectDistance = {2, 2};
    Frame();
    EXPECT_EQ(InkIn(0, 150, 200, 300).count, 0) << "white on white";
    const Ink ink = InkIn(0, 0, 200, 150);
    EXPECT_GT(ink.count, 40) << "black around the white glyphs";
    // Inside the stroke of the H the glyph's own colour stays on top.
    EXPECT_GT(CountNear(ink.x0, ink.y0, ink.x1 + 1, ink.y1 + 1, kWhite), 0);
}

TEST_F(LetteringTest, AShadowCopiesAGraphicMovedByItsDistance) {
    GameObject* box = Box("Card", {100, 150}, {40, 40}, kRed);
    Shadow* shadow = box->AddComponent<Shadow>();
    shadow->effectColor = kBlue;
    // With y up, a negative y moves the copy down. The card covers 80 to 120 by 130 to 170 and its
    // shadow 90 to 130 by 120 to 160, so (125, 135) is on the shadow alone and (75, 165) is on
    // neither.
    shadow->effectDistance = {10, -10};
    Frame();
    EXPECT_TRUE(Near(At(100, 150), kRed));
    EXPECT_TRUE(Near(At(125, 135), kBlue)) << "right and below";
    EXPECT_TRUE(Near(At(75, 165), kWhite));
    // Its colour's alpha fades it with the graphic's.
    shadow->effectColor = {0, 0, 1, 0.5f};
    // The two alphas multiply: 0.5 x 0.5 = 0.25, which leaves 75% of the white's red, about 191.
    box->GetComponent<Image>()->color = {1, 0, 0, 0.5f};
    Frame();
    const auto p = At(125, 135);
    EXPECT_NEAR(p.r, 255 * 0.75, 6);  // a quarter of blue over white
}

TEST_F(LetteringTest, StyledTextIsRasterisedOnlyWhenItChanges) {
    Text* t = Label("Caption", {100, 150}, "<b>Boom!</b> <i><color=#FF0000>crash</color></i>");
    // Both effects draw further copies of the text, which would raise the count if each copy were
    // rasterised separately.
    t->gameObject().AddComponent<Outline>();
    t->gameObject().AddComponent<Shadow>();
    Frame();
    const uint64_t first = renderer.TextRasterizations();
    EXPECT_EQ(first, 1u) << "the outline and shadow copies share the text's rasterisation";
    // Unchanged frames must reuse the first result, so the counter may not move.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(renderer.TextRasterizations(), first);
    // A single added character has to cause exactly one more rasterisation, again shared by the
    // effects.
    t->text += "!";
    Frame();
    EXPECT_EQ(renderer.TextRasterizations(), first + 1);
}

}  // namespace
