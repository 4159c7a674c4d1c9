#pragma once

#include "zell/VariableAsset.h"

namespace ZELL::UtilityTools {

// A shared bool variable, created as a data asset.
class BoolSO : public detail::VariableAsset<bool> {};

}  // namespace ZELL::UtilityTools
