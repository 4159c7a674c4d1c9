// The renderer holds image files to the decoding limits and its decoded sprites to a budget.
#include <fstream>
#include <string>

#include "RenderFixture.h"

using namespace RenderTesting;
using namespace Platform;

namespace {

class ImageLimitsTest : public RenderTest {
  protected:
    Image* Picture(const std::shared_ptr<Sprite>& sprite, Vec2 at) {
        Image* image = Node("Picture", at, {50, 50})->AddComponent<Image>();
        image->sprite = sprite;
        return image;
    }
};

// A 69-byte file whose header asks for 30000 x 30000 pixels (3.4 GB decoded) is not decoded:
// it is drawn as its plain rectangle, tried once.
TEST_F(ImageLimitsTest, AnImageTooLargeToDecodeIsDrawnAsItsRectangle) {
    const std::string real = WritePng("small.png", 2, 2, kRed, kRed, kRed, kRed);
    std::ifstream in(real, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < 4; ++i) {  // width and height big-endian at bytes 16 and 20
        bytes[16 + i] = bytes[20 + i] = static_cast<char>((30000u >> (24 - 8 * i)) & 0xFF);
    }
    const std::string huge = TempPath("huge.png");
    std::ofstream(huge, std::ios::binary) << bytes;

    Image* image = Picture(MakeSprite(huge, 30000, 30000), {100, 150});
    image->color = kBlue;
    Frame();
    Frame();
    EXPECT_TRUE(Near(At(100, 150), kBlue));
    EXPECT_EQ(renderer.painter().SpriteLoads(), 1u) << "tried once";
    EXPECT_EQ(renderer.painter().SpriteBytes(), 0u);
}

// Sprites not drawn in the current frame are let go when a new one would pass the budget,
// and decoded again when they are shown again.
TEST_F(ImageLimitsTest, DecodedSpritesStayWithinTheBudget) {
    const auto red = MakeSprite(WritePng("red.png", 8, 8, kRed, kRed, kRed, kRed), 8, 8);
    const auto blue = MakeSprite(WritePng("blue.png", 8, 8, kBlue, kBlue, kBlue, kBlue), 8, 8);
    renderer.painter().SetSpriteBudget(8 * 8 * 4);  // one sprite at a time
    Image* image = Picture(red, {100, 150});
    Frame();
    EXPECT_TRUE(Near(At(100, 150), kRed));
    image->sprite = blue;
    Frame();
    EXPECT_TRUE(Near(At(100, 150), kBlue));
    EXPECT_EQ(renderer.painter().SpriteBytes(), 8u * 8 * 4);
    image->sprite = red;
    Frame();
    EXPECT_TRUE(Near(At(100, 150), kRed));
    EXPECT_EQ(renderer.painter().SpriteLoads(), 3u) << "red decoded again";

    // Two shown at once where only one fits: the second waits, undrawn, and nothing grows.
    Image* other = Picture(blue, {50, 50});
    other->color = kWhite;
    Frame();
    EXPECT_TRUE(Near(At(100, 150), kRed));
    EXPECT_EQ(renderer.painter().SpriteBytes(), 8u * 8 * 4);
}

}  // namespace
