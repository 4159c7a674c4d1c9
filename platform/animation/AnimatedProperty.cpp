/*
 * Turns curves into changes on an object: ApplyCurves evaluates each curve at one time and hands
 * the result to ApplyCurveValue, which writes the matching property. Curves are applied in list
 * order, so of two that drive the same property the later one wins.
 */
#include "platform/animation/AnimatedProperty.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Platform {

void ApplyCurveValue(GameObject& object, CurveProperty property, float value) {
    switch (property) {
        case CurveProperty::X: {
            Vec3 p = object.localPosition;
            p.x = value;
            object.SetLocalPosition(p);
            break;
        }
        case CurveProperty::Y: {
            Vec3 p = object.localPosition;
            p.y = value;
            object.SetLocalPosition(p);
            break;
        }
        case CurveProperty::Scale:
            // One value drives both x and y, while the object's own z scale is kept.
            object.SetScale({value, value, object.scale.z});
            break;
        case CurveProperty::Rotation:
            object.SetRotation(value);
            break;
        case CurveProperty::Alpha:
            // Only the first component found is changed; an object with none of the three is left
            // alone.
            if (auto* group = object.GetComponent<CanvasGroup>())
                group->alpha = value;
            else if (auto* image = object.GetComponent<Image>())
                image->color.a = value;
            else if (auto* text = object.GetComponent<Text>())
                text->color.a = value;
            break;
    }
}

void ApplyCurves(GameObject& object, const std::vector<Curve>& curves, float t) {
    // A curve without keys is skipped, so its property keeps its present value.
    for (const Curve& curve : curves)
        if (!curve.keys.empty()) ApplyCurveValue(object, curve.property, curve.Evaluate(t));
}

}  // namespace Platform
