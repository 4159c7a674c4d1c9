#include <iostream>

#include "platform/Engine.h"

int main() {
    Platform::Engine engine;
    engine.trace().SetStream(&std::cout);
    engine.Log("hello");
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);
    return 0;
}
