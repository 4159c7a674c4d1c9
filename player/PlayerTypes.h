#pragma once

namespace Platform {
class TypeRegistry;
}

// Registers the chapter player's components: the chapter catalogue and scene changer, the
// chapter director, the control panel and its companions, the chapter fader and intro.
void RegisterPlayerTypes(Platform::TypeRegistry& registry);
