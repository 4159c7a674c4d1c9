// Load-time checks: finding the scene-data calls that name a component.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Platform {
class CheckContext;
class Component;
struct PersistentCall;
}  // namespace Platform

namespace VEL {

using CallVisitor =
    std::function<void(const Platform::PersistentCall& call, const std::string& caller)>;

// Visits every call of `operation` on `target` set in the scene data of target's scene: the
// events of every component (in lists and records too), the signals of its timelines and the
// markers of its animators.
// `caller` names where the call sits: "Canvas/Row (Button onClick/0)".
// The calls of a scene are found once for all the checks of a build (`context` keeps them).
void ForEachCallTo(Platform::CheckContext& context, const Platform::Component& target,
                   std::string_view operation, const CallVisitor& visit);

}  // namespace VEL
