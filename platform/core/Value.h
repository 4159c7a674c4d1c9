#pragma once

#include <memory>
#include <string>
#include <variant>

#include "platform/core/Ref.h"

namespace Platform {

class GameObject;
class Component;

// The argument kinds a named operation may take: none, or one bool, int, float, string,
// scene object, component or data asset.
enum class ArgKind { None, Bool, Int, Float, String, Object, Component, Asset };

const char* ArgKindName(ArgKind kind);

// One argument value of an operation call (a scene event, a marker, a signal, a script).
using Value =
    std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>, Ref<Object>>;

// Resources named by story files; loaded once and shared.
class Sprite;
class AudioClip;
class Template;
class Font;
class AnimatorController;
class TimelineAsset;

using SpritePtr = std::shared_ptr<const Sprite>;
using AudioClipPtr = std::shared_ptr<const AudioClip>;
using TemplatePtr = std::shared_ptr<const Template>;
using FontPtr = std::shared_ptr<const Font>;
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;
using TimelineAssetPtr = std::shared_ptr<const TimelineAsset>;

}  // namespace Platform

namespace Platform {

// A set of physics layers (0..31); story files give it as a list of layer numbers.
struct LayerMask {
    uint32_t bits = 0xFFFFFFFFu;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
};

}  // namespace Platform
