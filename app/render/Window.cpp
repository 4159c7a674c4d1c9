#include "app/render/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Trace.h"

namespace App {

namespace {
// The window's share of the screen's usable height (or width, for wide canvases).
constexpr float kScreenShare = 0.9f;
}  // namespace

Window::~Window() {
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::Open(const std::string& title, Platform::Vec2 canvas, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return false;
    };
    if (IsOpen()) return true;
    if (!(canvas.x >= 1) || !(canvas.y >= 1)) {
        if (error) *error = "the canvas has no size";
        return false;
    }
    canvas_ = canvas;
    if (!video_) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display");
        video_ = true;
    }
    // Without a display SDL falls back on drivers that show nothing; take them only when
    // asked for by name (SDL_VIDEODRIVER=offscreen).
    const char* driver = SDL_GetCurrentVideoDriver();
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
        h = static_cast<float>(usable.h) * kScreenShare;
        w = h * canvas.x / canvas.y;
        if (w > static_cast<float>(usable.w) * kScreenShare) {
            w = static_cast<float>(usable.w) * kScreenShare;
            h = w * canvas.y / canvas.x;
        }
    }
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
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    // Drawing happens in canvas pixels; SDL scales and letterboxes them into the window and
    // reports mouse positions in canvas pixels too.
    SDL_RenderSetLogicalSize(renderer_, static_cast<int>(std::lround(canvas.x)),
                             static_cast<int>(std::lround(canvas.y)));
    painter_ = std::make_unique<SdlPainter>(renderer_, canvas);
    SDL_StopTextInput();  // typing starts when an input field is clicked
    return true;
}

void Window::SetRecorder(std::function<void(const std::string&)> recorder) {
    record_ = recorder;
    text_.record = std::move(recorder);
}

namespace {
std::string Point(Platform::Vec2 p) {
    return Platform::FormatNumber(p.x) + " " + Platform::FormatNumber(p.y);
}
}  // namespace

bool Window::PumpEvents(Platform::Input& input) {
    return Pump(input, nullptr);
}

bool Window::PumpEvents(Platform::Engine& engine) {
    return Pump(engine.input(), &engine);
}

bool Window::Pump(Platform::Input& input, Platform::Engine* engine) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
                // The window system may have lost what was shown.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN)
                    redraw_ = true;
                // A finger that leaves with the focus is lifted.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                    if (record_) record_("release");
                    input.Release(0);
                    mouseDown_ = false;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    const Platform::Vec2 at =
                        CanvasPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    if (record_) record_("press " + Point(at));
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
                if (mouseDown_) {
                    const Platform::Vec2 at =
                        CanvasPoint(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    if (record_) record_("move " + Point(at));
                    input.Move(0, at);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    const Platform::Vec2 at =
                        CanvasPoint(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    if (record_) {
                        record_("move " + Point(at));
                        record_("release");
                    }
                    input.Move(0, at);
                    input.Release(0);
                    mouseDown_ = false;
                }
                break;
            case SDL_TEXTINPUT:
                text_.Type(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                if (down && text_.Focused()) {
                    if (e.key.keysym.sym == SDLK_BACKSPACE) {
                        text_.Backspace();
                        break;
                    }
                    if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                        text_.Release();
                        SDL_StopTextInput();
                        break;
                    }
                }
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        if (down && !e.key.repeat) {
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
                break;
            }
            default:
                break;
        }
    }
    UpdateTilt(input);
    return open;
}

void Window::UpdateTilt(Platform::Input& input) {
    const float x = (right_ ? kTilt : 0.0f) - (left_ ? kTilt : 0.0f);
    const float y = (up_ ? kTilt : 0.0f) - (down_ ? kTilt : 0.0f);
    if (record_ && !(Platform::Vec2(x, y) == tilt_)) record_("tilt " + Point({x, y}));
    tilt_ = {x, y};
    input.SetAcceleration({x, y, 0});
}

void Window::Show(const Platform::DrawList& list) {
    if (!painter_) return;
    // Nothing changed: spend nothing.
    if (!redraw_ && background == shownBackground_ && list.SameAs(shown_)) return;
    painter_->Paint(list, background);
    SDL_RenderPresent(renderer_);
    shown_.KeepCopyOf(list);
    shownBackground_ = background;
    redraw_ = false;
    ++framesDrawn_;
}

}  // namespace App
