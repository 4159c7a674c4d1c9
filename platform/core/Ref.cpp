#include "platform/core/Ref.h"

namespace Platform {

HandleTable& HandleTable::Get() {
    static HandleTable table;
    return table;
}

void HandleTable::Allocate(Object* object, uint32_t& slot, uint32_t& generation) {
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[slot].object = object;
    generation = slots_[slot].generation;
}

void HandleTable::Release(uint32_t slot) {
    if (slot == 0 || slot >= slots_.size()) return;
    slots_[slot].object = nullptr;
    ++slots_[slot].generation;
    if (slots_[slot].generation == 0) slots_[slot].generation = 1;
    free_.push_back(slot);
}

}  // namespace Platform
