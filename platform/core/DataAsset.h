#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace Platform {

// A shared object loaded from a data-asset file: one instance per file for the whole run.
// Variables and game events derive from it.
class DataAsset : public Object {
  public:
    ~DataAsset() override = default;
    std::string assetPath;  // the story-relative file it came from
    // The value a reader's progress keeps (a variable's value); empty when it keeps none.
    virtual Value SavedValue() const { return {}; }
    // Puts back a kept value; one of another kind is ignored.
    virtual void RestoreValue(const Value&) {}
};

}  // namespace Platform
