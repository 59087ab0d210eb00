#pragma once
// Timed routines: coroutines that a behaviour starts and that resume once a
// frame after the every-frame callbacks. They wait for scaled seconds, frames
// or a condition, keep running while their behaviour is disabled, and stop
// when its object is deactivated or destroyed.
//
//   engine::Routine Blink() {
//     for (;;) { co_await engine::wait_seconds(0.5f); toggle(); }
//   }
//   start_routine(Blink());
#include <coroutine>
#include <functional>
#include <utility>

namespace engine {

struct RoutineWait {
  enum class Kind { NextFrame, Seconds, Frames, Until };
  Kind kind = Kind::NextFrame;
  float seconds = 0;
  int frames = 0;
  std::function<bool()> until;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Runs to its first wait inside start_routine, like a plain call.
    std::suspend_never initial_suspend() noexcept { return {}; }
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
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool done() const { return !handle_ || handle_.done(); }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct RoutineAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

inline RoutineAwaiter next_frame() {
  return {};
}
inline RoutineAwaiter wait_seconds(float s) {
  RoutineAwaiter a;
  a.wait.kind = RoutineWait::Kind::Seconds;
  a.wait.seconds = s;
  return a;
}
inline RoutineAwaiter wait_frames(int n) {
  RoutineAwaiter a;
  a.wait.kind = RoutineWait::Kind::Frames;
  a.wait.frames = n;
  return a;
}
inline RoutineAwaiter wait_until(std::function<bool()> condition) {
  RoutineAwaiter a;
  a.wait.kind = RoutineWait::Kind::Until;
  a.wait.until = std::move(condition);
  return a;
}

}  // namespace engine
