#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Platform {

class AnalyticsData;

// What the app keeps of a reader's progress in a story, as the story sees it: the scenes
// reached, the chapters and pages finished, the answers given, and whether there is a place
// to resume. The app reads and writes the file; the story asks for Continue and Forget here,
// and the app acts on the requests after the frame.
struct ReaderProgress {
    std::vector<std::string> reached;   // scene names, in the order first shown
    std::vector<std::string> finished;  // chapters and pages the reader finished
    std::map<std::string, std::map<std::string, std::string>> answers;  // by chapter
    bool canResume = false;         // a place to resume was kept from an earlier session
    bool continueWanted = false;    // Progress.Continue was asked for
    bool forgetWanted = false;      // Progress.Forget was asked for
    bool checkpointWanted = false;  // something worth saving at once happened
    bool menuShown = false;         // a Progress component started (the scene is a menu)

    void MarkReached(std::string_view scene);
    void MarkFinished(std::string_view chapter);
    void RecordAnswers(std::string_view chapter, const AnalyticsData& data);
    bool HasProgress() const { return canResume || !reached.empty(); }
};

// How the reader likes to read, kept with the progress: a scale on every text, the volumes of
// music (looping sources) and of other sounds, reduced motion, and the language.
struct ReaderSettings {
    static constexpr float kMinTextScale = 0.5f, kMaxTextScale = 3;
    float textScale = 1;
    float musicVolume = 1;
    float soundVolume = 1;
    bool reducedMotion = false;
    std::string language;  // empty: the story's first
};

// The story's handle on the reader's settings (a settings screen's buttons and sliders).
// Each operation traces the new value and has it saved at once.
class Settings : public Component {
  public:
    void SetTextScale(float scale);
    void SetMusicVolume(float volume);
    void SetSoundVolume(float volume);
    void SetReducedMotion(bool on);
    void SetLanguage(const std::string& language);
};

// The story's handle on the reader's progress: a menu's Continue entry shows only when there
// is somewhere to continue, Continue goes back to the place kept, Forget starts afresh.
class Progress : public Component {
  public:
    Ref<GameObject> continueEntry;  // made active only while there is a place to resume

    void Start() override;
    // Shows or hides the Continue entry and traces whether a place to resume is kept.
    void HasProgress();
    // Asks the app to go back to the kept place (at the end of this frame).
    void Continue();
    // Drops the kept progress; the Continue entry hides.
    void Forget();
};

void RegisterServiceTypes(class TypeRegistry& registry);

}  // namespace Platform
