#pragma once

namespace Platform {
class TypeRegistry;
}

// Registers the page-and-panel player's components: the book, the page sequencer, the
// panels and their branch actions, the loader, the splash and the menu, with their value
// records; the interactions and the control overlay register through
// RegisterPagePlayerInteractionTypes.
void RegisterPagePlayerTypes(Platform::TypeRegistry& registry);
