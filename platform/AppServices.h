/*
 * Holds its engine by reference, so the engine must live longer.
 */
#pragma once

namespace Platform {

class Engine;

class AppServices {
public:
    explicit AppServices(Engine& engine);

private:
    Engine& engine_;
};

}  // namespace Platform
