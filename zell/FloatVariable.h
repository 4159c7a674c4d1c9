#pragma once

#include "zell/FloatSO.h"
#include "zell/VariableReference.h"

namespace ZELL::Variables {

// A float of the component's own, or the value of a shared FloatSO. Writing goes where
// reading comes from: into the shared asset, every holder of it sees the new value.
class FloatVariable : public detail::VariableReference<float, UtilityTools::FloatSO> {
  public:
    using VariableReference::Value;
    using VariableReference::VariableReference;

    void Value(float value) {
        if (useNormal)
            normalValue = value;
        else
            scriptableVariable->Value = value;
    }
};

}  // namespace ZELL::Variables
