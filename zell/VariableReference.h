#pragma once

#include <utility>

#include "platform/core/Ref.h"

namespace ZELL::detail {

// A value embedded in a component that is either its own (useNormal) or read from a shared
// variable asset. The typed variable references derive from it.
template <class T, class Asset>
class VariableReference {
  public:
    bool useNormal = true;
    T normalValue{};
    Platform::Ref<Asset> scriptableVariable;

    VariableReference() = default;
    // Its own value.
    explicit VariableReference(T value) : useNormal(true), normalValue(std::move(value)) {}
    // The asset's value (a pointer overload, so that a pointer never reads as a bool).
    explicit VariableReference(Asset* asset) : useNormal(false), scriptableVariable(asset) {}
    explicit VariableReference(Platform::Ref<Asset> asset)
        : useNormal(false), scriptableVariable(asset) {}

    // normalValue, or the asset's Value when useNormal is off.
    const T& Value() const { return useNormal ? normalValue : scriptableVariable->Value; }
};

}  // namespace ZELL::detail
