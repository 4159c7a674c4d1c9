#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/render/SdlPainter.h"
#include "app/render/TextEntry.h"
#include "platform/core/Canvas.h"
#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace Platform {
class Engine;
class Input;
}  // namespace Platform

namespace App {

// A window showing a portrait canvas scaled to fit (letterboxed), and the reader's input:
// the left mouse button is finger 0, Escape the back key, the arrow keys tilt the
// accelerometer while held; a click on an input field takes typed text (TextEntry), a click
// on a drop-down moves it to its next option.
class Window {
  public:
    // How far a held arrow key tilts the accelerometer, in g.
    static constexpr float kTilt = 0.5f;

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window, sized to fit the screen, for a canvas of this size. False with
    // *error set when there is no display or no renderer.
    bool Open(const std::string& title, Platform::Vec2 canvas, std::string* error);
    // The same for a story's canvas (its scale mode, letterbox colour and safe area), in a
    // window of `size` pixels when given.
    bool Open(const std::string& title, const Platform::CanvasSettings& canvas, Platform::Vec2 size,
              std::string* error);
    bool IsOpen() const { return renderer_ != nullptr; }

    // Feeds the events since the last call into input. False once the reader has closed
    // the window.
    bool PumpEvents(Platform::Input& input);
    // With an engine, clicks also reach input fields and drop-downs (see TextEntry).
    bool PumpEvents(Platform::Engine& engine);
    // Draws the list and shows it; a list that draws what the window already shows (and no
    // window event asked for a redraw) draws and presents nothing.
    void Show(const Platform::DrawList& list);
    // Frames drawn and presented so far (unchanged frames are not).
    uint64_t FramesDrawn() const { return framesDrawn_; }
    // Told what the reader does as input-script commands, in order (`press X Y`, `move X Y`,
    // `release`, `key back`, `tilt X Y`, `type PATH "TEXT"`, `select PATH INDEX`): played
    // back at the same frames, they give the engine the same input.
    void SetRecorder(std::function<void(const std::string&)> recorder);
    // Lets go of the input field that has the keyboard (its engine is going away).
    void ReleaseFocus() { text_.Release(); }
    // Whether frames wait for the display's refresh (else the caller paces them).
    bool VSync() const { return vsync_; }

    // The canvas point under a point of the window (y down), and back.
    Platform::Vec2 CanvasPoint(float x, float y) const;
    Platform::Vec2 WindowPoint(Platform::Vec2 canvasPoint) const;
    // Where the canvas lies in the window now.
    const Platform::CanvasView& view() const { return view_; }

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SdlPainter* painter() const { return painter_.get(); }
    Platform::Color background = Platform::Color::Black();

  private:
    void UpdateTilt(Platform::Input& input);
#ifdef __EMSCRIPTEN__
    void Finger(Platform::Input& input, Platform::Engine* engine, const SDL_TouchFingerEvent& f);
    static constexpr SDL_FingerID kNoFinger = -1;
    std::vector<SDL_FingerID> fingers_;  // the finger on each engine touch id
#endif
    bool Pump(Platform::Input& input, Platform::Engine* engine);
    // One event of each kind Pump reads; WindowEvent is false when the window closes.
    bool WindowEvent(const SDL_WindowEvent& event, Platform::Input& input);
    void Mouse(const SDL_Event& event, Platform::Input& input, Platform::Engine* engine);
    void Key(const SDL_KeyboardEvent& event, Platform::Input& input);

    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    // Follows the window's size: a new view for the painter (and the engine, when given).
    void UpdateView(Platform::Engine* engine);

    Platform::CanvasSettings canvas_;
    Platform::CanvasView view_;
    Platform::Vec2 pixelsPerPoint_{1, 1};  // renderer pixels per window point (high-DPI)
    bool vsync_ = false;
    bool mouseDown_ = false;
    TextEntry text_;
    bool left_ = false, right_ = false, up_ = false, down_ = false;
    Platform::DrawList shown_;  // what the window shows, texts owned
    Platform::Color shownBackground_;
    bool redraw_ = true;  // a window event asks for a full redraw
    uint64_t framesDrawn_ = 0;
    std::function<void(const std::string&)> record_;
    Platform::Vec2 tilt_;  // the tilt last given to the input
};

}  // namespace App
