#pragma once

namespace Platform {
class TypeRegistry;
}

// Registers the chapter player's timeline interactions: the branch choice, drag-to-reveal
// and slide interactions with their elements.
void RegisterInteractionsTypes(Platform::TypeRegistry& registry);
