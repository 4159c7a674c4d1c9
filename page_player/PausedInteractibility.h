#pragma once

#include <cstddef>
#include <vector>

namespace Veltrane {

// What a pause took from an interaction and its elements, so that the resume gives back
// exactly that: elements already done (a goal reached, a button tapped) stay off.
struct PausedInteractibility {
    bool active = false;
    bool interaction = false;
    std::vector<bool> elements;

    // Records the state before the pause; a second pause keeps the first record.
    template <class... Lists>
    void Take(bool interactionState, const Lists&... lists) {
        if (active) return;
        active = true;
        interaction = interactionState;
        elements.clear();
        (Record(lists), ...);
    }
    // Gives the elements of `list` (recorded from `first` on) their state back.
    template <class List>
    void GiveBack(const List& list, size_t first) const {
        for (size_t i = 0; i < list.size() && first + i < elements.size(); ++i)
            if (auto* element = list[i].Get()) element->SetInteractibility(elements[first + i]);
    }
    void Clear() { active = false; }

  private:
    template <class List>
    void Record(const List& list) {
        for (const auto& element : list) elements.push_back(element && element->Interactable());
    }
};

}  // namespace Veltrane
