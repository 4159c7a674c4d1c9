#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform

namespace VEL::UI {

// The record user screen: holds the chapter, types a mobile number and makes the search
// button usable; the button's press shows the searching panel, which scrolls lines of code
// with a progress bar and progress texts and then resumes the chapter.
class RecordUserAnimator : public Platform::Component {
  public:
    Platform::Ref<Platform::GameObject> searchPanel;
    Platform::Ref<Platform::GameObject> searchingPanel;
    Platform::Ref<Platform::Button> searchButton;
    Platform::Ref<Platform::Text> mobileNumField;
    Platform::Ref<Platform::Image> progressBar;
    Platform::Ref<Platform::Text> progressText;
    Platform::Ref<Platform::Text> codeScrollText;
    float newLineDelayMin = 1;
    float newLineDelayMax = 2;
    std::vector<std::string> codeLines;
    std::vector<std::string> progressLines;
    float characterDelayMin = 0.1f;
    float characterDelayMax = 0.3f;
    float fieldChangeDelay = 0.5f;
    std::string mobileNumInitial;
    std::string mobileNumFull = "5550104477";
    float progressBarInitialFill = 0;

    void Awake() override { InitialSetup(); }

    // Stops both routines and shows the search form with an inactive button.
    void InitialSetup();
    // Holds the chapter and (re)starts typing the number.
    void StartAnimation();
    // The search button's target: shows the searching panel and (re)starts the code scroll.
    void StartSearch();
    // Pauses the chapter timeline (the control panel is not touched).
    void PauseTimeline();
    // Gives the controls back and resumes the chapter timeline.
    void ResumeTimeline();

    Platform::Routine AnimateSearch();
    Platform::Routine AnimateScroll();
};

}  // namespace VEL::UI
