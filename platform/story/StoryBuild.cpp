// The story loader's building side: scene and template instances made from checked data, in
// two walks over the same objects (create objects and components, then set fields and resolve
// references), plus the load-time checks and the per-engine data assets and templates.
#include <algorithm>
#include <exception>

#include "platform/core/Assert.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryCalls.h"
#include "platform/story/StorySession.h"

namespace Platform::loader {

namespace {

// Walk 1: objects (active flags set before anything is attached, so no callback runs) and
// their components, in the order walk 2 visits them.
struct Creator {
    Engine& engine;
    const TypeRegistry& registry;
    Instance& out;

    GameObject* Create(const ObjectSpec& spec, GameObject* parent) {
        if (spec.templ) return Node(spec.templ->roots.front(), parent, &spec);
        return Node(spec, parent, nullptr);
    }

    GameObject* Node(const ObjectSpec& s, GameObject* parent, const ObjectSpec* placement) {
        COMICSTAGE_ASSERT(engine.IsBuilding(), "a build is begun before its objects are made");
        GameObject* o = engine.CreateObject(placement ? placement->name : s.name, parent);
        const bool active = placement && placement->activeGiven ? placement->active : s.active;
        if (!active) o->SetActive(false);
        float rect[4] = {s.rect[0], s.rect[1], s.rect[2], s.rect[3]};
        if (placement)
            for (int i = 0; i < 4; ++i)
                if (placement->rectGiven & (1u << i)) rect[i] = placement->rect[i];
        o->layer = s.layer;
        o->SetLocalPosition({rect[0], rect[1], s.z});
        o->SetSize({rect[2], rect[3]});
        o->SetRotation(s.rotation);
        o->SetScale(s.scale);
        out.objects.push_back(o);

        // A component added along with another (a required one) is the one the file lists
        // later, not a second of its kind.
        std::vector<Component*> unclaimed;
        for (const ComponentSpec& cs : s.components) {
            Component* c = nullptr;
            if (cs.type) {
                auto it = std::find_if(unclaimed.begin(), unclaimed.end(),
                                       [&](Component* u) { return u->Type() == cs.type; });
                if (it != unclaimed.end()) {
                    c = *it;
                    unclaimed.erase(it);
                } else {
                    const size_t before = o->ComponentCount();
                    c = registry.AddComponent(*o, *cs.type);
                    for (size_t i = before; i < o->ComponentCount(); ++i)
                        if (o->ComponentAt(i) != c) unclaimed.push_back(o->ComponentAt(i));
                }
                if (c && cs.enabled == 0) c->SetEnabled(false);
            }
            out.components.push_back(c);
        }
        for (const ObjectSpec& child : s.children) Create(child, o);
        return o;
    }
};

// Walks 2 and 3: the same objects in the same order, with where each is in its file and the
// scope its references resolve in.
template <class Visit>
struct Walker {
    const Instance& in;
    Visit& visit;
    size_t object = 0, component = 0;

    void Walk(const ObjectSpec& spec, const Scope& scope, const std::string& file,
              const Where& at) {
        if (spec.templ) {
            const ObjectFile& t = *spec.templ;
            const Scope inner{nullptr, in.objects[object], &t.path};
            Node(t.roots.front(), inner, t.path, Where{});
            return;
        }
        Node(spec, scope, file, at);
    }

    void Node(const ObjectSpec& s, const Scope& scope, const std::string& file, const Where& at) {
        ++object;
        const Where components = at.Key("components");
        for (const ComponentSpec& cs : s.components) {
            Component* c = in.components[component++];
            if (c) visit(cs, *c, scope, file, components.At(cs.index));
        }
        const Where children = at.Key("children");
        for (const ObjectSpec& child : s.children)
            Walk(child, scope, file, children.At(child.index));
    }
};

template <class Visit>
void WalkFile(const ObjectFile& f, const Instance& in, const Scope& scope, Visit&& visit) {
    Walker<std::remove_reference_t<Visit>> w{in, visit};
    const Where root;
    if (f.isTemplate) {
        w.Walk(f.roots.front(), scope, f.path, root);
        return;
    }
    const Where objects = root.Key("objects");
    for (const ObjectSpec& s : f.roots) w.Walk(s, scope, f.path, objects.At(s.index));
}

std::string What(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "an unknown error";
    }
}

}  // namespace

namespace {
// Walk 2: fields, references, events and timelines, then the editor-time rule.
struct Configurer {
    Session& s;
    void operator()(const ComponentSpec& cs, Component& c, const Scope& scope,
                    const std::string& file, const Where& at) {
        void* self = cs.type->self(&c);
        if (!self) return;
        s.ApplyFields(*cs.type, self, cs.fields, &scope, file, at);
        if (!cs.type->validate) return;
        if (s.Loading()) {
            try {
                cs.type->validate(self);
            } catch (...) {
                s.Error(file, at,
                        "the editor-time rule of " + cs.type->name +
                            " failed: " + What(std::current_exception()));
            }
        } else {
            s.state.engine->Guard(&c, [&] { cs.type->validate(self); });
        }
    }
};

// Returns the places it reported problems at.
std::vector<std::string> RunCheck(Session& s, const TypeInfo& type, const void* self,
                                  const std::string& file, const Where& at) {
    std::vector<std::string> places;
    CheckContext context(s.data.sceneNames, &s.checkShared);
    try {
        type.check(self, context);
    } catch (...) {
        const std::string base = at.Pointer();
        s.problems->Add(
            {file, base,
             "the load-time check of " + type.name + " failed: " + What(std::current_exception())});
    }
    if (context.Entries().empty()) return places;
    const std::string base = at.Pointer();
    for (const CheckContext::Entry& e : context.Entries()) {
        places.push_back(e.fieldPath.empty() ? base : base + "/" + e.fieldPath);
        Problem p{file, places.back(), e.message, e.warning};
        p.note = e.note;
        s.problems->Add(std::move(p));
    }
    return places;
}

// The references a run uses without looking whether they are set (fields registered as
// needed, or needed while another field turns a mode on): each one left empty, or an empty
// entry of such a list, is an error, unless the type's own check already said something
// there. The fields of records, and of lists of records, are checked the same way, at places
// that name the entry ("comicPanels/2/panelGO").
struct NeededCheck {
    Session& s;
    const TypeInfo& owner;  // the component or data asset the messages name
    const std::string& file;
    const std::vector<std::string>& reported;

    void Report(std::string place, std::string message) {
        if (std::find(reported.begin(), reported.end(), place) == reported.end())
            s.problems->Add({file, std::move(place), std::move(message)});
    }

    // The fields of `type` at `self`: `base` is the JSON pointer of `self`, `path` its field
    // path within the owner ("" for the owner itself).
    void Fields(const TypeInfo& type, void* self, const std::string& base,
                const std::string& path) {
        for (const FieldInfo& f : type.fields) {
            const TypeDesc& d = *f.type;
            void* addr = f.address(self);
            const bool needed = f.needed || (f.neededIf && f.neededIf(self));
            if (!needed && !HoldsRecords(d)) continue;  // (most fields: no place to work out)
            const std::string place = base + "/" + f.name;
            const std::string name = path.empty() ? f.name : path + "/" + f.name;
            if (needed) {
                const auto why = [&] {
                    return ", but " + owner.name +
                           (f.needed ? " uses it in every run" : " uses it when " + f.neededWhen);
                };
                if (d.isEmpty && d.isEmpty(addr)) {
                    Report(place, "'" + name + "' is empty" + why());
                } else if (d.kind == ValueKind::List && d.element->isEmpty) {
                    for (size_t i = 0; i < d.listSize(addr); ++i)
                        if (d.element->isEmpty(d.listAt(addr, i)))
                            Report(
                                place + "/" + std::to_string(i),
                                "'" + name + "' entry " + std::to_string(i) + " is empty" + why());
                }
            }
            Records(d, addr, place, name);
        }
    }

    static bool HoldsRecords(const TypeDesc& d) {
        return d.kind == ValueKind::Record ||
               (d.kind == ValueKind::List &&
                (d.element->kind == ValueKind::Record || d.element->kind == ValueKind::List));
    }

    // A record value, or every record of a list (of lists) of them.
    void Records(const TypeDesc& d, void* addr, const std::string& place, const std::string& name) {
        if (d.kind == ValueKind::Record) {
            const TypeInfo* r = s.registry().Find(d.target);
            if (r && r->category == TypeCategory::Record) Fields(*r, addr, place, name);
        } else if (HoldsRecords(d)) {  // a list of records, or of lists
            for (size_t i = 0; i < d.listSize(addr); ++i) {
                const std::string index = "/" + std::to_string(i);
                Records(*d.element, d.listAt(addr, i), place + index, name + index);
            }
        }
    }
};

void CheckNeeded(Session& s, const TypeInfo& type, void* self, const std::string& file,
                 const Where& at, const std::vector<std::string>& reported) {
    // Most types need nothing and hold no records: no place to work out for them.
    const bool any = std::any_of(type.fields.begin(), type.fields.end(), [](const FieldInfo& f) {
        return f.needed || f.neededIf || NeededCheck::HoldsRecords(*f.type);
    });
    if (any) NeededCheck{s, type, file, reported}.Fields(type, self, at.Pointer(), "");
}

// Walk 3 (load time): the needed references, then each component type's own check.
struct Checker {
    Session& s;
    void operator()(const ComponentSpec& cs, Component& c, const Scope&, const std::string& file,
                    const Where& at) {
        void* self = cs.type->self(&c);
        if (!self) return;
        std::vector<std::string> reported;
        if (cs.type->check) reported = RunCheck(s, *cs.type, self, file, at);
        CheckNeeded(s, *cs.type, self, file, at, reported);
        if (s.calls) s.calls->Add(*cs.type, c, file, at);
    }
};
}  // namespace

void Session::BuildScene(const ObjectFile& scene, Instance& out) {
    names_.clear();  // name indexes hold objects of one build
    Engine& engine = *state.engine;
    engine.BeginBuild();
    Creator creator{engine, registry(), out};
    for (const ObjectSpec& spec : scene.roots) out.roots.push_back(creator.Create(spec, nullptr));
    const Scope scope{&out.roots, nullptr, &scene.path};
    WalkFile(scene, out, scope, Configurer{*this});
    engine.EndBuild();
}

GameObject* Session::BuildTemplate(const ObjectFile& templ, GameObject* parent, Instance& out) {
    if (templ.roots.empty()) return nullptr;
    if (Loading()) templ.checked = true;
    names_.clear();
    Engine& engine = *state.engine;
    engine.BeginBuild();
    Creator creator{engine, registry(), out};
    GameObject* root = creator.Create(templ.roots.front(), parent);
    const Scope scope{nullptr, root, &templ.path};
    WalkFile(templ, out, scope, Configurer{*this});
    engine.EndBuild();
    return root;
}

void Session::CheckScene(const ObjectFile& scene, const Instance& in) {
    checkShared.clear();  // what the checks of the last build worked out
    const Scope scope{&in.roots, nullptr, &scene.path};
    WalkFile(scene, in, scope, Checker{*this});
}

void Session::CheckTemplate(const ObjectFile& templ, const Instance& in) {
    if (in.objects.empty()) return;
    checkShared.clear();
    const Scope scope{nullptr, in.objects.front(), &templ.path};
    WalkFile(templ, in, scope, Checker{*this});
}

// ------------------------------------------------------------------ per-engine objects

DataAsset* Session::AssetObject(const AssetFile& asset) {
    auto it = state.assets.find(&asset);
    if (it != state.assets.end()) return it->second;
    CreateAsset(asset);
    it = state.assets.find(&asset);
    return it != state.assets.end() ? it->second : nullptr;
}

void Session::CreateAsset(const AssetFile& asset) {
    DataAsset* made = nullptr;
    if (asset.type && asset.type->create) {
        std::unique_ptr<Object> object = asset.type->create();
        if (auto* a = dynamic_cast<DataAsset*>(object.get())) {
            object.release();
            a->assetPath = asset.path;
            made = state.engine->AddAsset(std::unique_ptr<DataAsset>(a));
        }
    }
    state.assets[&asset] = made;
    if (!made) return;
    // Assets name one another: fields are set in a queue, not by recursion, so a long chain
    // of files costs no stack.
    pendingAssets_.push_back(&asset);
    if (settingAssets_) return;
    settingAssets_ = true;
    while (!pendingAssets_.empty()) {
        const AssetFile& a = *pendingAssets_.back();
        pendingAssets_.pop_back();
        DataAsset* object = state.assets[&a];
        void* self = a.type->self(object);
        if (!self) continue;
        ApplyFields(*a.type, self, a.fields, nullptr, a.path, Where{});
        if (a.type->validate) {
            if (Loading()) {
                try {
                    a.type->validate(self);
                } catch (...) {
                    FileError(a.path, "the editor-time rule of " + a.type->name +
                                          " failed: " + What(std::current_exception()));
                }
            } else {
                state.engine->Guard(object, [&] { a.type->validate(self); });
            }
        }
        if (Loading()) {
            std::vector<std::string> reported;
            if (a.type->check) reported = RunCheck(*this, *a.type, self, a.path, Where{});
            CheckNeeded(*this, *a.type, self, a.path, Where{}, reported);
        }
    }
    settingAssets_ = false;
}

TemplatePtr Session::SharedTemplate(const ObjectFile& templ) {
    auto it = state.templates.find(&templ);
    if (it != state.templates.end()) return it->second;
    auto t = std::make_shared<Platform::Template>();
    t->rootName = templ.roots.empty() ? std::string() : templ.roots.front().name;
    std::weak_ptr<EngineState> weak = state.weak_from_this();
    const ObjectFile* file = &templ;
    t->build = [weak, file](Engine&, GameObject* parent) -> GameObject* {
        // The story's data lives as long as the engine state that installed it.
        std::shared_ptr<EngineState> owner = weak.lock();
        if (!owner) return nullptr;
        Session session(*owner->data, *owner, nullptr);
        Instance instance;
        return session.BuildTemplate(*file, parent, instance);
    };
    state.templates.emplace(&templ, t);
    return t;
}

}  // namespace Platform::loader
