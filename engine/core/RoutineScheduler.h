// RoutineScheduler: owns every started routine and resumes it at its point in the frame.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "engine/core/Routine.h"

namespace ovalune {

class Component;

/// Waiting routines live in per-kind structures: a time-ordered heap for timed waits (a frame
/// only looks at the routines that are due), plain lists for next-frame and end-of-frame waits,
/// and a list of predicates for until(). Stopping a routine frees its frame at once unless it
/// is the one running, which is freed as soon as it suspends.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// The scheduler of the running engine.
    static RoutineScheduler& current();
    static void bind(RoutineScheduler* s);

    /// Adopts `r` as owned by `owner` and runs it to its first wait. A member routine of another
    /// component also ends when that one is destroyed (stopAllFor); when it is gone already, the
    /// routine does not start.
    RoutineHandle start(Component& owner, Routine r);
    void stop(RoutineId id);
    void stopAll(Component& owner);
    /// Stops the routines that run for `subject` on other components (it is being destroyed).
    void stopAllFor(Component& subject);
    bool running(RoutineId id) const;
    /// True once the routine is gone or has been told to stop (it may still be on the stack).
    bool stopping(RoutineId id) const {
        const Rec* r = rec(id);
        return !r || r->killed;
    }
    std::size_t count() const { return live_; }
    /// True when a routine waits for the end of this frame (the window then hands the drawn frame
    /// to ScreenCapture, so a routine that reads the screen there sees the picture).
    bool endOfFrameWaiting() const { return !endOfFrame_.empty(); }

    // Called by the awaiters.
    void waitSeconds(RoutineId id, double deadline, bool realtime);
    void waitNextFrame(RoutineId id);
    void waitEndOfFrame(RoutineId id);
    void waitUntil(RoutineId id, std::function<bool()> pred);
    void waitFor(RoutineId waiter, RoutineId target);
    void setNested(RoutineId parent, RoutineId child);
    void waitExternal(RoutineId id);
    /// Resumes a routine parked by ExternalAwaiter (main thread only); false when it is gone.
    bool resumeExternal(RoutineId id);
    Component* owner(RoutineId id) const;

    /// Samples the clocks once at the start of a frame; waits begun during the frame count from here.
    void beginFrame(std::int64_t frame, double time, double unscaledTime) {
        frame_ = frame;
        now_ = time;
        unscaledNow_ = unscaledTime;
    }
    /// The routine phase of the frame: next-frame waits, due timed waits, until() predicates.
    void runFrame(std::int64_t frame, double time, double unscaledTime);
    /// The end-of-frame phase.
    void runEndOfFrame(std::int64_t frame);
    /// Clock used by waits started now.
    double now(bool realtime) const { return realtime ? unscaledNow_ : now_; }

private:
    enum class Wait : std::uint8_t { None, Seconds, NextFrame, EndOfFrame, Until, Routine, External };
    struct Rec {
        Routine::Handle h;
        std::uint32_t gen = 1;
        Component* owner = nullptr;
        std::uint32_t ownerIndex = 0;
        Component* subject = nullptr;  // set when it runs for a component other than its owner
        std::uint32_t subjectIndex = 0;
        Wait wait = Wait::None;
        std::int64_t waitFrame = 0;  // frame in which the wait began
        bool running = false;
        bool killed = false;
        bool used = false;
        std::uint64_t waitSeq = 0;  // identifies the current timed wait among stale heap entries
        RoutineId nested;           // child started by co_await Routine, stopped with us
        std::function<bool()> pred;
        std::vector<RoutineId> waiters;
    };
    struct Timed {
        double at;
        std::uint64_t seq;
        RoutineId id;
        bool operator>(const Timed& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    using Heap = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

    Rec* rec(RoutineId id);
    const Rec* rec(RoutineId id) const;
    RoutineId alloc();
    void resume(RoutineId id);
    void finish(RoutineId id);
    void wakeWaiters(std::vector<RoutineId> waiters, bool now);
    void release(RoutineId id);
    void runTimed(Heap& heap, double clock, std::int64_t frame);
    void setWait(RoutineId id, Wait w);

    std::vector<Rec> recs_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
    Heap timed_, realtimed_;
    std::uint64_t seq_ = 0;
    std::vector<RoutineId> nextFrame_, endOfFrame_, until_;
    std::int64_t frame_ = 0;
    double now_ = 0, unscaledNow_ = 0;
};

}  // namespace ovalune
