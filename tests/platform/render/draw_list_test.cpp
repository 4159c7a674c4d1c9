#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"

using namespace Platform;

// A shadow that does not take the graphic's alpha shows in its own colour under the groups'
// alpha, even beneath a graphic that is itself see-through; one that takes it fades with it.
TEST(DrawListTest, AShadowTakesTheGraphicsAlphaOnlyWhenAsked) {
    struct Case {
        float graphicAlpha;
        bool useGraphicAlpha;
        float shadowAlpha;
    };
    for (const Case& c : {Case{0, false, 0.4f}, Case{0, true, 0}, Case{0.5f, false, 0.4f},
                          Case{0.5f, true, 0.2f}}) {
        SCOPED_TRACE(::testing::Message() << c.graphicAlpha << " " << c.useGraphicAlpha);
        Engine e;
        e.NewScene("Test");
        GameObject* box = e.CreateObject("Box");
        box->SetSize({100, 100});
        box->AddComponent<CanvasGroup>()->alpha = 0.5f;
        box->AddComponent<Image>()->color = {1, 0, 0, c.graphicAlpha};
        Shadow* shadow = box->AddComponent<Shadow>();
        shadow->effectColor = {0, 0, 0, 0.8f};
        shadow->useGraphicAlpha = c.useGraphicAlpha;
        e.Frame(1.0 / 60);
        DrawList list;
        BuildDrawList(e, list);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_FLOAT_EQ(list[0].color.a, c.shadowAlpha);
        EXPECT_FLOAT_EQ(list[1].color.a, c.graphicAlpha * 0.5f);
    }
}
