/*
 * Renders the state of one game object as a single line of space-separated key=value pairs,
 * starting with the path it was asked about. InspectText reads the object's own fields first and
 * then probes it for one component type after another, adding keys for those it finds. The pairs
 * gather in a Line, which owns the growing string and gives it up at the end. Nothing in the
 * object is changed.
 */
#include "app/Inspect.h"

#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/core/EnumNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/media/AudioSource.h"
#include "platform/media/PageCurlBook.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/Resources.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace App {

using namespace Platform;

namespace {

// The path goes in first with no space before it, and Key puts a space before its pair, so no
// trailing separator needs trimming. Key writes values as they are; text that may hold spaces or
// line breaks belongs in Quoted.
class Line {
  public:
    explicit Line(std::string_view path) : out_(path) {}

    void Key(const char* key, std::string_view value) {
        out_ += ' ';
        out_ += key;
        out_ += '=';
        out_ += value;
    }
    void Number(const char* key, double v) { Key(key, Format3(v)); }
    void Bool(const char* key, bool v) { Key(key, v ? "true" : "false"); }
    void Int(const char* key, long long v) { Key(key, std::to_string(v)); }
    void Tuple(const char* key, std::initializer_list<double> values) {
        std::string t = "(";
        for (double v : values) {
            // A size above 1 means that something already follows the opening parenthesis, so the
            // comma comes before the second value onwards: 1 and 2 give (1.000,2.000).
            if (t.size() > 1) t += ',';
            t += Format3(v);
        }
        Key(key, t + ")");
    }
    // Writes the text as a JSON string, so quotes and line breaks are escaped and the result stays
    // on one line. Non-ASCII characters are kept as they are, and invalid UTF-8 is replaced, where
    // the default error handler would throw.
    void Quoted(const char* key, const std::string& text) {
        Key(key,
            nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    // Moves the string out, so this must be the last call on a Line.
    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
};

const char* BodyTypeName(RigidbodyType2D type) {
    static constexpr const char* kNames[] = {"Dynamic", "Kinematic", "Static"};
    return Platform::EnumName(type, kNames, "Dynamic");
}

// A mode other than Continuous reads as Discrete.
const char* DetectionName(CollisionDetectionMode2D mode) {
    return mode == CollisionDetectionMode2D::Continuous ? "Continuous" : "Discrete";
}

}  // namespace

std::string InspectText(std::string_view path, const GameObject* object) {
    if (!object) return std::string(path) + " missing";
    Line line(path);
    const GameObject& o = *object;
    const Vec3 world = o.WorldPosition();
    line.Bool("active", o.ActiveInHierarchy());
    line.Bool("self", o.ActiveSelf());
    line.Tuple("pos", {world.x, world.y});
    line.Tuple("local", {o.localPosition.x, o.localPosition.y, o.localPosition.z});
    line.Tuple("scale", {o.scale.x, o.scale.y, o.scale.z});
    line.Number("rot", o.rotation);
    line.Int("sibling", o.SiblingIndex());
    line.Int("children", static_cast<long long>(o.ChildCount()));

    if (auto* c = o.GetComponent<Button>()) line.Bool("interactable", c->interactable);
    // Text and InputField share the key "text". The else keeps it from appearing twice: when an
    // object has both, the Text wins.
    if (auto* c = o.GetComponent<Text>())
        line.Quoted("text", c->text);
    else if (auto* f = o.GetComponent<InputField>())
        line.Quoted("text", f->text);
    if (auto* c = o.GetComponent<Image>()) {
        line.Key("sprite", c->sprite ? c->sprite->fileName : "none");
        line.Number("fill", c->fillAmount);
        line.Tuple("color", {c->color.r, c->color.g, c->color.b, c->color.a});
    }
    if (auto* c = o.GetComponent<CanvasGroup>()) {
        line.Number("alpha", c->alpha);
        line.Bool("groupInteractable", c->interactable);
        line.Bool("blocks", c->blocksRaycasts);
    }
    if (auto* c = o.GetComponent<Animator>()) {
        const std::string& state = c->CurrentStateName();
        // An empty state name is written as none, so that the key still has a value for a reader
        // who splits the line at spaces.
        line.Key("state", state.empty() ? "none" : state);
        line.Number("speed", c->speed);
        line.Key("animator", c->enabled() ? "on" : "off");
    }
    if (auto* c = o.GetComponent<Timeline>()) {
        line.Number("time", c->time());
        line.Bool("playing", c->IsPlaying());
    }
    if (auto* c = o.GetComponent<AudioSource>()) {
        line.Key("clip", c->clip ? c->clip->name : "none");
        line.Number("volume", c->volume);
        line.Bool("loop", c->loop);
        line.Key("audio", c->isPlaying() ? "playing" : "stopped");
    }
    if (auto* c = o.GetComponent<ParticleSystem>()) line.Bool("emitting", c->isEmitting());
    // Two settings go under one key, as in body=Dynamic/Continuous.
    if (auto* c = o.GetComponent<Rigidbody2D>())
        line.Key("body", std::string(BodyTypeName(c->bodyType)) + "/" +
                             DetectionName(c->collisionDetection));
    if (auto* c = o.GetComponent<ScrollRect>())
        line.Number("scroll", c->verticalNormalizedPosition);
    if (auto* c = o.GetComponent<LayoutElement>()) line.Number("height", c->preferredHeight);
    if (auto* c = o.GetComponent<Dropdown>()) line.Int("value", c->value);
    if (auto* c = o.GetComponent<PageCurlBook>()) line.Int("page", c->currentPage);
    return line.Take();
}

}  // namespace App
