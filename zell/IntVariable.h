#pragma once

#include "zell/IntSO.h"
#include "zell/VariableReference.h"

namespace ZELL::Variables {

// A int of the component's own, or the value of a shared IntSO.
class IntVariable : public detail::VariableReference<int, UtilityTools::IntSO> {
  public:
    using VariableReference::VariableReference;
};

}  // namespace ZELL::Variables
