#pragma once

#include <string>

#include "platform/core/Ref.h"

namespace Platform {

// A shared object loaded from a data-asset file: one instance per file for the whole run.
// Variables and game events derive from it.
class DataAsset : public Object {
  public:
    ~DataAsset() override = default;
    std::string assetPath;  // the story-relative file it came from
};

}  // namespace Platform
