/*
 * Opens an SDL window with a renderer and painter, turns SDL events into touches, back presses and
 * tilt for the engine's input, and paints draw lists. Open has to succeed before the rest has an
 * effect on screen. Each pump first refreshes the view, which maps window points to canvas points,
 * then drains the event queue and last sets the acceleration. Show paints only when the list or
 * background differs from what is shown, or when redraw_ was raised by a window event or a changed
 * view. In a browser, two exported functions leave tilt and back gestures in a shared struct that
 * the next pump reads.
 */
#include "app/render/Window.h"

#include <algorithm>
#include <cmath>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/ScriptWords.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Trace.h"

namespace App {

namespace {
// The window's share of the screen's usable height (or width, for wide canvases).
constexpr float kScreenShare = 0.9f;

#ifdef __EMSCRIPTEN__
// What the web page passes on: the device's tilt (from its motion events, in g) and the
// browser's back gesture.
struct PageInput {
    // Never goes back to false: after the first report UpdateTilt keeps using the page's tilt,
    // even between reports.
    bool tilted = false;
    Platform::Vec3 tilt;
    // A count and not a flag, so two gestures between pumps become two back presses.
    int backs = 0;
} page;
#endif

// Whether a mouse event was made from a touch (in a browser, where fingers come on their own).
bool FromTouch([[maybe_unused]] Uint32 mouse) {
#ifdef __EMSCRIPTEN__
    // SDL gives this id to mouse events it makes from touches. Finger already handles the same
    // contact, so accepting both would press touch 0 twice.
    return mouse == SDL_TOUCH_MOUSEID;
#else
    // Finger events are not read here, so mouse events made from touches must pass for a touch to
    // count.
    return false;
#endif
}
}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void comicstage_tilt(float x, float y, float z) {
    page.tilted = true;
    page.tilt = {x, y, z};
}

extern "C" EMSCRIPTEN_KEEPALIVE void comicstage_back() {
    ++page.backs;
}
#endif

// Tears down in reverse order of creation: the painter uses the renderer, and the renderer belongs
// to the window. Each step has its own check because Open can fail halfway.
Window::~Window() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(const std::string& title, Platform::Vec2 canvas, std::string* error) {
    return Open(title, Platform::CanvasSettings::Sized(canvas), {}, error);
}

bool Window::Open(const std::string& title, const Platform::CanvasSettings& settings,
                  Platform::Vec2 size, std::string* error) {
    const Platform::Vec2 canvas = settings.size;
    // Reads SDL's last error, so call it right after the failing SDL call, before another one
    // replaces the message.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return false;
    };
    // A window already open keeps its canvas and size; the new settings are ignored.
    if (IsOpen()) return true;
    // Written as a negated comparison so that NaN is refused too. The fitting below divides by
    // both sides.
    if (!(canvas.x >= 1) || !(canvas.y >= 1)) {
        if (error) *error = "the canvas has no size";
        return false;
    }
    canvas_ = settings;
    // Remembers that this object started the video subsystem, so a new try after a failure does
    // not start it twice and the destructor quits it once.
    if (!video_) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display");
        video_ = true;
    }
    // Without a display SDL falls back on drivers that show nothing; take them only when
    // asked for by name (SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
    // The hint may list several drivers, so the current one is searched for within it: "x11,dummy"
    // also allows dummy.
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(wanted && SDL_strstr(wanted, driver))) {
        if (error) *error = "no display to open a window on";
        return false;
    }

    // Fit the canvas's shape into the screen's usable area.
    float w = canvas.x * 0.5f, h = canvas.y * 0.5f;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Height is tried first, then width if that is too wide. With 1920x1040 usable, a
        // 1080x1920 canvas gets 526.5x936; a 2000x1000 canvas would get 1872x936, past the 1728
        // allowed, so it becomes 1728x864.
        h = static_cast<float>(usable.h) * kScreenShare;
        w = h * canvas.x / canvas.y;
        if (w > static_cast<float>(usable.w) * kScreenShare) {
            w = static_cast<float>(usable.w) * kScreenShare;
            h = w * canvas.y / canvas.x;
        }
    }
    if (size.x >= 1 && size.y >= 1) w = size.x, h = size.y;
    // SDL reads this hint when a texture is created, so it is set before anything can create one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // smooth scaling of the canvas
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, static_cast<int>(std::lround(w))),
                               std::max(1, static_cast<int>(std::lround(h))),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail("cannot open a window");
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail("cannot draw in the window");
    SDL_RendererInfo info;
    // Taken from the renderer itself and not from the request, since the software fallback does
    // not ask for vsync.
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    // The painter draws in the window's own pixels, the canvas placed by its scale mode.
    painter_ = std::make_unique<SdlPainter>(renderer_, canvas);
    painter_->letterbox = settings.letterbox;
    // Needs the painter in place, as it hands it the first view. An engine learns the screen size
    // on the first pump that brings one.
    UpdateView(nullptr);
    SDL_StopTextInput();  // typing starts when an input field is clicked
    return true;
}

void Window::SetRecorder(std::function<void(const std::string&)> recorder) {
    record_ = recorder;
    text_.record = std::move(recorder);
}

bool Window::PumpEvents(Platform::Input& input) {
    return Pump(input, nullptr);
}

bool Window::PumpEvents(Platform::Engine& engine) {
    return Pump(engine.input(), &engine);
}

void Window::UpdateView(Platform::Engine* engine) {
    if (!renderer_ || !window_) return;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    // When the size is unknown or zero, the last view stays in use.
    if (SDL_GetRendererOutputSize(renderer_, &pw, &ph) != 0 || pw <= 0 || ph <= 0) return;
    SDL_GetWindowSize(window_, &ww, &wh);
    // An output 1600 pixels wide in a window 800 points wide gives 2. The fallback of 1 keeps
    // WindowPoint from dividing by zero.
    pixelsPerPoint_ = {ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1,
                       wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1};
    const Platform::Vec2 screen{static_cast<float>(pw), static_cast<float>(ph)};
    if (!(screen == view_.screen && view_.canvas == canvas_.size)) {
        view_ = Platform::MakeCanvasView(canvas_, screen);
        if (painter_) painter_->SetView(view_);
        redraw_ = true;
    }
    // Checked apart from view_, because Show or Open may have refreshed the view without an
    // engine, which would then miss the new size.
    if (engine && !(engine->canvasView().screen == screen)) engine->SetScreen(screen);
}

Platform::Vec2 Window::CanvasPoint(float x, float y) const {
    // Mouse events come in window points but the view works in renderer pixels: at 2 pixels per
    // point, x = 100 is looked up as 200.
    return view_.ToCanvas({x * pixelsPerPoint_.x, y * pixelsPerPoint_.y});
}

Platform::Vec2 Window::WindowPoint(Platform::Vec2 canvasPoint) const {
    const Platform::Vec2 p = view_.ToScreen(canvasPoint);
    return {p.x / pixelsPerPoint_.x, p.y / pixelsPerPoint_.y};
}

bool Window::Pump(Platform::Input& input, Platform::Engine* engine) {
    UpdateView(engine);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop goes on, so events queued behind the quit still reach the input.
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (!WindowEvent(e.window, input)) open = false;
                break;
#ifdef __EMSCRIPTEN__
            // In a browser every finger on the screen is a touch of its own; the mouse
            // events the browser makes from them are dropped.
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                Finger(input, engine, e.tfinger);
                break;
#endif
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONUP:
                Mouse(e, input, engine);
                break;
            case SDL_TEXTINPUT:
                text_.Type(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                Key(e.key, input);
                break;
            default:
                break;
        }
    }
#ifdef __EMSCRIPTEN__
    for (; page.backs > 0; --page.backs) input.PressBack();
#endif
    // Runs after the queue is empty, so it sees the final key state: an arrow pressed and released
    // within one pump gives no tilt.
    UpdateTilt(input);
    return open;
}

bool Window::WindowEvent(const SDL_WindowEvent& w, Platform::Input& input) {
    // The window system may have lost what was shown.
    if (w.event == SDL_WINDOWEVENT_EXPOSED || w.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SHOWN)
        redraw_ = true;
    // A finger that leaves with the focus is lifted.
    if (w.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        if (record_) record_("release");
        input.Release(0);
        // The button-up that may still follow is then ignored, and touch 0 is not released twice.
        mouseDown_ = false;
    }
    return w.event != SDL_WINDOWEVENT_CLOSE;
}

void Window::Mouse(const SDL_Event& e, Platform::Input& input, Platform::Engine* engine) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (FromTouch(e.button.which)) break;
            // A second press without a release between is ignored, which keeps presses and
            // releases of touch 0 in pairs.
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                const Platform::Vec2 at =
                    CanvasPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (record_) record_("press " + ScriptPoint(at));
                input.Press(0, at);
                if (engine) {
                    if (text_.Press(*engine, at))
                        SDL_StartTextInput();
                    else
                        SDL_StopTextInput();
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (FromTouch(e.motion.which)) break;
            // Hovering is not a touch, so motion counts only while the button is held.
            if (mouseDown_) {
                const Platform::Vec2 at =
                    CanvasPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                if (record_) record_("move " + ScriptPoint(at));
                input.Move(0, at);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (FromTouch(e.button.which)) break;
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                const Platform::Vec2 at =
                    CanvasPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                if (record_) {
                    // A release carries no position, so the final place goes out as a move first,
                    // in the script as in the input.
                    record_("move " + ScriptPoint(at));
                    record_("release");
                }
                input.Move(0, at);
                input.Release(0);
                mouseDown_ = false;
            }
            break;
        default:
            break;
    }
}

void Window::Key(const SDL_KeyboardEvent& k, Platform::Input& input) {
    const bool down = k.type == SDL_KEYDOWN;
    // A focused text field takes the keys that edit and end it.
    if (down && text_.Focused()) {
        // Only these keys are kept from the switch below; Escape and the arrows work as usual
        // while a field has the focus.
        if (k.keysym.sym == SDLK_BACKSPACE) {
            text_.Backspace();
            return;
        }
        if (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) {
            text_.Release();
            SDL_StopTextInput();
            return;
        }
    }
    switch (k.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            // Holding the key down gives one back press, not one for each repeat.
            if (down && !k.repeat) {
                if (record_) record_("key back");
                input.PressBack();
            }
            break;
        case SDLK_LEFT:
            left_ = down;
            break;
        case SDLK_RIGHT:
            right_ = down;
            break;
        case SDLK_UP:
            up_ = down;
            break;
        case SDLK_DOWN:
            down_ = down;
            break;
        default:
            break;
    }
}

void Window::UpdateTilt(Platform::Input& input) {
    // Opposite keys held together cancel out: 0.5 - 0.5 = 0.
    const float x = (right_ ? kTilt : 0.0f) - (left_ ? kTilt : 0.0f);
    const float y = (up_ ? kTilt : 0.0f) - (down_ ? kTilt : 0.0f);
    // Compared before tilt_ is overwritten, so an arrow held over many pumps is recorded once when
    // pressed and once when let go.
    if (record_ && !(Platform::Vec2(x, y) == tilt_)) record_("tilt " + ScriptPoint({x, y}));
    tilt_ = {x, y};
#ifdef __EMSCRIPTEN__
    // A device that reports its tilt drives the accelerometer; the arrow keys still add.
    if (page.tilted) {
        input.SetAcceleration({page.tilt.x + x, page.tilt.y + y, page.tilt.z});
        return;
    }
#endif
    input.SetAcceleration({x, y, 0});
}

#ifdef __EMSCRIPTEN__
void Window::Finger(Platform::Input& input, Platform::Engine* engine,
                    const SDL_TouchFingerEvent& f) {
    // Engine touch ids: the lowest free one, so a lone finger is touch 0 like the mouse.
    auto slot = std::find(fingers_.begin(), fingers_.end(), f.fingerId);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // The finger's place in window points, as the mouse's: the view maps it to the canvas.
    const Platform::Vec2 at = CanvasPoint(f.x * static_cast<float>(w), f.y * static_cast<float>(h));
    if (f.type == SDL_FINGERDOWN) {
        // A second down event for a finger that already has an id is ignored.
        if (slot != fingers_.end()) return;
        slot = std::find(fingers_.begin(), fingers_.end(), kNoFinger);
        // Slots are freed but never erased, so ids stay put while fingers are down. If fingers A
        // and B hold 0 and 1 and A lifts, the next finger takes 0 and B keeps 1.
        if (slot == fingers_.end()) slot = fingers_.insert(fingers_.end(), kNoFinger);
        *slot = f.fingerId;
        const int id = static_cast<int>(slot - fingers_.begin());
        input.Press(id, at);
        if (engine && id == 0) {
            if (text_.Press(*engine, at))
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        }
        return;
    }
    // Motion or lifting of a finger whose press was not seen has no touch id to act on.
    if (slot == fingers_.end()) return;
    const int id = static_cast<int>(slot - fingers_.begin());
    input.Move(id, at);
    if (f.type == SDL_FINGERUP) {
        input.Release(id);
        *slot = kNoFinger;
    }
}
#endif

void Window::Show(const Platform::DrawList& list) {
    if (!painter_) return;
    // Catches a resize since the last pump; a changed view raises redraw_, so an unchanged list is
    // still painted again.
    UpdateView(nullptr);
    // Nothing changed: spend nothing.
    if (!redraw_ && background == shownBackground_ && list.SameAs(shown_)) return;
    painter_->Paint(list, background);
    SDL_RenderPresent(renderer_);
    // Keeps its own copy for the next comparison, since the caller may reuse or change the list.
    shown_.KeepCopyOf(list);
    shownBackground_ = background;
    redraw_ = false;
    ++framesDrawn_;
}

}  // namespace App
