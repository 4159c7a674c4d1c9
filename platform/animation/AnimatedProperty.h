#pragma once

#include "platform/animation/AnimatorController.h"

namespace Platform {

class GameObject;

// Writes the value of a curve to the property it drives on an object: x and y of the local
// position, scale (x and y), rotation about z in degrees, or alpha (the object's CanvasGroup
// if it has one, else its Image's colour, else its Text's colour). Shared by animator states
// and timeline animation tracks.
void ApplyCurveValue(GameObject& object, CurveProperty property, float value);

// Evaluates every curve at time t and applies it to the object.
void ApplyCurves(GameObject& object, const std::vector<Curve>& curves, float t);

}  // namespace Platform
