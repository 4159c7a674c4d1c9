/*
 * Describes the player's components to the type registry: the names they go by, the fields and
 * operations they expose, and the checks that belong to them. Each chain reads in order: Group
 * heads the fields after it, while Needed, ArgRange, WhenCalled and Reaches qualify the entry
 * before them. The strings are independent of the C++ names, so renaming a member leaves its
 * registered name as it was. A name given to Reaches refers to an operation of another component
 * and has to match the string registered there.
 */
#include "player/PlayerTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/BackButtonPause.h"
#include "player/ChapterDirector.h"
#include "player/ChapterFader.h"
#include "player/ChapterIntro.h"
#include "player/ComicControlPanel.h"
#include "player/ComicControlToggler.h"
#include "player/ComicManager.h"
#include "player/DialogController.h"
#include "player/SceneChanger.h"
#include "player/TimelineJumper.h"

using namespace VEL;

// The headers of Button, Text and Animator are included above because component headers such as
// ChapterIntro.h and ComicControlPanel.h only forward-declare them.
void RegisterPlayerTypes(Platform::TypeRegistry& registry) {
    using Managers::ChapterDirector;
    using Managers::ComicManager;
    using UI::ComicControlPanel;
    using Utility::ChapterFader;
    using Utility::SceneChanger;

    // The explicit argument types choose among overloads: Op<int> takes the one-argument
    // OpenChapter, which passes false for loadDiscrete. ChapterRange limits that number to the
    // listed chapters. The title and menu scene names have checks of their own, tied to the
    // operations that load them, so they stay out of CheckScene. The true given to Single goes
    // with the KeptAlive claim in ComicManager::Awake.
    registry.Component<ComicManager>("VEL.Managers.ComicManager")
        .Single(ComicManager::reference, true)
        .Menu("VEL/Managers/ComicManager")
        .Group("Comic Chapter Settings")
        .Field(&ComicManager::chapterNames, "chapterNames")
        .Group("Configuration")
        .Field(&ComicManager::autoConfigNames, "autoConfigNames")
        .Field(&ComicManager::baseChapterName, "baseChapterName")
        .Field(&ComicManager::menuSceneName, "menuSceneName")
        .Field(&ComicManager::titleSceneName, "titleSceneName")
        .Op<int>("OpenChapter", &ComicManager::OpenChapter)
        .ArgRange(&ComicManager::ChapterRange)
        .Op<bool>("OpenNextChapter", &ComicManager::OpenNextChapter)
        .Op<bool>("OpenPrevChapter", &ComicManager::OpenPrevChapter)
        .Op<bool>("OpenTitleScreen", &ComicManager::OpenTitleScreen)
        .WhenCalled(&ComicManager::CheckTitleScene)
        .Op<bool>("OpenMenuScreen", &ComicManager::OpenMenuScreen)
        .WhenCalled(&ComicManager::CheckMenuScene)
        .Validate(&ComicManager::OnValidate)
        .Check(&ComicManager::CheckScene);

    // ChangeScene is registered twice under one name, once for a string and once for an int, so
    // the argument type tells the two apart. The form with loadDiscrete that ComicManager calls is
    // not registered.
    registry.Component<SceneChanger>("VEL.Utility.SceneChanger")
        .Single(SceneChanger::reference, true)
        .Menu("VEL/Utility/SceneChanger")
        .Group("UI Elements")
        .Field(&SceneChanger::progressBars, "progressBars")
        .Group("Anim Settings")
        .Field(&SceneChanger::showParam, "showParam")
        .Field(&SceneChanger::closeParam, "closeParam")
        .Op<const std::string&>("ChangeScene", &SceneChanger::ChangeScene)
        .Op<int>("ChangeScene", &SceneChanger::ChangeScene)
        .Check(&SceneChanger::CheckScene);

    // Passes false to Single, as the entry for ComicControlPanel does, whose Awake claims its
    // reference for the scene only. Jump times are floats here, which is why ForwardComic and the
    // other callers in the panel narrow their doubles.
    registry.Component<ChapterDirector>("VEL.Managers.ChapterDirector")
        .Single(ChapterDirector::reference, false)
        .Menu("VEL/Managers/ChapterDirector")
        .Group("Director Settings")
        .Field(&ChapterDirector::chapterDirector, "chapterDirector")
        .Needed()
        .Op("PauseTimeline", &ChapterDirector::PauseTimeline)
        .Op("ResumeTimeline", &ChapterDirector::ResumeTimeline)
        .Op<float>("JumpToTime", &ChapterDirector::JumpToTime)
        .Op<float>("JumpToTimeForced", &ChapterDirector::JumpToTimeForced)
        .Check(&ChapterDirector::CheckScene);

    registry.Component<Utility::TimelineJumper>("VEL.Utility.TimelineJumper")
        .Menu("VEL/Utility/Timeline Jumper")
        .Group("Jump Settings")
        .Field(&Utility::TimelineJumper::jumpTime, "jumpTime")
        .Op("TimelineJump", &Utility::TimelineJumper::TimelineJump);

    // The element type of jumpTimes, registered apart from the component. The two times are
    // entered as seconds.frames and become seconds only in ConvertDialogTimes.
    registry.Record<ComicControlPanel::TimeData>("VEL.UI.ComicControlPanel.TimeData")
        .Field(&ComicControlPanel::TimeData::dialogStartTime, "dialogStartTime")
        .Field(&ComicControlPanel::TimeData::dialogEndTime, "dialogEndTime")
        .Field(&ComicControlPanel::TimeData::isDialog, "isDialog");

    // The references marked Needed are those that Initialise and the trigger methods rely on, and
    // CheckScene asks for the same set, so a new button or panel has to be added in both places.
    // The GoTo operations only pass the call on to ComicManager; Reaches ties each to the
    // operation it ends in, which for the menu is the one carrying CheckMenuScene.
    registry.Component<ComicControlPanel>("VEL.UI.ComicControlPanel")
        .Single(ComicControlPanel::reference, false)
        .Group("Settings")
        .Field(&ComicControlPanel::autoPauseOnDialog, "autoPauseOnDialog")
        .Group("Dialog Times")
        .Field(&ComicControlPanel::jumpTimes, "jumpTimes")
        .Field(&ComicControlPanel::dialogTimes, "dialogTimes")
        .Group("Buttons")
        .Field(&ComicControlPanel::tapAreaButton, "tapAreaButton")
        .Needed()
        .Field(&ComicControlPanel::playButton, "playButton")
        .Needed()
        .Field(&ComicControlPanel::pauseButton, "pauseButton")
        .Needed()
        .Field(&ComicControlPanel::forwardButton, "forwardButton")
        .Needed()
        .Field(&ComicControlPanel::rewindButton, "rewindButton")
        .Needed()
        .Field(&ComicControlPanel::restartButton, "restartButton")
        .Needed()
        .Field(&ComicControlPanel::homeButton, "homeButton")
        .Needed()
        .Group("Panels")
        .Field(&ComicControlPanel::confirmExitPanel, "confirmExitPanel")
        .Needed()
        .Field(&ComicControlPanel::menuPanel, "menuPanel")
        .Needed()
        .Group("Animation Settings")
        .Field(&ComicControlPanel::controlPanelAnimController, "controlPanelAnimController")
        .Needed()
        .Field(&ComicControlPanel::homePanelAnimController, "homePanelAnimController")
        .Needed()
        .Field(&ComicControlPanel::openTrigger, "openTrigger")
        .Field(&ComicControlPanel::closeTrigger, "closeTrigger")
        .Field(&ComicControlPanel::autoCloseSecs, "autoCloseSecs")
        .Op("ToggleControlPanel", &ComicControlPanel::ToggleControlPanel)
        .Op("PauseComic", &ComicControlPanel::PauseComic)
        .Op("ResumeComic", &ComicControlPanel::ResumeComic)
        .Op("ForwardComic", &ComicControlPanel::ForwardComic)
        .Op("RewindComic", &ComicControlPanel::RewindComic)
        .Op("RestartComic", &ComicControlPanel::RestartComic)
        .Op<bool>("ToggleConfirmExitPanel", &ComicControlPanel::ToggleConfirmExitPanel)
        .Op<bool>("ToggleMenuPanel", &ComicControlPanel::ToggleMenuPanel)
        .Op("GoToMainMenu", &ComicControlPanel::GoToMainMenu)
        .Reaches<ComicManager>("OpenMenuScreen")
        .Op("GoToNextChapter", &ComicControlPanel::GoToNextChapter)
        .Reaches<ComicManager>("OpenNextChapter")
        .Op("GoToPrevChapter", &ComicControlPanel::GoToPrevChapter)
        .Reaches<ComicManager>("OpenPrevChapter")
        .Op("DisableControls", &ComicControlPanel::DisableControls)
        .Op("EnableControls", &ComicControlPanel::EnableControls)
        .Check(&ComicControlPanel::CheckScene);

    // Only the operation is registered: the pause flag is run-time state that Awake clears.
    registry.Component<UI::DialogController>("VEL.UI.DialogController")
        .Op("PauseForDialog", &UI::DialogController::PauseForDialog);

    registry.Component<UI::ComicControlToggler>("VEL.UI.ComicControlToggler")
        .Op("EnableComicControl", &UI::ComicControlToggler::EnableComicControl)
        .Op("DisableComicControl", &UI::ComicControlToggler::DisableComicControl);

    registry.Component<Utility::BackButtonPause>("VEL.Utility.BackButtonPause")
        .Group("UI Display")
        .Field(&Utility::BackButtonPause::uiDisplay, "uiDisplay")
        .Needed()
        .Check(&Utility::BackButtonPause::CheckScene);

    registry.Record<ChapterFader::Question>("VEL.Utility.ChapterFader.Question")
        .Field(&ChapterFader::Question::question, "question")
        .Field(&ChapterFader::Question::answers, "answers");

    // Operations that leave the chapter are tied in two ways: next chapter and title through
    // Reaches to ComicManager, menu and end through checks of the fader's own. AnswerRange is a
    // member function, so the accepted answers can depend on the component's data, as ChapterRange
    // depends on chapterNames. Unlike the three entries before it, answerPrefab is not marked
    // Needed.
    registry.Component<ChapterFader>("VEL.Utility.ChapterFader")
        .Menu("VEL/Utility/Chapter Fader")
        .Group("Chapter Settings")
        .Field(&ChapterFader::currentChapterNumber, "currentChapterNumber")
        .Group("Questions")
        .Field(&ChapterFader::questions, "questions")
        .Field(&ChapterFader::questionString, "questionString")
        .Field(&ChapterFader::answerStrings, "answerStrings")
        .Group("Question Settings")
        .Field(&ChapterFader::questionFader, "questionFader")
        .Needed()
        .Field(&ChapterFader::questionText, "questionText")
        .Needed()
        .Field(&ChapterFader::answersHolder, "answersHolder")
        .Needed()
        .Field(&ChapterFader::answerPrefab, "answerPrefab")
        .Group("Chapter Change Settings")
        .Field(&ChapterFader::openChapterDiscrete, "openChapterDiscrete")
        .Op("OpenNextChapter", &ChapterFader::OpenNextChapter)
        .Reaches<ComicManager>("OpenNextChapter")
        .Op("GoToMenu", &ChapterFader::GoToMenu)
        .WhenCalled(&ChapterFader::CheckMenuScene)
        .Op("GoToTitle", &ChapterFader::GoToTitle)
        .Reaches<ComicManager>("OpenTitleScreen")
        .Op("GoToEnd", &ChapterFader::GoToEnd)
        .WhenCalled(&ChapterFader::CheckEndScene)
        .Op<int>("AnswerSelected", &ChapterFader::AnswerSelected)
        .ArgRange(&ChapterFader::AnswerRange)
        .Check(&ChapterFader::CheckScene);

    // No operation is registered, since the card does its work from Start. chapterNumber is text,
    // "Chapter 1" by default, so it is not tied to the index that ComicManager keeps.
    registry.Component<Utility::ChapterIntro>("VEL.Utility.ChapterIntro")
        .Menu("VEL/Utility/Chapter Intro")
        .Group("UI Elements")
        .Field(&Utility::ChapterIntro::chapterNumberText, "chapterNumberText")
        .Needed()
        .Field(&Utility::ChapterIntro::chapterNameText, "chapterNameText")
        .Needed()
        .Group("Chapter Info")
        .Field(&Utility::ChapterIntro::chapterNumber, "chapterNumber")
        .Field(&Utility::ChapterIntro::chapterName, "chapterName")
        .Check(&Utility::ChapterIntro::CheckScene);
}
