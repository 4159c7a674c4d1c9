// A chapter scene with the in-story phone, built in code, shared by the phone tests.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestControllers.h"
#include "TestRegistry.h"
#include "TestScene.h"
#include "phone/AppMarketScreen.h"
#include "phone/ChatController.h"
#include "phone/ChatListEntryController.h"
#include "phone/ChatListScreen.h"
#include "phone/ChatScreen.h"
#include "phone/InteractionPhone.h"
#include "phone/MyAccountScreen.h"
#include "phone/NotificationController.h"
#include "phone/PhoneController.h"
#include "phone/PhoneTypes.h"
#include "phone/ReplySelectController.h"
#include "platform/animation/Animator.h"
#include "platform/animation/Timeline.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "player/ChapterDirector.h"
#include "player/ComicControlPanel.h"
#include "player/PlayerTypes.h"

namespace PhoneTest {

using namespace Platform;
using VEL::Interactables::InteractionPhone;
using VEL::Managers::ChapterDirector;
using VEL::Phone::AppMarketScreen;
using VEL::Phone::ChatController;
using VEL::Phone::ChatListEntryController;
using VEL::Phone::ChatListScreen;
using VEL::Phone::ChatScreen;
using VEL::Phone::MyAccountScreen;
using VEL::Phone::NotificationController;
using VEL::Phone::PhoneController;
using VEL::Phone::ReplySelectController;
using VEL::UI::ComicControlPanel;
using BubbleType = ChatController::BubbleType;
using UserStatus = ChatListScreen::UserStatus;
using Strings = std::vector<std::string>;

// One registry for the whole phone test program. The engine of Rig and CallOf both use it, so a
// call's type and operation come from the same registry the engine works with.
inline const TypeRegistry& Registry() {
    return TestKit::SharedRegistry<RegisterPlatformTypes, RegisterPlayerTypes,
                                   RegisterPhoneTypes>();
}

// Hidden <-> Shown: "Show" and "Open" show, "Close" hides.
inline AnimatorControllerPtr ScreenController() {
    // A single controller, created at first use and shared by the screens and the notification
    // banner.
    static const AnimatorControllerPtr controller =
        TestKit::ShowHideController({"Show", "Open"}, {"Close"});
    return controller;
}

// Each call makes a new clip, so two clips of the same name are still different pointers. At 60
// frames per second the 0.2 s last 12 frames.
inline AudioClipPtr Clip(const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = 0.2f;
    return clip;
}

// The path is derived from the name: "default.png" gets "art/default.png".
inline SpritePtr Picture(const std::string& name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->fileName = name;
    sprite->path = "art/" + name;
    return sprite;
}

// A null parent makes a root object. Only the size is set; a position has to be given afterwards,
// as BuildPhone does for the phone.
inline GameObject* Box(Engine& e, const std::string& name, GameObject* parent, Vec2 size) {
    GameObject* o = e.CreateObject(name, parent);
    o->SetSize(size);
    return o;
}

inline TemplatePtr MakeTemplate(std::string rootName,
                                std::function<void(Engine&, GameObject& root)> fill) {
    auto t = std::make_shared<Template>();
    t->rootName = rootName;
    // `build` runs later, each time the template is instantiated, so it holds its own copies of
    // the name and of `fill`; references to the parameters would dangle by then.
    t->build = [rootName, fill](Engine& e, GameObject* parent) {
        GameObject* root = Box(e, rootName, parent, {600, 100});
        root->SetScale({0.5f, 0.5f, 0.5f});  // the phone sets it back to 1
        // The root already has its parent, size and scale when `fill` runs, so `fill` only adds
        // components and children.
        fill(e, *root);
        return root;
    };
    return t;
}

// A text bubble: a row (horizontal group, button) > Background (image) > Label (text).
inline TemplatePtr TextBubble(const std::string& name) {
    // The three text bubbles are built alike and differ only in the root's name, which is how
    // Children() shows which size was picked.
    return MakeTemplate(name, [](Engine& e, GameObject& root) {
        root.AddComponent<HorizontalLayoutGroup>();
        root.AddComponent<Button>();
        GameObject* background = Box(e, "Background", &root, {500, 100});
        background->AddComponent<Image>();
        Box(e, "Label", background, {480, 90})->AddComponent<Text>();
    });
}

// A picture bubble: a row > Frame (image) > Picture (image); a caption label that the phone
// must leave alone.
inline TemplatePtr PictureBubble() {
    // The row has no button, unlike a text bubble. Of the two nested images, Frame's is met first
    // on the way down from the root, so code that wants the picture has to look past it.
    return MakeTemplate("PicBubble", [](Engine& e, GameObject& root) {
        root.AddComponent<HorizontalLayoutGroup>();
        GameObject* frame = Box(e, "Frame", &root, {400, 300});
        frame->AddComponent<Image>();
        Box(e, "Picture", frame, {380, 280})->AddComponent<Image>();
        // The preset text makes an overwritten caption visible to a test.
        Box(e, "Caption", frame, {380, 20})->AddComponent<Text>()->text = "caption";
    });
}

inline TemplatePtr HeadingTemplate() {
    // Has a label but no button.
    return MakeTemplate("Category", [](Engine& e, GameObject& root) {
        Box(e, "Label", &root, {600, 100})->AddComponent<Text>();
    });
}

// A contact row: button and entry controller on the root; Picture, Name, Status, Mark.
inline TemplatePtr RowTemplate() {
    return MakeTemplate("Row", [](Engine& e, GameObject& root) {
        root.AddComponent<Image>();
        root.AddComponent<Button>();
        // The entry's references are set while the row is being built, so each row points at its
        // own children and not at those of another row.
        auto* entry = root.AddComponent<ChatListEntryController>();
        entry->profileImage = Box(e, "Picture", &root, {100, 100})->AddComponent<Image>();
        entry->profileImage->sprite = Picture("default.png");
        entry->profileNameText = Box(e, "Name", &root, {300, 50})->AddComponent<Text>();
        entry->statusText = Box(e, "Status", &root, {300, 50})->AddComponent<Text>();
        entry->statusImage = Box(e, "Mark", &root, {20, 20})->AddComponent<Image>();
        // Grey is neither the online green nor the offline red, so a row whose status was never
        // applied can be told from both.
        entry->statusImage->color = {0.5f, 0.5f, 0.5f, 1};
        entry->onlineColor = {0, 1, 0, 1};
        entry->offlineColor = {1, 0, 0, 1};
    });
}

inline TemplatePtr ReplyTemplate() {
    // The label starts without text set here, so any text found on a reply was put there after it
    // was built.
    return MakeTemplate("Reply", [](Engine& e, GameObject& root) {
        root.AddComponent<Image>();
        root.AddComponent<Button>();
        Box(e, "Label", &root, {500, 80})->AddComponent<Text>();
    });
}

inline TemplatePtr ReplyPicTemplate() {
    // The image sits on the child and the root has none, the reverse of the text reply, whose only
    // image is on the root.
    return MakeTemplate("ReplyPic", [](Engine& e, GameObject& root) {
        root.AddComponent<Button>();
        Box(e, "Image", &root, {200, 200})->AddComponent<Image>();
    });
}

// Fields not set here keep the defaults of ChatEntry. Small is the default size, while Reply()
// defaults to Medium, so the two kinds differ in a test that names no size.
inline ChatController::ChatEntry Message(std::string text, BubbleType type = BubbleType::Small) {
    ChatController::ChatEntry m;
    m.chatMsg = std::move(text);
    m.bubbleType = type;
    return m;
}

// `text` goes into chatMsg, the same field name a message uses, and `shortText` is kept apart from
// it. The branch index is stored as given, without a range check.
inline ChatController::ReplyEntry Reply(std::string shortText, std::string text, int branch,
                                        BubbleType type = BubbleType::Medium) {
    ChatController::ReplyEntry r;
    r.shortText = std::move(shortText);
    r.chatMsg = std::move(text);
    r.replyBranchIndex = branch;
    r.bubbleType = type;
    return r;
}

// The lists are taken by value and moved in, so callers can pass braced lists of Message() and
// Reply(). A branch without replies is not marked as an end branch by itself; `end` has to be
// passed.
inline ChatController::ConversationBranch Branch(std::vector<ChatController::ChatEntry> messages,
                                                 std::vector<ChatController::ReplyEntry> replies,
                                                 bool end = false) {
    ChatController::ConversationBranch b;
    b.messages = std::move(messages);
    b.replies = std::move(replies);
    b.endBranch = end;
    return b;
}

// Sets only the name and status; the other fields of the user keep their defaults.
inline ChatListScreen::ChatUser User(std::string name, UserStatus status) {
    ChatListScreen::ChatUser u;
    u.userName = std::move(name);
    u.status = status;
    return u;
}

// A scene-data call of `operation` on `target`, as a story file would set it.
template <class T>
PersistentCall CallOf(T& target, const char* operation, Value argument = Value{}) {
    PersistentCall call;
    call.target = Ref<Object>(&target);
    // The lookup goes by T, the type the target is passed as, and its result is used at once, so T
    // has to be a registered type.
    call.targetType = Registry().Find<T>();
    call.operation = call.targetType->FindOperation(operation);
    // An unknown name stops the test here with a clear message instead of leaving a call without
    // an operation in the scene data.
    if (!call.operation) throw std::runtime_error(std::string("no operation ") + operation);
    call.argument = std::move(argument);
    return call;
}

// Everything of the phone scene, filled by BuildPhone.
struct Phone {
    // Plain pointers to objects of the loaded scene, of use only while that scene lives. They are
    // null until their builder has run, and several builders read fields filled by earlier ones.
    Timeline* timeline = nullptr;
    InteractionPhone* interaction = nullptr;
    PhoneController* controller = nullptr;
    GameObject* screens = nullptr;  // the screens' parent
    ChatListScreen* chatList = nullptr;
    MyAccountScreen* account = nullptr;
    GameObject* signUp = nullptr;
    GameObject* newAccount = nullptr;
    // `chats` and `convos` run in parallel: entry i of both sits on the same object, "Chat<i>".
    std::vector<ChatScreen*> chats;
    std::vector<ChatController*> convos;
    AppMarketScreen* market = nullptr;
    GameObject* footer = nullptr;
    ReplySelectController* replies = nullptr;
    NotificationController* notification = nullptr;
    GameObject* popup = nullptr;
};

// The control panel over the phone, for the tests of its buttons.
inline void BuildControlPanel(Engine& e) {
    auto* overlay = Box(e, "Overlay", nullptr, {1080, 1920});
    auto* panel = overlay->AddComponent<ComicControlPanel>();
    auto* tap = Box(e, "TapArea", overlay, {1080, 1920});
    tap->AddComponent<Image>();
    panel->tapAreaButton = tap->AddComponent<Button>();
    // The loop goes over pointers to the panel's fields. All six buttons carry the name "Button",
    // so a test tells them apart by field and not by path.
    for (auto* field : {&panel->playButton, &panel->pauseButton, &panel->forwardButton,
                        &panel->rewindButton, &panel->restartButton, &panel->homeButton})
        *field = Box(e, "Button", overlay, {10, 10})->AddComponent<Button>();
    auto* bar = Box(e, "Bar", overlay, {10, 10});
    // Unlike the phone's screens, the two animators here are given no controller.
    panel->controlPanelAnimController = bar->AddComponent<Animator>();
    panel->homePanelAnimController = Box(e, "Home", overlay, {10, 10})->AddComponent<Animator>();
    panel->confirmExitPanel = Box(e, "ConfirmExit", overlay, {10, 10});
    panel->menuPanel = Box(e, "Menu", overlay, {10, 10});
}

// A screen of the phone: a full-size box with the screens' animator.
inline GameObject* PhoneScreen(Engine& e, Phone& p, const std::string& name) {
    // Needs p.screens, so BuildPhone creates that parent before the first screen.
    GameObject* o = Box(e, name, p.screens, {1080, 1600});
    o->AddComponent<Animator>()->controller = ScreenController();
    return o;
}

// Chat screen i with its conversation, bubbles and sounds.
inline void BuildChat(Engine& e, Phone& p, int i) {
    // `i` must equal the number of chats built so far, or the object's name no longer matches its
    // index in the lists. BuildPhone ensures this by counting up from 0.
    GameObject* o = PhoneScreen(e, p, "Chat" + std::to_string(i));
    o->AddComponent<AudioSource>();
    p.chats.push_back(o->AddComponent<ChatScreen>());
    auto* chat = o->AddComponent<ChatController>();
    p.convos.push_back(chat);
    // The controller gets its chat screens here, one by one, and not in WireController.
    p.controller->chatScreens.push_back(p.chats.back());
    // The view is kept low on purpose for scrolling: rows are built 100 high, so three at that
    // height already exceed its 250.
    GameObject* view = Box(e, "View", o, {1080, 250});
    chat->bodyScroller = view->AddComponent<ScrollRect>();
    // Starts with height 0 and takes its height from its children through fitContent.
    GameObject* holder = Box(e, "Holder", view, {1080, 0});
    auto* group = holder->AddComponent<VerticalLayoutGroup>();
    group->fitContent = true;
    // The scrolled content and the parent of the bubbles are the same object, so an added bubble
    // lengthens what can be scrolled.
    chat->bodyScroller->content = holder;
    chat->msgBubbleHolder = holder;
    // Both indicators are children of the holder like the bubbles, so they also turn up in
    // Children() and Labels() of it.
    chat->typingIndicator = Box(e, "Typing", holder, {200, 50});
    chat->replyTypingIndicator = Box(e, "ReplyTyping", holder, {200, 50});
    chat->smallBubble = TextBubble("SmallBubble");
    chat->mediumBubble = TextBubble("MediumBubble");
    chat->largeBubble = TextBubble("LargeBubble");
    chat->picBubble = PictureBubble();
    // Copies the pointer as it stands, so the PhoneController has to exist before the first chat
    // is built.
    chat->phController = p.controller;
    chat->typingAudio = Clip("typing.wav");
    chat->msgReceiveAudio = Clip("receive.wav");
    chat->msgSendAudio = Clip("send.wav");
}

inline void BuildMarket(Engine& e, Phone& p) {
    GameObject* market = PhoneScreen(e, p, "AppMarket");
    p.market = market->AddComponent<AppMarketScreen>();
    // A plain box without a Button component.
    p.market->installButton = Box(e, "Install", market, {200, 100});
    GameObject* installing = Box(e, "Installing", market, {600, 50});
    p.market->installingHolder = installing;
    // The fill image is a child of the installing holder, so it shows and hides with it.
    p.market->progressFillImage = Box(e, "Fill", installing, {600, 50})->AddComponent<Image>();
    p.market->installedHolder = Box(e, "Installed", market, {600, 100});
    p.market->installationCompletePopup = Box(e, "Popup", market, {600, 400});
    p.market->phController = p.controller;
    p.market->userName = "Mara";
}

// The reply footer, shared by every conversation.
inline void BuildFooter(Engine& e, Phone& p) {
    p.footer = Box(e, "Footer", p.screens, {1080, 200});
    p.replies = p.footer->AddComponent<ReplySelectController>();
    // The layout element sits on the footer itself, while the normal footer (200 high) and the
    // reply form (400 high) are its children.
    p.replies->replyFooterLayout = p.footer->AddComponent<LayoutElement>();
    p.replies->normalFooter = Box(e, "Normal", p.footer, {1080, 200});
    GameObject* replyForm = Box(e, "ReplyForm", p.footer, {1080, 400});
    p.replies->replyFooter = replyForm;
    p.replies->replyButtonHolder = Box(e, "Buttons", replyForm, {1080, 400});
    p.replies->replyPrefab = ReplyTemplate();
    p.replies->replyPicPrefab = ReplyPicTemplate();
    // Reaches only the conversations that exist by now, so the footer has to be built after all
    // the chats.
    for (auto* chat : p.convos) chat->replySelectorDisplay = p.replies;
}

// The offline popup and the notification banner.
inline void BuildPopups(Engine& e, Phone& p) {
    p.popup = Box(e, "OfflinePopup", p.screens, {600, 300});
    GameObject* banner = Box(e, "Notification", p.screens, {1000, 150});
    banner->AddComponent<Animator>()->controller = ScreenController();
    banner->AddComponent<Image>();
    banner->AddComponent<Button>();
    p.notification = banner->AddComponent<NotificationController>();
    p.notification->notificationText = Box(e, "Label", banner, {900, 100})->AddComponent<Text>();
    // The chat list gets the same banner that WireController gives to the phone controller.
    // p.chatList must be set before this runs.
    p.chatList->notification = p.notification;
}

inline void WireController(Phone& p) {
    // Copies the pointers as they are at this moment, so it comes after all the builders; a part
    // made later would stay null in the controller.
    p.controller->chatListScreen = p.chatList;
    p.controller->myAccountScreen = p.account;
    p.controller->signUpScreen = p.signUp;
    p.controller->newAccountScreen = p.newAccount;
    p.controller->appMarketScreen = p.market;
    p.controller->footer = p.footer;
    p.controller->notification = p.notification;
    p.controller->userOfflinePopup = p.popup;
}

// A chapter scene: "Director" (a playing 100 s timeline and the ChapterDirector), "Overlay"
// (a ComicControlPanel, when `withPanel`), and "Phone":
//   Phone (PhoneController, AudioSource) > Screens > ChatList, MyAccount, SignUp, NewAccount,
//   Chat0.., AppMarket, Footer, OfflinePopup, Notification; Phone > Interaction.
// Each chat screen: Chat<i> (animator, ChatScreen, ChatController, audio) > View (scroll
// view 250 high) > Holder (vertical group fitted to its children) > Typing, ReplyTyping.
// `configure` runs before the creation callbacks, with every field set to its test value.
inline void BuildPhone(Engine& e, Phone& p, int chatCount,
                       const std::function<void(Phone&)>& configure, bool withPanel) {
    auto* director = e.CreateObject("Director");
    p.timeline = director->AddComponent<Timeline>();
    auto asset = std::make_shared<TimelineAsset>();
    // At 60 frames per second 100 s are 6000 frames, long enough for a test's run to stay within
    // the timeline.
    asset->duration = 100;
    p.timeline->timeline = asset;
    director->AddComponent<ChapterDirector>()->chapterDirector = p.timeline;
    if (withPanel) BuildControlPanel(e);

    auto* phone = Box(e, "Phone", nullptr, {1080, 1920});
    // The centre of a 1080 by 1920 canvas, the size of the phone itself.
    phone->SetLocalPosition({540, 960, 0});
    phone->AddComponent<AudioSource>();
    // Comes before the screens because BuildChat and BuildMarket store this pointer.
    p.controller = phone->AddComponent<PhoneController>();
    p.controller->buttonClickAudio = Clip("click.wav");
    p.screens = Box(e, "Screens", phone, {1080, 1920});

    GameObject* list = PhoneScreen(e, p, "ChatList");
    p.chatList = list->AddComponent<ChatListScreen>();
    p.chatList->chatListHolder = Box(e, "Rows", list, {1080, 1600});
    p.chatList->chatListHolder->AddComponent<VerticalLayoutGroup>();
    p.chatList->categoryInfoPrefab = HeadingTemplate();
    p.chatList->chatListEntryPrefab = RowTemplate();
    p.account = PhoneScreen(e, p, "MyAccount")->AddComponent<MyAccountScreen>();
    p.signUp = Box(e, "SignUp", p.screens, {1080, 1600});
    p.newAccount = Box(e, "NewAccount", p.screens, {1080, 1600});
    // The chats come before the footer, which links itself to each of them. A count of 0 leaves
    // both chat lists empty.
    for (int i = 0; i < chatCount; ++i) BuildChat(e, p, i);
    BuildMarket(e, p);
    BuildFooter(e, p);
    BuildPopups(e, p);
    WireController(p);

    p.interaction = e.CreateObject("Interaction", phone)->AddComponent<InteractionPhone>();
    p.interaction->phController = p.controller;

    // The default of Rig is an empty function, which would throw if it were called, hence the
    // test.
    if (configure) configure(p);
}

// An engine with the trace kept and animator triggers traced, driven at 60 fps, with the
// phone scene "Chapter" loaded (its start callbacks run in the first frame).
struct Rig {
    // Mutable because the const helpers below read the trace through it. It is declared before the
    // driver, which is constructed from it.
    mutable Engine e{Registry()};
    HeadlessDriver driver{e};
    Phone p;

    explicit Rig(std::function<void(Phone&)> configure = {}, int chatCount = 2,
                 bool withPanel = true) {
        // Tracing is switched on before the scene loads, so the lines of the creation callbacks
        // and of the first frame are kept too.
        e.trace().SetKeepLines(true);
        e.trace().SetAnimatorTracing(true);
        // The builder stays in the engine's catalogue and fills `p` through `this`, so a Rig must
        // remain where it was constructed.
        e.catalogue().Add("Chapter", [this, configure, chatCount, withPanel](Engine& en) {
            BuildPhone(en, p, chatCount, configure, withPanel);
        });
        e.MakeCurrent();
        e.LoadSceneNow("Chapter");
        driver.Step();
    }

    // Runs `f` as the engine runs a scene event: an error becomes one error line.
    template <class F>
    void Guarded(F&& f) {
        // The phone controller is passed as the object on whose behalf `f` runs.
        e.Guard(p.controller, std::forward<F>(f));
    }

    GameObject& Find(const std::string& path) { return TestKit::FindObject(e, path); }
    Strings Lines(const char* kind) const { return e.trace().Texts(kind); }
    size_t Count(const char* kind, const std::string& text) const {
        size_t n = 0;
        // Counts whole texts only; a line that merely contains `text` does not count.
        for (const auto& t : e.trace().Texts(kind)) n += t == text ? 1 : 0;
        return n;
    }
    // Time of the first trace line of that kind and text after `after`, or -1.
    double TimeOf(const char* kind, const std::string& text, double after = -1) const {
        // The comparison is strict: with matching lines at 0.5, 0.5 and 1.0, passing 0.5 as
        // `after` gives 1.0. The default of -1 lets a line at time 0 match.
        for (const auto& line : e.trace().Lines())
            if (line.kind == kind && line.text == text && line.time > after) return line.time;
        return -1;
    }
    // Children of an object, by name, in sibling order (those being destroyed left out).
    static Strings Children(const GameObject& o) {
        Strings names;
        // Destroyed objects stay in the child list for a while, so they are filtered out here.
        // Inactive children are listed as well.
        for (size_t i = 0; i < o.ChildCount(); ++i)
            if (!o.Child(i)->IsPendingDestroy()) names.push_back(o.Child(i)->Name());
        return names;
    }
    // The texts of the first label of each child (empty for a child without one).
    static Strings Labels(const GameObject& o) {
        Strings texts;
        for (size_t i = 0; i < o.ChildCount(); ++i) {
            if (o.Child(i)->IsPendingDestroy()) continue;
            // `true` includes inactive objects, so a hidden label is read too. Labels() skips the
            // same children as Children(), so the entries of the two lists match by index.
            auto* t = o.Child(i)->GetComponentInChildren<Text>(true);
            texts.push_back(t ? t->text : "");
        }
        return texts;
    }
    // Call it before the action under test, so that Count() and TimeOf() see only what follows.
    void ClearTrace() { e.trace().ClearLines(); }
};

}  // namespace PhoneTest
