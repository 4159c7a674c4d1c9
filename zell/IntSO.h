#pragma once

#include "zell/VariableAsset.h"

namespace ZELL::UtilityTools {

// A shared int variable, created as a data asset.
class IntSO : public detail::VariableAsset<int> {};

}  // namespace ZELL::UtilityTools
