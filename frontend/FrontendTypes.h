#pragma once

namespace Platform {
class TypeRegistry;
}

// Registers the front-end screens of the chapter player: the disclaimer questionnaire, the
// splash and end screens, the submit-button and document helpers, and the main menu.
void RegisterFrontendTypes(Platform::TypeRegistry& registry);
