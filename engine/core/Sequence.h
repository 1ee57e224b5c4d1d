#pragma once
// Timed sequences: coroutines that a component starts and the engine resumes once per frame,
// after the every-frame callbacks, when what they wait for has come.
//
//   Sequence GameController::NextWave() {
//     co_await WaitSeconds(2.0f);   // scaled game time: stands still while paused
//     CreateWave();
//   }
//   ... StartSequence(NextWave());
#include <coroutine>
#include <exception>
#include <utility>

namespace eng {

enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame };

class Sequence {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;     // deadline on the clock that `wait` names
    long long frame = 0;  // frame in which a NextFrame wait began
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaitables. Each records its wait on the promise; the engine's sequence runner checks it.
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time (stands still while the time scale is 0).
inline WaitAwaiter WaitSeconds(double seconds) { return {WaitKind::ScaledSeconds, seconds}; }
// Waits `seconds` of real time, whatever the time scale.
inline WaitAwaiter WaitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
// Waits until the next frame's sequence pass.
inline WaitAwaiter WaitFrame() { return {WaitKind::NextFrame, 0}; }

}  // namespace eng
