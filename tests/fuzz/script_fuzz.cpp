// libFuzzer entry: arbitrary bytes as an input script, parsed with the story types'
// registry the way `run --input` reads one. Nothing may crash, leak or hang; every problem
// is formatted.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TestRegistry.h"
#include "app/AllTypes.h"
#include "app/InputScript.h"
#include "platform/core/TypeRegistry.h"

namespace {

// Every type a story can name, registered once for the whole run.
const Platform::TypeRegistry& Registry() {
    return TestKit::SharedRegistry<App::RegisterAllTypes>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const App::ScriptParse parse = App::ParseInputScript(text, "input.txt", &Registry());
    for (const Platform::Problem& problem : parse.problems) (void)problem.Format();
    (void)parse.script.EndTime();
    return 0;
}
