#pragma once

#include <string>

#include "zell/VariableAsset.h"

namespace ZELL::UtilityTools {

// A shared string variable, created as a data asset.
class StringSO : public detail::VariableAsset<std::string> {};

}  // namespace ZELL::UtilityTools
