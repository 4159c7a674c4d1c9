// Reads a running engine for the explorer: a hash of the state that matters, and what a
// reader can do now. Everything comes from the engine's own objects: the event system's hit
// test finds what a tap or a press would reach, the registry's fields give each component's
// settings and the objects it refers to.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "app/ExploreModel.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider2D.h"
#include "platform/services/Progress.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace App {

using namespace Platform;

namespace {

// What a `type` action enters into a text field.
constexpr const char* kTypedText = "Reader";
// How long a drag lasts, and how far from the screen's edge a drag to the edge ends.
constexpr double kDragSeconds = 0.5;
constexpr float kEdgeMargin = 40;
// The smallest width and height, in canvas pixels, of anything a finger can touch.
constexpr float kSmallest = 8;

class Hasher {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
    }
    void Str(std::string_view s) {
        Pod(s.size());
        Bytes(s.data(), s.size());
    }
    template <class T>
    void Pod(const T& v) {
        Bytes(&v, sizeof v);
    }
    uint64_t Value() const { return h_; }

  private:
    uint64_t h_ = 1469598103934665603ull;
};

std::string Number(float v) {
    return std::to_string(static_cast<long>(std::lround(v)));
}

// The nearest enabled component of type H on the object or above it: where the event
// system sends a tap (H = click handler) or a drag (H = drag handler) that hit `object`.
template <class H>
Component* NearestHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->Parent())
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            Component* c = o->ComponentAt(i);
            if (c->IsActiveAndEnabled() && !c->IsPendingDestroy() && dynamic_cast<H*>(c)) return c;
        }
    return nullptr;
}

// A finger only touches the screen: what lies off it (a bar slid away) cannot be tapped.
bool OnScreen(Vec2 p, Vec2 canvas) {
    return p.x >= 0 && p.y >= 0 && p.x <= canvas.x && p.y <= canvas.y;
}

// The nearest point a finger can reach, a margin inside the screen's edge.
Vec2 OntoScreen(Vec2 p, Vec2 canvas) {
    return {std::clamp(p.x, kEdgeMargin, canvas.x - kEdgeMargin),
            std::clamp(p.y, kEdgeMargin, canvas.y - kEdgeMargin)};
}

// A piece shrunk to nothing (a popup scaled away) cannot be touched.
bool FingerSized(const Rect& r) {
    return std::fabs(r.size.x) >= kSmallest && std::fabs(r.size.y) >= kSmallest;
}

std::string SceneOf(const GameObject& o) {
    const Scene* s = o.OwnerScene();
    return s ? s->name : std::string();
}

// A path that the engine's FindByPath resolves to this object: names, or the sibling index
// where a name is shared.
std::string ScriptPath(const GameObject& o) {
    std::string segment = o.Name();
    const GameObject* parent = o.Parent();
    int same = 0;
    if (parent) {
        for (size_t i = 0; i < parent->ChildCount(); ++i)
            same += parent->Child(i)->Name() == o.Name() ? 1 : 0;
    } else if (o.OwnerScene()) {
        for (const auto& r : o.OwnerScene()->roots) same += r->Name() == o.Name() ? 1 : 0;
    }
    if (same > 1 || segment.empty() || segment.find('/') != std::string::npos ||
        segment.find_first_of(" \t#\"") != std::string::npos)
        segment = "#" + std::to_string(o.SiblingIndex());
    return parent ? ScriptPath(*parent) + "/" + segment : segment;
}

void HashFields(Hasher& h, Hasher& settings, const Component& c) {
    const TypeInfo* type = c.Type();
    if (!type || !type->self) return;
    void* self = type->self(const_cast<Component*>(&c));
    if (!self) return;
    for (const FieldInfo& f : type->fields) {
        const void* p = f.address(self);
        switch (f.type->kind) {
            case ValueKind::Bool:
                h.Pod(*static_cast<const bool*>(p));
                break;
            case ValueKind::Int:
                h.Pod(*static_cast<const int*>(p));
                settings.Pod(*static_cast<const int*>(p));
                break;
            case ValueKind::Enum:
                h.Pod(f.type->enumGet(p));
                settings.Pod(f.type->enumGet(p));
                break;
            case ValueKind::String:
                h.Str(*static_cast<const std::string*>(p));
                break;
            default:
                break;  // positions, colours and amounts move with animations
        }
    }
}

// The values the story's variables hold (data assets whose value a reader's progress keeps):
// a branch taken earlier may decide what a later moment does.
uint64_t VariablesHash(const Engine& engine) {
    Hasher h;
    for (const auto& asset : engine.assets()) {
        const Value v = asset->SavedValue();
        if (std::holds_alternative<std::monostate>(v)) continue;
        h.Str(asset->assetPath);
        h.Pod(v.index());
        if (const bool* b = std::get_if<bool>(&v)) h.Pod(*b);
        if (const int* i = std::get_if<int>(&v)) h.Pod(*i);
        if (const float* f = std::get_if<float>(&v)) h.Pod(*f);
        if (const std::string* s = std::get_if<std::string>(&v)) h.Str(*s);
        // What a reference names, as every run of the story names it alike.
        if (const auto* r = std::get_if<Ref<GameObject>>(&v); r && r->Get())
            h.Str(ElementKey(*r->Get()));
        if (const auto* r = std::get_if<Ref<Object>>(&v); r && r->Get())
            if (const auto* a = dynamic_cast<const DataAsset*>(r->Get())) h.Str(a->assetPath);
    }
    return h.Value();
}

void AddRef(const TypeDesc& desc, const void* p, std::vector<GameObject*>& out) {
    if (desc.kind == ValueKind::List && desc.element && desc.listSize) {
        const size_t n = desc.listSize(p);
        for (size_t i = 0; i < n; ++i)
            AddRef(*desc.element, desc.listAt(const_cast<void*>(p), i), out);
        return;
    }
    if ((desc.kind != ValueKind::ObjectRef && desc.kind != ValueKind::ComponentRef) || !desc.refGet)
        return;
    Object* o = desc.refGet(p);
    if (auto* go = dynamic_cast<GameObject*>(o)) out.push_back(go);
    if (auto* comp = dynamic_cast<Component*>(o)) out.push_back(&comp->gameObject());
}

// The objects a component's registered fields refer to.
std::vector<GameObject*> Referenced(const Component& c) {
    std::vector<GameObject*> out;
    const TypeInfo* type = c.Type();
    if (!type || !type->self) return out;
    void* self = type->self(const_cast<Component*>(&c));
    if (!self) return out;
    for (const FieldInfo& f : type->fields) AddRef(*f.type, f.address(self), out);
    return out;
}

// What a component is to the probe; the same for every component of a registered type, so
// it is worked out once per class.
enum Role : uint8_t {
    kTimeline = 1,
    kClick = 2,
    kDrag = 4,
    kField = 8,
    kDropdown = 16,
    kAnimator = 32,
    kMenu = 64
};

uint8_t RolesOf(Component& c) {
    static std::unordered_map<std::type_index, uint8_t> known;
    const std::type_index type(typeid(c));
    if (auto it = known.find(type); it != known.end()) return it->second;
    const uint8_t roles = (dynamic_cast<Timeline*>(&c) ? kTimeline : 0) |
                          (dynamic_cast<IPointerClickHandler*>(&c) ? kClick : 0) |
                          (dynamic_cast<IDragHandler*>(&c) ? kDrag : 0) |
                          (dynamic_cast<InputField*>(&c) ? kField : 0) |
                          (dynamic_cast<Dropdown*>(&c) ? kDropdown : 0) |
                          (dynamic_cast<Animator*>(&c) ? kAnimator : 0) |
                          (dynamic_cast<Progress*>(&c) ? kMenu : 0);
    known.emplace(type, roles);
    return roles;
}

// Where an animator's current state leads by itself: the state it comes to rest in (its
// `next` chain ends in a state that holds), or a round of states it goes through for good.
struct AnimatorCourse {
    std::string_view rest;  // the state it rests in, or the first of its round
    bool moving = false;    // it gets there by itself, in finite time
};

AnimatorCourse CourseOf(const Animator& a) {
    AnimatorCourse course;
    const AnimatorController* controller = a.controller.get();
    const std::string& name = a.CurrentStateName();
    course.rest = name;
    if (!controller || name.empty() || a.IsPlaybackStopped() || !(a.speed > 0)) return course;
    int at = controller->FindState(name);
    if (at < 0) return course;
    std::vector<char> seen(controller->states.size(), 0);
    for (bool first = true; !seen[at]; first = false) {
        seen[at] = 1;
        const AnimatorState& st = controller->states[at];
        const int next = st.next.empty() ? -1 : controller->FindState(st.next);
        if (next < 0) {
            // It holds at the end of this state (or loops in it, which is no progress).
            course.rest = st.name;
            course.moving = !first || (!st.loop && a.CurrentStateTime() + 1e-4f < st.length);
            return course;
        }
        at = next;
    }
    // A round of states it goes through for good, told by its first in the controller.
    int lowest = at;
    for (int i = controller->FindState(controller->states[at].next); i != at;
         i = controller->FindState(controller->states[i].next))
        lowest = std::min(lowest, i);
    course.rest = controller->states[lowest].name;
    return course;
}

struct Walk {
    Vec2 canvas;
    Hasher state, settings, paused, layout;
    bool animating = false;  // an animator is on its way to a state it rests in
    bool menu = false;       // a Progress component (a menu's) is in the scenes
    uint64_t animators = 0;  // the states of the animators, in any order
    std::vector<std::pair<const void*, double>> playing;
    std::vector<Component*> components;  // active and enabled, for references
    std::vector<Component*> clicks, drags;
    std::vector<InputField*> fields;
    std::vector<Dropdown*> dropdowns;
    bool refsRead = false;  // the objects each component refers to, read on first need
    std::vector<std::pair<Component*, std::vector<GameObject*>>> refs;

    // `path` sums up the names from the root down to the object's parent.
    void Object(GameObject& o, int depth, uint64_t path) {
        if (!o.ActiveInHierarchy() || o.IsPendingDestroy()) return;
        Hasher named;
        named.Pod(path);
        named.Str(o.Name());
        path = named.Value();
        state.Pod(depth);
        state.Str(o.Name());
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            Component* c = o.ComponentAt(i);
            if (c->IsPendingDestroy()) continue;
            state.Str(c->TypeName());
            state.Pod(c->enabled());
            if (!c->enabled()) continue;
            const uint8_t roles = RolesOf(*c);
            // The settings of what the reader touches (a book's page, a toggle) tell moments
            // apart; the rest of the scene's settings only count as change.
            Hasher ignored;
            HashFields(state, roles & (kClick | kDrag) ? settings : ignored, *c);
            components.push_back(c);
            if (roles & kTimeline) {
                auto* t = static_cast<Timeline*>(c);
                state.Pod(t->state());
                if (t->IsPlaying()) playing.push_back({t, t->time()});
                // Paused, or held at its end: the story waits at that time.
                if (!t->IsPlaying() || t->time() >= t->duration() - 1e-6) {
                    const long ms = std::lround(t->time() * 1000);
                    state.Pod(ms);
                    paused.Str(o.Name());
                    paused.Pod(depth);
                    paused.Pod(ms);
                }
            }
            if (roles & kAnimator) {
                // Which state each animator is in (a panel waiting, playing, ended; a popup
                // shown or folded) tells moments apart; while one is on its way to the
                // state it rests in, the story goes on by itself.
                const AnimatorCourse course = CourseOf(*static_cast<Animator*>(c));
                const std::string_view now =
                    course.moving ? static_cast<Animator*>(c)->CurrentStateName() : course.rest;
                state.Str(now);
                // Summed, so screens brought to the front in another order are the same
                // moment (what is on top shows in what is on offer).
                Hasher one;
                one.Pod(path);
                one.Str(now);
                one.Pod(course.moving);
                animators += one.Value();
                animating = animating || course.moving;
            }
            if (roles & (kClick | kDrag)) {
                // Where it sits decides what a tap at its centre reaches.
                const Rect r = o.WorldRect();
                layout.Pod(std::lround(r.center.x / 4));
                layout.Pod(std::lround(r.center.y / 4));
                layout.Pod(std::lround(r.size.x / 4));
                layout.Pod(std::lround(r.size.y / 4));
            }
            if (roles & kMenu) menu = true;
            if (roles & kClick) clicks.push_back(c);
            if (roles & kDrag) drags.push_back(c);
            if (roles & kField) fields.push_back(static_cast<InputField*>(c));
            if (roles & kDropdown) dropdowns.push_back(static_cast<Dropdown*>(c));
        }
        for (size_t i = 0; i < o.ChildCount(); ++i) Object(*o.Child(i), depth + 1, path);
    }
};

Action Make(ActionKind kind, const GameObject* o, std::string label, std::string command) {
    Action a;
    a.kind = kind;
    if (o) a.element = ElementKey(*o);
    a.label = std::move(label);
    a.command.push_back(std::move(command));
    return a;
}

// A drag element's goals: the objects with a collider that the same components refer to (an
// interaction names its drag elements and its goals). What each component refers to is read
// once per walk, and only when there is something to drag.
std::vector<GameObject*> GoalsOf(Walk& w, const GameObject& o) {
    if (!w.refsRead) {
        w.refsRead = true;
        for (Component* c : w.components)
            if (std::vector<GameObject*> r = Referenced(*c); !r.empty())
                w.refs.push_back({c, std::move(r)});
    }
    std::vector<GameObject*> goals;
    for (const auto& [c, refs] : w.refs) {
        if (&c->gameObject() == &o) continue;
        if (std::find(refs.begin(), refs.end(), &o) == refs.end()) continue;
        for (GameObject* g : refs) {
            if (g == &o || !g->ActiveInHierarchy()) continue;
            if (std::find(goals.begin(), goals.end(), g) != goals.end()) continue;
            if (!g->GetComponent<Collider2D>() || g->GetComponent<IDragHandler>()) continue;
            goals.push_back(g);
        }
    }
    return goals;
}

// Which goals each drag element covers: an interaction's progress as the screen shows it (a
// cover lifted off, a knob at the end of its track), wherever exactly the pieces lie.
uint64_t Placement(Walk& w) {
    Hasher h;
    for (Component* d : w.drags) {
        const GameObject& o = d->gameObject();
        const Rect r = o.WorldRect();
        for (GameObject* g : GoalsOf(w, o))
            h.Pod(g->WorldRect().Contains(r.center) || r.Contains(g->WorldRect().center));
    }
    return h.Value();
}

struct DragMove {
    std::string name;
    Vec2 from, to;
};

void DragActions(Walk& w, Engine& engine, Vec2 canvas, std::vector<Action>& out) {
    auto reaches = [&](Vec2 p, Component* d) {
        if (!OnScreen(p, canvas)) return false;
        GameObject* top = engine.eventSystem().RaycastTop(p);
        return top && NearestHandler<IDragHandler>(top) == d;
    };
    for (Component* d : w.drags) {
        GameObject& o = d->gameObject();
        const Rect rect = o.WorldRect();
        // Pressed at its centre, or as near it as the screen allows (a piece pushed partly
        // off the screen is still held by what shows).
        const Vec2 from = OntoScreen(rect.center, canvas);
        if (!FingerSized(rect)) continue;
        std::vector<DragMove> moves;
        if (reaches(from, d)) {
            for (GameObject* g : GoalsOf(w, o))
                moves.push_back({"onto " + g->Path(), from, g->WorldRect().center});
            // Along each axis to the screen's edge: slides to their end, covers off what
            // they hide.
            moves.push_back({"up", from, {from.x, kEdgeMargin}});
            moves.push_back({"down", from, {from.x, canvas.y - kEdgeMargin}});
            moves.push_back({"left", from, {kEdgeMargin, from.y}});
            moves.push_back({"right", from, {canvas.x - kEdgeMargin, from.y}});
        }
        // Swipes across it from edge to edge: pages turned by their corner, lists scrolled.
        const float dx = rect.size.x * 0.375f, dy = rect.size.y * 0.375f;
        const DragMove swipes[] = {
            {"swiped left", {from.x + dx, from.y}, {from.x - dx, from.y}},
            {"swiped right", {from.x - dx, from.y}, {from.x + dx, from.y}},
            {"swiped up", {from.x, from.y + dy}, {from.x, from.y - dy}},
            {"swiped down", {from.x, from.y - dy}, {from.x, from.y + dy}},
        };
        for (const DragMove& m : swipes)
            if (reaches(m.from, d)) moves.push_back(m);
        for (DragMove& m : moves) {
            m.to = OntoScreen(m.to, canvas);
            if (std::fabs(m.to.x - m.from.x) + std::fabs(m.to.y - m.from.y) <
                2 * EventSystem::kDragThreshold)
                continue;
            char seconds[16];
            std::snprintf(seconds, sizeof seconds, "%g", kDragSeconds);
            Action a = Make(ActionKind::Drag, &o, "drag " + o.Path() + " " + m.name,
                            "drag " + Number(m.from.x) + " " + Number(m.from.y) + " " +
                                Number(m.to.x) + " " + Number(m.to.y) + " " + seconds);
            a.seconds = kDragSeconds;
            out.push_back(std::move(a));
        }
    }
}

}  // namespace

std::string ElementKey(const GameObject& o) {
    std::string key = SceneOf(o) + ":" + o.Path();
    // Copies of a template share their path: their text tells them apart (replies, rows).
    if (key.find("(Clone)") != std::string::npos)
        if (const Text* t = o.GetComponentInChildren<Text>(); t && !t->text.empty()) {
            // On one line, as every report and script comment writes it.
            std::string text = t->text.substr(0, 60);
            for (char& c : text)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            key += " '" + text + "'";
        }
    return key;
}

std::string TapTarget(Engine& engine, Vec2 at) {
    GameObject* top = engine.eventSystem().RaycastTop(at);
    Component* c = top ? NearestHandler<IPointerClickHandler>(top) : nullptr;
    return c ? ElementKey(c->gameObject()) : std::string();
}

std::string DragTarget(Engine& engine, Vec2 at) {
    GameObject* top = engine.eventSystem().RaycastTop(at);
    Component* c = top ? NearestHandler<IDragHandler>(top) : nullptr;
    return c ? ElementKey(c->gameObject()) : std::string();
}

const char* ActionKindName(ActionKind kind) {
    switch (kind) {
        case ActionKind::Wait:
            return "wait";
        case ActionKind::Tap:
            return "tap";
        case ActionKind::Drag:
            return "drag";
        case ActionKind::Type:
            return "type";
        case ActionKind::Select:
            return "select";
        case ActionKind::FreeTap:
            return "screen tap";
        case ActionKind::Back:
            return "back key";
        case ActionKind::Restart:
            return "restart";
    }
    return "?";
}

namespace {
void Actions(Walk& w, Engine& engine, Vec2 canvas, std::vector<Action>& actions,
             std::vector<std::string>& disabled);
}

Snapshot Probe(Engine& engine, Vec2 canvas, const Snapshot* previous) {
    Walk w;
    w.canvas = canvas;
    for (int i = 0; i < engine.LoadedSceneCount(); ++i) {
        Scene* s = engine.LoadedScene(i);
        w.state.Str(s->name);
        Hasher scene;
        scene.Str(s->name);
        for (auto& root : s->roots) w.Object(*root, 0, scene.Value());
    }
    for (auto& root : engine.KeepAliveScene().roots) w.Object(*root, 0, 0);

    const uint64_t variables = VariablesHash(engine);
    w.state.Pod(variables);

    Snapshot snap;
    if (Scene* active = engine.ActiveScene()) snap.scene = active->name;
    snap.state = w.state.Value();
    snap.layout = w.layout.Value();
    snap.playing = std::move(w.playing);
    snap.pending = engine.RoutineCount() + engine.PendingInvokeCount();
    snap.animating = w.animating;
    snap.menu = w.menu;
    if (previous && previous->state == snap.state && previous->layout == snap.layout) {
        // What is on offer follows from the state and where things are: the last list holds.
        snap.actions = previous->actions;
        snap.disabled = previous->disabled;
    } else {
        Actions(w, engine, canvas, snap.actions, snap.disabled);
    }
    Hasher waits;
    waits.Str(snap.scene);
    waits.Pod(w.paused.Value());
    waits.Pod(w.animators);
    // What is offered, not where or how: a cover dragged aside is the same cover.
    for (size_t i = 0; i < snap.actions.size(); ++i) {
        const Action& a = snap.actions[i];
        if (i > 0 && a.kind == snap.actions[i - 1].kind && a.element == snap.actions[i - 1].element)
            continue;
        waits.Pod(a.kind);
        waits.Str(a.element);
    }
    snap.waits = waits.Value();
    // Moments are told apart by what the reader meets: the scene, where the timelines wait
    // and what is on offer. Order and timing of what led there do not split them.
    Hasher id;
    id.Pod(snap.waits);
    id.Pod(w.settings.Value());
    id.Pod(variables);
    if (!w.drags.empty()) id.Pod(Placement(w));
    snap.id = id.Value();
    return snap;
}

namespace {
void Actions(Walk& w, Engine& engine, Vec2 canvas, std::vector<Action>& actions,
             std::vector<std::string>& disabled) {
    EventSystem& events = engine.eventSystem();
    for (Component* c : w.clicks) {
        GameObject& o = c->gameObject();
        const Rect rect = o.WorldRect();
        const Vec2 at = rect.center;
        if (!OnScreen(at, canvas) || !FingerSized(rect)) continue;
        GameObject* top = events.RaycastTop(at);
        if (!top || NearestHandler<IPointerClickHandler>(top) != c) continue;
        // A button shown greyed out (the first page's "previous") is no choice to make.
        if (auto* b = dynamic_cast<Button*>(c); b && !b->IsInteractable()) {
            disabled.push_back(ElementKey(o));
            continue;
        }
        actions.push_back(Make(ActionKind::Tap, &o, "tap " + o.Path(),
                               "tap " + Number(at.x) + " " + Number(at.y)));
    }
    DragActions(w, engine, canvas, actions);
    for (InputField* f : w.fields) {
        GameObject& o = f->gameObject();
        const std::string path = ScriptPath(o);
        if (!f->text.empty() || engine.FindByPath(path) != &o) continue;
        actions.push_back(
            Make(ActionKind::Type, &o, "type into " + o.Path(), "type " + path + " " + kTypedText));
    }
    for (Dropdown* d : w.dropdowns) {
        GameObject& o = d->gameObject();
        const std::string path = ScriptPath(o);
        if (engine.FindByPath(path) != &o) continue;
        for (int i = 0; i < static_cast<int>(d->options.size()); ++i) {
            if (i == d->value) continue;
            Action a =
                Make(ActionKind::Select, &o, "select '" + d->OptionText(i) + "' in " + o.Path(),
                     "select " + path + " " + std::to_string(i));
            a.element += "#" + std::to_string(i);
            actions.push_back(std::move(a));
        }
    }
    // A tap that no button takes (a page or a picture waiting for a touch): the free point
    // nearest the centre of a coarse grid.
    std::vector<Vec2> grid;
    for (int gx = 0; gx < 5; ++gx)
        for (int gy = 0; gy < 9; ++gy)
            grid.push_back({canvas.x * (gx + 0.5f) / 5, canvas.y * (gy + 0.5f) / 9});
    const Vec2 centre = canvas * 0.5f;
    std::stable_sort(grid.begin(), grid.end(), [&](Vec2 a, Vec2 b) {
        return std::fabs(a.x - centre.x) + std::fabs(a.y - centre.y) <
               std::fabs(b.x - centre.x) + std::fabs(b.y - centre.y);
    });
    bool found = false;
    Vec2 free;
    for (Vec2 p : grid)
        if (GameObject* top = events.RaycastTop(p);
            !top || !NearestHandler<IPointerClickHandler>(top)) {
            found = true, free = p;
            break;
        }
    if (found)
        actions.push_back(Make(ActionKind::FreeTap, nullptr, "tap the screen",
                               "tap " + Number(free.x) + " " + Number(free.y)));
    actions.push_back(Make(ActionKind::Back, nullptr, "back key", "key back"));
}
}  // namespace

namespace {
// Whether a press could ever land on the object: it or something under it takes raycasts.
bool Touchable(const GameObject& o) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        const Component* c = o.ComponentAt(i);
        if (auto* image = dynamic_cast<const Image*>(c); image && image->raycastTarget) return true;
        if (auto* text = dynamic_cast<const Text*>(c); text && text->raycastTarget) return true;
    }
    for (size_t i = 0; i < o.ChildCount(); ++i)
        if (Touchable(*o.Child(i))) return true;
    return false;
}
}  // namespace

bool HoldsMenu(const GameObject& o) {
    if (o.GetComponent<Progress>()) return true;
    for (size_t i = 0; i < o.ChildCount(); ++i)
        if (HoldsMenu(*o.Child(i))) return true;
    return false;
}

void AddToInventory(GameObject& o, Inventory& inventory) {
    bool acts = false;
    std::string types;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Component* c = o.ComponentAt(i);
        const bool handler = dynamic_cast<IPointerClickHandler*>(c) ||
                             dynamic_cast<IDragHandler*>(c) || dynamic_cast<InputField*>(c);
        acts = acts || (handler && Touchable(o));
        if (!types.empty()) types += ", ";
        types += c->TypeName();
    }
    if (auto* d = o.GetComponent<Dropdown>())
        for (size_t i = 0; i < d->options.size(); ++i) {
            if (static_cast<int>(i) == d->value) continue;  // chosen already: never selected
            inventory[ElementKey(o) + "#" + std::to_string(i)] =
                types + " option '" + d->options[i] + "'";
        }
    else if (acts)
        inventory[ElementKey(o)] = types;
    for (size_t i = 0; i < o.ChildCount(); ++i) AddToInventory(*o.Child(i), inventory);
}

}  // namespace App
