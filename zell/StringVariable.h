#pragma once

#include <string>

#include "zell/StringSO.h"
#include "zell/VariableReference.h"

namespace ZELL::Variables {

// A string of the component's own, or the value of a shared StringSO.
class StringVariable : public detail::VariableReference<std::string, UtilityTools::StringSO> {
  public:
    using VariableReference::VariableReference;
};

}  // namespace ZELL::Variables
