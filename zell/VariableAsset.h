#pragma once

#include <variant>

#include "platform/core/DataAsset.h"

namespace ZELL::detail {

// A data asset holding one shared value; the typed variable assets derive from it.
template <class T>
class VariableAsset : public Platform::DataAsset {
  public:
    T Value{};
    Platform::Value SavedValue() const override { return Value; }
    void RestoreValue(const Platform::Value& v) override {
        if (const T* kept = std::get_if<T>(&v)) Value = *kept;
    }
};

}  // namespace ZELL::detail
