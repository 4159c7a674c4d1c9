// libFuzzer entry: arbitrary bytes are checked as the scene file of a one-scene story, the
// way `comicstage check` reads a scene. Nothing may crash, leak, hang or exhaust memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TestRegistry.h"
#include "app/AllTypes.h"
#include "platform/core/TypeRegistry.h"
#include "platform/story/StoryLoader.h"

namespace {

// Every type a story can name, registered once for the whole run.
const Platform::TypeRegistry& Registry() {
    return TestKit::SharedRegistry<App::RegisterAllTypes>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const Platform::Problem& problem : Platform::CheckSceneBytes(bytes, Registry())) {
        (void)problem.Format();
    }
    return 0;
}
