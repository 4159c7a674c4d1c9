/*
 * Gathers call sites and checked components while builds run, then judges them together. Add files
 * a component under targets_ when its operations check their calls, and its outgoing calls under
 * sites_. EndBuild then swaps the object pointers for indexes into targets_, so it has to run
 * while the build's components still exist. Report comes last: it follows a site from operation to
 * operation, warns of numbers out of range, and adds the stored findings of the operations that
 * were reached. Chosen caches its answers, so no target may be added after Report.
 */
#include "platform/story/StoryCalls.h"

#include <exception>
#include <map>
#include <variant>

#include "platform/animation/ComponentCalls.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/story/StorySession.h"

namespace Platform::loader {

namespace {

// A call to an operation with none of these three could produce no message, so Add drops it;
// typeid(void) means that it reaches no other type.
bool ChecksCalls(const OperationInfo& op) {
    return op.range || op.whenCalled || op.reaches != std::type_index(typeid(void));
}

// A range whose last is below its first is empty: 0 to 2 is written out, 0 to -1 becomes "(there
// are none)".
std::string RangeText(const ArgRange& r) {
    return r.what + (r.last >= r.first
                         ? " " + std::to_string(r.first) + " to " + std::to_string(r.last)
                         : std::string(" (there are none)"));
}

// The operation that a reaching operation calls on the other type.
const OperationInfo* Reached(const TypeInfo& type, const OperationInfo& from) {
    // When the argument is handed on, the lookup that also uses from.arg goes first; the name
    // alone is the fallback.
    if (from.handsOn)
        if (const OperationInfo* op = type.FindOperation(from.reachesOp, from.arg)) return op;
    return type.FindOperation(from.reachesOp);
}

}  // namespace

void StoryCalls::Add(const TypeInfo& type, Component& component, const std::string& file,
                     const Where& at) {
    void* self = type.self ? type.self(&component) : nullptr;
    if (!self) return;
    // Where the component is, worked out only for a target or a call (most have neither).
    std::string base, path;
    const auto place = [&] {
        if (path.empty()) base = at.Pointer(), path = component.gameObject().Path();
    };
    bool target = false;
    for (const OperationInfo& op : type.operations) target = target || op.range || op.whenCalled;
    if (target) {
        place();
        Target t{&type, rank_, file, base, path, {}, {}};
        for (const OperationInfo& op : type.operations) {
            // A check that fails says nothing here: the type's own check reports it.
            try {
                if (op.range) {
                    const CheckContext context(sceneNames_);
                    t.ranges.emplace_back(&op, op.range(self, context));
                }
                if (op.whenCalled) {
                    // A fresh context for each operation keeps its entries apart, so Report can
                    // print those of the called operation alone.
                    CheckContext context(sceneNames_);
                    op.whenCalled(self, context);
                    if (!context.Entries().empty()) t.checks.emplace_back(&op, context.Entries());
                }
            } catch (...) {
            }
        }
        // The size before the push is the index the new target gets, so this line must come before
        // the push_back.
        built_[&component] = static_cast<int>(targets_.size());
        targets_.push_back(std::move(t));
    }
    ForEachCallOf(
        registry_, type, component, [&](const PersistentCall& call, const std::string& field) {
            if (!call.operation || !ChecksCalls(*call.operation)) return;
            place();
            Site site;
            site.file = file;
            site.pointer = base + "/" + field;
            site.caller = "'" + path + "' (" + type.name + " " + field + ")";
            site.op = call.operation;
            // A number is kept only if the data fixes it; with passEventValue the event supplies
            // the value at play time.
            if (const int* n = std::get_if<int>(&call.argument); n && !call.passEventValue)
                site.number = *n;
            site.object = call.target.Get();
            sites_.push_back(std::move(site));
        });
}

void StoryCalls::EndBuild() {
    // Sites before pending_ were linked by earlier builds and have lost their object pointer;
    // visiting them again would find nothing new.
    for (size_t i = pending_; i < sites_.size(); ++i) {
        Site& site = sites_[i];
        auto it = built_.find(site.object);
        if (it != built_.end()) site.target = it->second;
        site.object = nullptr;
    }
    pending_ = sites_.size();
    // A later build may reuse these addresses, and a stale entry would then link a call to the
    // wrong target.
    built_.clear();
}

int StoryCalls::Chosen(std::type_index type) const {
    if (auto it = chosen_.find(type); it != chosen_.end()) return it->second;
    int best = -1;
    // The strict comparison keeps the earlier target when ranks are equal; -1 means that no target
    // has this type.
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].type->cpp == type && (best < 0 || targets_[i].rank < targets_[best].rank))
            best = static_cast<int>(i);
    chosen_.emplace(type, best);
    return best;
}

std::string StoryCalls::Describe(const Target& t) const {
    return "the " + t.type->name + " on '" + t.path + "' (" + t.file + ")";
}

void StoryCalls::Report(ProblemList& problems) const {
    // The first call that reaches each checked operation of a target, and how it got there.
    std::map<std::pair<int, const OperationInfo*>, std::pair<const Site*, std::string>> reached;
    for (const Site& site : sites_) {
        const OperationInfo* op = site.op;
        int target = site.target;
        bool numbered = site.number.has_value();  // the number still handed on
        const int number = site.number.value_or(0);
        std::string via;  // the operations passed on the way
        // A chain of reaching operations is short; the bound keeps a loop of them finite.
        for (int hop = 0; op && hop < 8; ++hop) {
            const Target* t = target >= 0 ? &targets_[static_cast<size_t>(target)] : nullptr;
            if (t && numbered && op->range) {
                for (const auto& [ranged, r] : t->ranges) {
                    if (ranged != op || (number >= r.first && number <= r.last)) continue;
                    std::string message =
                        "calls " + site.op->name + "(" + std::to_string(number) + ")";
                    message += hop == 0 ? " on '" + t->path + "', outside " + RangeText(r)
                                        : ", which goes on to " + op->name + " of " + Describe(*t) +
                                              ": outside " + RangeText(r);
                    message += "; played, it does nothing (give it a number in range)";
                    problems.Add({site.file, site.pointer, std::move(message), true});
                    // Once reported, the number is not tested on later hops, so one call gives at
                    // most one such warning.
                    numbered = false;
                    break;
                }
            }
            // try_emplace keeps the first site, so the findings of an operation with many callers
            // are printed once.
            if (t && op->whenCalled) reached.try_emplace({target, op}, &site, via);
            if (op->reaches == std::type_index(typeid(void))) break;
            const TypeInfo* next = registry_.Find(op->reaches);
            if (!next) break;
            via += (via.empty() ? ", through " : ", ") + op->name;
            // Without handsOn the number is dropped, but the walk goes on for the whenCalled
            // checks further along.
            numbered = numbered && op->handsOn;
            op = Reached(*next, *op);
            // After the first hop the target is no longer the object set in the data but the
            // story's chosen instance of the next type.
            target = Chosen(next->cpp);
        }
    }
    for (const auto& [key, how] : reached) {
        const Target& t = targets_[static_cast<size_t>(key.first)];
        for (const auto& [op, entries] : t.checks) {
            if (op != key.second) continue;
            const std::string caller =
                "; called by " + how.first->caller + " in " + how.first->file + how.second;
            for (const CheckContext::Entry& e : entries) {
                Problem p{t.file, e.fieldPath.empty() ? t.pointer : t.pointer + "/" + e.fieldPath,
                          e.message + caller, e.warning};
                p.note = e.note;
                problems.Add(std::move(p));
            }
        }
    }
}

}  // namespace Platform::loader
