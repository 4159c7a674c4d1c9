// Inside the story loader: the worker threads its background jobs run on.
#pragma once

#include <functional>

namespace Platform::loader {

// Runs `job` on one of a few worker threads: they are started as jobs come (up to one fewer
// than the machine has cores, at most four), never joined, and each ends once no job is
// queued. A worker starts away from the core of the thread that started it (LeaveCore). False when
// no worker can take it (one core, no threads in the browser build): the caller then does the work
// itself.
bool RunOnWorker(std::function<void()> job);

}  // namespace Platform::loader
