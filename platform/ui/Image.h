#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"

namespace Platform {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or, without one, a plain rectangle) tinted by color and drawn in its object's
// rectangle. Filled images show the part fillAmount gives, along fillMethod.
class Image : public Component {
  public:
    SpritePtr sprite;
    Color color = Color::White();
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    bool raycastTarget = true;
    bool preserveAspect = false;

    // Kept within 0..1.
    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
    // Editor-time rule: fillAmount within 0..1.
    void OnValidate() { SetFillAmount(fillAmount); }
};

}  // namespace Platform
