/*
 * Keeps a reference to its engine, which must outlive it.
 */
#pragma once

namespace Platform {

class Engine;

class Analytics {
public:
    explicit Analytics(Engine& engine);

private:
    Engine& engine_;
};

}  // namespace Platform
