#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/LocalDateTime.h"

namespace App {

// `comicstage explore`: plays every path through a story automatically and reports what it
// reached, the dead ends and the error lines it met.
struct ExploreOptions {
    std::filesystem::path story;
    int64_t maxPaths = 20000;  // runs of the story, each replaying a path from the start
    int maxDepth = 200;        // reader actions on one path
    double maxSeconds = 120;   // wall-clock time of the whole search
    int jobs = 0;              // worker processes; 0: one a core, at most 4
    bool depthFirst = false;   // breadth-first by default: the first script found is shortest
    uint64_t seed = 0;
    Platform::LocalDateTime clock{2026, 1, 1, 12, 0, 0};  // the runs' local time at time 0
    std::filesystem::path json, scripts, graph;           // empty: not written
    std::vector<std::filesystem::path> coverage;          // input scripts to measure instead
    std::optional<double> minCoverage;                    // percent
};

int ExploreStory(const ExploreOptions& options, std::ostream& out, std::ostream& err);

}  // namespace App
