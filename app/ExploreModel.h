// What the explorer works with: reader actions, the moments a story waits for one, the
// outcome of one replay, and the search's findings. Shared by the search, the probe that
// reads an engine's state, and the reports.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace Platform {
class Engine;
class GameObject;
}  // namespace Platform

namespace App {

enum class ActionKind : uint8_t { Wait, Tap, Drag, Type, Select, FreeTap, Back, Restart };

const char* ActionKindName(ActionKind kind);

// One thing the reader can do at a waiting moment, as the input-script commands that do it.
struct Action {
    ActionKind kind = ActionKind::Wait;
    std::string element;               // "SCENE:PATH" of what it acts on; empty: the screen
    std::string label;                 // for people: "tap Menu/Buttons/Read"
    std::vector<std::string> command;  // script commands without "at T" ("tap 540 960")
    double seconds = 0;                // how long its input lasts (a drag's duration)
};

// An action taken on a path, at a time of the run.
struct Step {
    std::string time;  // as written in the script ("21.558"), read back by the replay
    Action action;
};

// The input script of a path, with each step's label as a comment.
std::string ScriptText(const std::vector<Step>& steps, const std::string& header);

// What the probe reads of an engine at a moment.
struct Snapshot {
    uint64_t state = 0;   // scenes, active objects, component settings, timelines
    uint64_t waits = 0;   // the active scene, paused timelines and the actions on offer
    uint64_t id = 0;      // both: how the search tells moments apart
    uint64_t layout = 0;  // where the elements a reader can touch are
    std::string scene;    // the active scene
    std::vector<Action> actions;
    std::vector<std::string> disabled;  // buttons a tap would reach, shown but not enabled
    std::vector<std::pair<const void*, double>> playing;  // playing timelines and their times
    size_t pending = 0;                                   // routines and delayed calls still to run
    bool animating = false;  // an animator is on its way to a state it rests in
    bool menu = false;       // a menu shows (a Progress component, which offers Continue)
};

// Reads the engine's state and the actions a reader has; `canvas` bounds the screen. When the
// state is that of `previous`, its actions are taken over rather than hit-tested again.
Snapshot Probe(Platform::Engine& engine, Platform::Vec2 canvas, const Snapshot* previous = nullptr);

// How reports name what an action acts on: "SCENE:PATH".
std::string ElementKey(const Platform::GameObject& object);
// What a tap or the press of a drag at a canvas point would reach; empty: nothing.
std::string TapTarget(Platform::Engine& engine, Platform::Vec2 at);
std::string DragTarget(Platform::Engine& engine, Platform::Vec2 at);

// Every element a reader could act on in each scene, as built from the story files:
// "SCENE:PATH" -> a description of it (its registered component types).
using Inventory = std::map<std::string, std::string>;
// Adds an object and everything below it, active or not.
void AddToInventory(Platform::GameObject& object, Inventory& inventory);
// Whether the object or one below it holds a Progress component (a menu offering Continue).
bool HoldsMenu(const Platform::GameObject& object);

// A line of the trace met on a path.
struct TraceEvent {
    double time = 0;
    std::string text;
};

// The result of one replay: a path's prefix, one more step, then time until the story waits
// again (or a horizon passes with nothing changing).
struct Outcome {
    bool changed = false;  // false: nothing changed within the horizon
    Snapshot at;           // the waiting moment reached (when changed)
    double time = 0;       // its time
    std::vector<TraceEvent> errors;
    std::vector<TraceEvent> shows;  // scenes shown, after the step
    bool quit = false;              // the story asked to quit
};

}  // namespace App
