#pragma once
// Cooperative routines on C++20 coroutines, resumed by the frame loop.
//
//   Routine Blink() { WaitForSeconds w(0.5f); for (;;) { Toggle(); co_await w; } }
//   StartCoroutine(Blink());
//
// co_await NextFrame{} resumes after the Update pass of the next frame, a WaitForSeconds after the
// Update pass of the first frame whose game time reaches start + seconds, and WaitForEndOfFrame{}
// after drawing in the current frame.
#include "engine/coroutine.h"
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Component;

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame };

struct RoutineState {
    WaitKind wait = WaitKind::None;
    float seconds = 0;
    double startTime = 0;
    int64_t startFrame = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineState state;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Identifies a started routine; 0 is none.
using RoutineHandle = uint64_t;

namespace detail {
void BeginWait(RoutineState& s, WaitKind kind, float seconds);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise().state, WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise().state, WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

// Made once and awaited as often as needed.
class WaitForSeconds {
public:
    explicit WaitForSeconds(float seconds) : seconds_(seconds) {}
    float seconds() const { return seconds_; }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::BeginWait(h.promise().state, WaitKind::Seconds, seconds_); }
    void await_resume() const noexcept {}

private:
    float seconds_;
};

}  // namespace engine
