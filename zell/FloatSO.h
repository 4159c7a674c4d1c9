#pragma once

#include "zell/VariableAsset.h"

namespace ZELL::UtilityTools {

// A shared float variable, created as a data asset.
class FloatSO : public detail::VariableAsset<float> {};

}  // namespace ZELL::UtilityTools
