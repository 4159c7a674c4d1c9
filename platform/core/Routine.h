#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace Platform {

// What a suspended routine waits for.
enum class WaitKind { None, Frame, Seconds, EndOfFrame };

// Shared by a routine and the routines it awaits: the innermost running coroutine and what
// it waits for. Owned by the engine's scheduler.
struct RoutineState {
    std::coroutine_handle<> current;
    WaitKind wait = WaitKind::None;
    double seconds = 0;
    bool done = false;
};

// A time-sliced routine on a C++20 coroutine. Move-only. Started on a component with
// StartRoutine; its first step runs at once. Inside, co_await NextFrame(), Seconds(s),
// EndOfFrame(), or another Routine (which runs to its end before the caller goes on).
class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) {
                    p.state->current = p.continuation;
                    return p.continuation;
                }
                p.state->done = true;
                p.state->wait = WaitKind::None;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }
    Handle Release() { return std::exchange(handle_, {}); }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    // Awaiting a routine runs it inside the caller: its first step at once, the caller
    // resumes when it ends; an error inside it goes on in the caller.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
        promise_type& child = handle_.promise();
        child.state = caller.promise().state;
        child.continuation = caller;
        child.state->current = handle_;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

  private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        RoutineState* s = h.promise().state;
        s->current = h;
        s->wait = kind;
        s->seconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume in the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::Frame, 0};
}
// Resume in the first frame whose time is at least now + seconds.
inline detail::WaitAwaiter Seconds(double seconds) {
    return {WaitKind::Seconds, seconds};
}
// Resume at the end of this frame, after layout.
inline detail::WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0};
}

}  // namespace Platform
