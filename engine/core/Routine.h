// Routine: the game's timed sequences, as C++20 coroutines owned by a component and run by the scheduler.
//
//   Routine ILevelUp(float delay) {
//       co_await seconds(delay);          // scaled game time; returns the overshoot in seconds
//       co_await nextFrame();
//       co_await until([&] { return done; });
//       co_await OtherSequence();         // runs nested, owned by the same component
//   }
//   startRoutine(ILevelUp(0.5f));         // runs synchronously to its first wait
//
// A routine ends when the component that started it is deactivated or destroyed. A member
// routine of a component (or one whose first parameter is a component) also ends when that
// component is destroyed, so `other->startRoutine(ILevelUp(0))` never runs on a dead `this`
// and needs no check of its own after each wait.
//
// GCC 12 destroys twice a lambda or aggregate temporary with non-trivial members (a by-value
// std::string capture, a struct holding one) when it is built inside the co_await expression:
// `co_await until([name] { ... })` frees `name` twice. Name such a lambda first
// (`auto ready = [name] { ... }; co_await until(ready);`); captures by reference are fine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace ovalune {

class Component;

struct RoutineId {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;
    bool operator==(const RoutineId&) const = default;
    explicit operator bool() const { return slot != 0; }
};

/// A move-only coroutine frame. Until it is started on a component, destroying it frees the frame.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineId id;
        ObjectId subject;  // the component a member routine works on (`*this`), if any
        std::exception_ptr error;
        double resumedAt = 0;  // clock value when a timed wait ended (for the overshoot)
        double waitedUntil = 0;

        promise_type() = default;
        // The compiler offers the promise the routine's parameters, `*this` first for a member.
        // (A lambda's closure is incomplete inside its own body: test completeness first.)
        template <class Self, class... Args>
            requires requires { sizeof(Self); } && std::is_base_of_v<Component, std::remove_cvref_t<Self>>
        explicit promise_type(Self& self, Args&&...) : subject(self.id()) {}

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    explicit operator bool() const { return static_cast<bool>(h_); }

    /// Awaiting a routine runs it nested, owned by the awaiting routine's owner.
    struct NestedAwaiter;
    NestedAwaiter operator co_await() &&;

private:
    Handle h_;
};

/// Names a started routine; awaiting it waits until it ends (finishes or is stopped).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(RoutineId id) : id_(id) {}
    RoutineId id() const { return id_; }
    /// True while the routine has neither finished nor been stopped.
    bool running() const;
    explicit operator bool() const { return running(); }

    bool await_ready() const { return !running(); }
    bool await_suspend(Routine::Handle waiter);
    void await_resume() const {}

private:
    RoutineId id_;
};

struct Routine::NestedAwaiter {
    Routine child;
    bool await_ready() const { return !child; }
    bool await_suspend(Routine::Handle waiter);
    void await_resume() const {}
};

inline Routine::NestedAwaiter Routine::operator co_await() && { return NestedAwaiter{std::move(*this)}; }

/// Waits `t` seconds of scaled game time; resumes on the first frame at or after the deadline.
struct SecondsAwaiter {
    double seconds;
    bool realtime;
    double deadline = 0;
    Routine::Handle self;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    /// The overshoot: how far past the deadline the frame that resumed us was, in seconds.
    float await_resume() const;
};
inline SecondsAwaiter seconds(double t) { return SecondsAwaiter{t, false, 0, {}}; }
/// Waits `t` seconds of unscaled time (not stretched by the time scale).
inline SecondsAwaiter realSeconds(double t) { return SecondsAwaiter{t, true, 0, {}}; }

/// Resumes in the routine phase of the next frame.
struct NextFrameAwaiter {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};
inline NextFrameAwaiter nextFrame() { return {}; }

/// Resumes at the end of this frame, after rendering.
struct EndOfFrameAwaiter {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};
inline EndOfFrameAwaiter endOfFrame() { return {}; }

/// Resumes in the routine phase of the first later frame in which `pred` is true.
struct UntilAwaiter {
    std::function<bool()> pred;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};
inline UntilAwaiter until(std::function<bool()> pred) { return UntilAwaiter{std::move(pred)}; }

/// Suspends until some other main-thread code calls RoutineScheduler::resumeExternal on the
/// routine id it was given through `onSuspend` (how web requests complete into a routine).
struct ExternalAwaiter {
    std::function<void(RoutineId)> onSuspend;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const {}
};

}  // namespace ovalune
