#pragma once

namespace Platform {
class TypeRegistry;
}

// Registers the cinematic player's components: the book and the page director with their
// small scene helpers, the branch, tap, reveal and slide interactions with their elements,
// and the music manager.
void RegisterCinematicTypes(Platform::TypeRegistry& registry);
