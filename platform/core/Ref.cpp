/*
 * Hands out handle slots and retires them through one process-wide table; raising the generation
 * on release makes old handles read empty when the slot is reused.
 */
#include "platform/core/Ref.h"

#include "platform/core/FreeSlots.h"

namespace Platform {

HandleTable& HandleTable::Get() {
    static HandleTable table;
    return table;
}

void HandleTable::Allocate(Object* object, uint32_t& slot, uint32_t& generation) {
    slot = TakeFreeSlot(slots_, free_);
    slots_[slot].object = object;
    generation = slots_[slot].generation;
}

void HandleTable::Release(uint32_t slot) {
    if (slot == 0 || slot >= slots_.size()) return;
    ++releases_;
    slots_[slot].object = nullptr;
    ++slots_[slot].generation;
    // On wrap-around 0 is skipped, as it marks the empty handle.
    if (slots_[slot].generation == 0) slots_[slot].generation = 1;
    free_.push_back(slot);
}

}  // namespace Platform
