#pragma once

// Checks of invariants that only a bug in our own C++ can break: an index out of range, no
// current engine where a component needs one, a handle slot outside the table, objects made
// outside a build. On in debug and sanitizer builds (COMICSTAGE_ASSERTS, set by the build),
// compiled out otherwise. Whatever a story file can get wrong is reported on the error-line
// and load-problem paths instead, never here.
//
//     COMICSTAGE_ASSERT(index < children_.size(), "child index in range");

namespace Platform::detail {
// Writes the failed condition, the message and the place to stderr, then aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line);
}  // namespace Platform::detail

#if defined(COMICSTAGE_ASSERTS)
#define COMICSTAGE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0)       \
                 : ::Platform::detail::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
// Not evaluated; sizeof keeps the names it uses referenced.
#define COMICSTAGE_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
