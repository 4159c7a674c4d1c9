/*
 * Reports a broken invariant on stderr and then aborts, so the code after a failed check never
 * runs.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Platform::detail {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: internal check failed: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace Platform::detail
