#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class Image;
class Text;
}  // namespace Platform

namespace VEL::UI {

// The records search screen: holds the chapter, types the mobile number and the two dates
// character by character, opens the connections dropdown, highlights and picks the filter,
// then gives the chapter back. Can also scroll lines of code.
class RecordSearchAnimator : public Platform::Component {
  public:
    Platform::Ref<Platform::Text> mobileNumField;
    Platform::Ref<Platform::Text> startDateField;
    Platform::Ref<Platform::Text> endDateField;
    Platform::Ref<Platform::Text> connectionFiltersFiled;
    Platform::Ref<Platform::Image> connectionFilterSelector;
    Platform::Ref<Platform::GameObject> connectionFilterDropdown;
    Platform::Ref<Platform::Text> codeScrollText;
    float newLineDelayMin = 1;
    float newLineDelayMax = 2;
    std::vector<std::string> codeLines;
    float characterDelayMin = 0.1f;
    float characterDelayMax = 0.3f;
    float fieldChangeDelay = 0.5f;
    std::string mobileNumInitial;
    std::string mobileNumFull = "555019283";
    std::string startDateInitial;
    std::string startDateFull = "10/05/2018";
    std::string endDateInitial;
    std::string endDateFull = "10/11/2018";
    std::string connectionsFilterInitial = "0+";
    std::string connectionsFilterFull = "100+";
    bool connectionFilterDropdownInitial = false;
    Platform::Color connectionFilterUnselected = Platform::Color::Clear();
    Platform::Color connectionFilterSelected = {0, 0, 1, 1};

    void Awake() override { InitialSetup(); }

    // Stops both routines and shows the initial texts, dropdown state and highlight.
    void InitialSetup();
    // Holds the chapter and (re)starts typing the form.
    void StartAnimation();
    // (Re)starts the code scroll from the first line, below the lines shown.
    void StartCodeScroll();
    // The lines shown so far stay.
    void StopCodeScroll();

    Platform::Routine AnimateSearch();
    Platform::Routine AnimateScroll();
};

}  // namespace VEL::UI
