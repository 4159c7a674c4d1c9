#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"

namespace Platform {

enum class ImageType { Simple, Filled, Sliced, Tiled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or, without one, a plain rectangle) tinted by color and drawn in its object's
// rectangle. Filled images show the part fillAmount gives, along fillMethod. Sliced images
// keep the sprite's border corners at their size, stretch its edges along one axis and its
// centre in both; tiled images repeat edges and centre at their size instead. fillCenter
// false leaves a sliced or tiled image's centre out.
class Image : public Component {
  public:
    SpritePtr sprite;
    Color color = Color::White();
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    bool raycastTarget = true;
    bool preserveAspect = false;
    bool fillCenter = true;

    // Kept within 0..1.
    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
    // Editor-time rule: fillAmount within 0..1.
    void OnValidate() { SetFillAmount(fillAmount); }
};

}  // namespace Platform
