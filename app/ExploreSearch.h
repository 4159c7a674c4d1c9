// The explorer's search: replays of input prefixes in fresh engines, the states they reach,
// and what the search found. Used by `comicstage explore` and its reports.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/ExploreModel.h"
#include "platform/services/LocalDateTime.h"

namespace Platform {
class Engine;
class TypeRegistry;
class Story;
}  // namespace Platform

namespace App {

// What every replay shares: the loaded story, its registry and the run settings.
struct ReplayContext {
    const Platform::TypeRegistry* registry = nullptr;
    const Platform::Story* story = nullptr;
    uint64_t seed = 0;
    Platform::LocalDateTime clock;
};

// Readies an engine to play the story as `run` does: the trace kept, a fixed frame clock, the
// seed and the clock of the context, the story installed (its first scene not loaded yet).
void PrepareReplayEngine(Platform::Engine& engine, const ReplayContext& context);

// One replay to run: a path's steps, then `step` at `startFrame` (a wait when its kind is
// Wait), then time until the story waits in a new way. `parentState`/`parentWaits` describe
// the moment the step was taken at (0 for the start of the story).
struct ReplayRequest {
    std::vector<Step> steps;
    Step step;
    int64_t startFrame = 0;
    uint64_t parentState = 0, parentWaits = 0;
    std::vector<std::string> parentOffer;  // OfferKey of each action offered there
    bool root = false;                     // the start of the story  // the moment's id and waits
};

// Tells actions apart across moments: what they act on and how.
std::string OfferKey(const Action& action);

Outcome Replay(const ReplayContext& context, const ReplayRequest& request);

// Both sides of the pipe to a worker process.
std::string Serialize(const ReplayRequest& request);
bool Deserialize(const std::string& bytes, ReplayRequest& request);
std::string Serialize(const Outcome& outcome);
bool Deserialize(const std::string& bytes, Outcome& outcome);

// The simulated frame rate of every replay (the runner's default, so scripts replay alike).
constexpr int kExploreFps = 60;

// A moment where the story waits, reached by the shortest path the search found to it.
struct StateNode {
    std::vector<Step> steps;
    int64_t frame = 0;
    double time = 0;
    Snapshot at;
    int depth = 0;
    struct Edge {
        int action = -1;  // -1: waiting
        int to = -1;      // -1: nothing changed
        std::vector<std::string> shows;
    };
    std::vector<Edge> edges;
    std::vector<int> skipped;  // actions offered the step before too, not tried (yet)
    bool cut = false;          // some branch from here was left unexplored
};

// An item the report marks reached or not, with the shortest script that reaches it.
struct Finding {
    std::string key;          // "scene:NAME", "SCENE:PATH"
    std::string description;  // what it is
    bool reached = false;
    std::vector<Step> steps;
    double time = 0;  // when it was reached (the end of its script's run)
};

struct SearchLimits {
    int64_t maxPaths = 20000;
    int maxDepth = 200;
    double maxSeconds = 120;
    int jobs = 1;
    bool depthFirst = false;
};

struct SearchResult {
    std::vector<StateNode> nodes;
    std::vector<Finding> scenes;    // every scene of story.json
    std::vector<Finding> elements;  // everything a reader can act on, found or built
    std::vector<Finding> errors;    // error lines met, by text
    std::vector<int> deadEnds;      // nodes
    int64_t paths = 0;              // replays run
    size_t unexplored = 0;          // branches left when a bound stopped the search
    std::string stoppedBy;          // the bound that stopped it, or empty
    int depthCuts = 0;              // states whose branches --max-depth cut
    double seconds = 0;
    bool Complete() const { return unexplored == 0 && depthCuts == 0; }
};

SearchResult Search(const ReplayContext& context, const Inventory& inventory,
                    const SearchLimits& limits);

}  // namespace App
