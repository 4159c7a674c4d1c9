#pragma once

#include "zell/BoolSO.h"
#include "zell/VariableReference.h"

namespace ZELL::Variables {

// A bool of the component's own, or the value of a shared BoolSO.
class BoolVariable : public detail::VariableReference<bool, UtilityTools::BoolSO> {
  public:
    using VariableReference::VariableReference;
};

}  // namespace ZELL::Variables
