#pragma once

#include "platform/core/DataAsset.h"

namespace ZELL::detail {

// A data asset holding one shared value; the typed variable assets derive from it.
template <class T>
class VariableAsset : public Platform::DataAsset {
  public:
    T Value{};
};

}  // namespace ZELL::detail
