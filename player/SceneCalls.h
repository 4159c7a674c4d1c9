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
// events of every component (in lists and records too) and the signals of its timelines.
// `caller` names where the call sits: "Canvas/Row (Button onClick/0)".
void ForEachCallTo(const Platform::Component& target, std::string_view operation,
                   const CallVisitor& visit);

// Warns, at `field` of the checked component, of every call of `operation` on `target` whose
// number lies outside `first`..`last` (`what` names them: "the chapters"): played, the call
// does nothing but write an error line.
void WarnOfCallsOutOfRange(Platform::CheckContext& context, std::string_view field,
                           const Platform::Component& target, std::string_view operation,
                           std::string_view what, int first, int last);

}  // namespace VEL
