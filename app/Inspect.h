#pragma once

#include <string>
#include <string_view>

namespace Platform {
class GameObject;
}

namespace App {

// The text of an `inspect` trace line: PATH (as written in the command), the object's
// state (active, self, pos, local, scale, rot, sibling, children), then the keys of each
// engine component present, the first of each type, in a fixed order. Numbers have three
// decimals, booleans read true/false; a missing object gives "PATH missing".
std::string InspectText(std::string_view path, const Platform::GameObject* object);

}  // namespace App
