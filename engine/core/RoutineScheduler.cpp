/*
 * Runs suspended coroutines to their next wait and keeps one record per live routine. start()
 * files a frame under its owner and runs it at once; the awaiters at the bottom, called as a frame
 * suspends, mark the kind of wait in its record and, except for external waits, queue its id.
 * runFrame() and runEndOfFrame() drain those queues and resume each id whose record still shows
 * that wait, so entries left by stopped routines are skipped rather than removed. Finishing or
 * stopping goes through finish(), which frees the record and wakes the waiters. The awaiters find
 * the scheduler through current(), so bind() has to come first.
 */
#include "engine/core/RoutineScheduler.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ovalune {

namespace {
RoutineScheduler* currentScheduler = nullptr;
}

// Slot 0 is a permanent dummy, because an id with slot 0 means "no routine".
RoutineScheduler::RoutineScheduler() : recs_(1) {}

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : recs_)
        if (r.used && r.h) r.h.destroy();
    if (currentScheduler == this) currentScheduler = nullptr;
}

RoutineScheduler& RoutineScheduler::current() {
    if (!currentScheduler) throw std::logic_error("no engine is running: routines need an Engine");
    return *currentScheduler;
}

void RoutineScheduler::bind(RoutineScheduler* s) { currentScheduler = s; }

// Returns null once the routine has ended, even if its slot is in use again, since the generation
// no longer matches. The pointer must not be kept across anything that can start a routine:
// alloc() may grow recs_.
RoutineScheduler::Rec* RoutineScheduler::rec(RoutineId id) {
    if (id.slot == 0 || id.slot >= recs_.size()) return nullptr;
    Rec& r = recs_[id.slot];
    return r.used && r.gen == id.gen ? &r : nullptr;
}

const RoutineScheduler::Rec* RoutineScheduler::rec(RoutineId id) const {
    return const_cast<RoutineScheduler*>(this)->rec(id);
}

RoutineId RoutineScheduler::alloc() {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(recs_.size());
        recs_.emplace_back();
    }
    recs_[slot].used = true;
    ++live_;
    return RoutineId{slot, recs_[slot].gen};
}

bool RoutineScheduler::running(RoutineId id) const { return rec(id) != nullptr; }

Component* RoutineScheduler::owner(RoutineId id) const {
    const Rec* r = rec(id);
    return r ? r->owner : nullptr;
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    Component* subject = nullptr;
    if (ObjectId sid = h.promise().subject) {
        subject = static_cast<Component*>(ObjectRegistry::lookup(sid));
        if (!subject) {
            h.destroy();  // its component is gone: nothing for it to work on
            return {};
        }
        // A routine working on its own owner is listed once, under the owner; the subject list is
        // only for a second component.
        if (subject == &owner) subject = nullptr;
    }
    RoutineId id = alloc();
    Rec& r = recs_[id.slot];
    r.h = h;
    r.owner = &owner;
    r.ownerIndex = static_cast<std::uint32_t>(owner.routines_.size());
    owner.routines_.push_back(id);
    if (subject) {
        r.subject = subject;
        r.subjectIndex = static_cast<std::uint32_t>(subject->routinesFor_.size());
        subject->routinesFor_.push_back(id);
    }
    // Must precede resume(): the awaiters read this id from the promise to know which record to
    // put to sleep.
    h.promise().id = id;
    resume(id);
    return RoutineHandle(id);
}

// Does nothing for a routine that is already running, so code called from inside a routine cannot
// re-enter its frame. The lookup after h.resume() cannot fail, because stop() only marks a running
// routine and leaves the freeing to the last line here.
void RoutineScheduler::resume(RoutineId id) {
    Rec* r = rec(id);
    if (!r || r->killed || r->running) return;
    r->wait = Wait::None;
    r->running = true;
    Routine::Handle h = r->h;
    h.resume();
    r = rec(id);  // recs_ may have grown while it ran
    r->running = false;
    if (h.done() || r->killed) finish(id);
}

void RoutineScheduler::finish(RoutineId id) {
    Rec& r = *rec(id);
    // A routine that ended by throwing also counts as completed: its error is logged here and its
    // waiters go on at once without seeing it. One that was killed while running does not count,
    // even if it reached its end.
    bool completed = r.h.done() && !r.killed;
    if (r.h.done() && r.h.promise().error) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(r.h.promise().error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Log::write(std::string(r.owner->typeName()) + " on '" + r.owner->name() + "': routine stopped by an error: " +
                   what);
    }
    // Taken out first because release() resets the record. The child is stopped after the parent
    // is released, so when the child's finish tries to wake the parent it finds a stale id and
    // skips it.
    std::vector<RoutineId> waiters = std::move(r.waiters);
    RoutineId nested = r.nested;
    release(id);
    if (nested) stop(nested);
    wakeWaiters(std::move(waiters), completed);
}

void RoutineScheduler::wakeWaiters(std::vector<RoutineId> waiters, bool now) {
    for (RoutineId w : waiters) {
        Rec* wr = rec(w);
        if (!wr || wr->wait != Wait::Routine) continue;
        if (now) {
            wr->nested = {};
            resume(w);
        } else {
            // Stopped, not finished: let the waiter go on next frame rather than inside whatever
            // deactivation or destroy is stopping this one.
            wr->nested = {};
            setWait(w, Wait::NextFrame);
            nextFrame_.push_back(w);
        }
    }
}

void RoutineScheduler::release(RoutineId id) {
    Rec& r = recs_[id.slot];
    Routine::Handle h = r.h;
    r.h = {};
    if (Component* o = r.owner) {
        auto& list = o->routines_;
        std::uint32_t i = r.ownerIndex;
        if (i < list.size() && list[i] == id) {
            // Swap-remove: the last entry fills the gap and its record learns the new index.
            // Removing b from [a, b, c] gives [a, c], and c's ownerIndex goes from 2 to 1. If the
            // removed entry was last, nothing moved and no index changes.
            list[i] = list.back();
            list.pop_back();
            if (i < list.size()) recs_[list[i].slot].ownerIndex = i;
        }
    }
    if (Component* s = r.subject) {
        auto& list = s->routinesFor_;
        std::uint32_t i = r.subjectIndex;
        if (i < list.size() && list[i] == id) {
            list[i] = list.back();
            list.pop_back();
            if (i < list.size()) recs_[list[i].slot].subjectIndex = i;
        }
    }
    r = Rec{};
    // The new generation makes old ids of this slot stale. It skips 0 on overflow: after
    // 4294967295 comes 1.
    r.gen = static_cast<std::uint32_t>(id.gen + 1 == 0 ? 1 : id.gen + 1);
    free_.push_back(id.slot);
    --live_;
    // Last, because the frame's destructors (guards undoing what the sequence started) may call back in.
    if (h) h.destroy();
}

void RoutineScheduler::stop(RoutineId id) {
    Rec* r = rec(id);
    if (!r) return;
    if (r->running) {
        r->killed = true;  // freed as soon as it suspends
        return;
    }
    // Makes finish() treat this as stopped rather than completed, so waiters resume next frame.
    r->killed = true;
    finish(id);
}

void RoutineScheduler::stopAll(Component& owner) {
    // Iterates over a copy, as each stop() removes an entry from the component's own list. An id
    // that ended meanwhile is ignored by stop().
    std::vector<RoutineId> ids = owner.routines_;
    for (RoutineId id : ids) stop(id);
}

void RoutineScheduler::stopAllFor(Component& subject) {
    std::vector<RoutineId> ids = subject.routinesFor_;
    for (RoutineId id : ids) stop(id);
}

// The id must be live. The frame number noted here lets runFrame() hold back a wait until a later
// frame than the one it began in.
void RoutineScheduler::setWait(RoutineId id, Wait w) {
    Rec* r = rec(id);
    r->wait = w;
    r->waitFrame = frame_;
}

void RoutineScheduler::waitSeconds(RoutineId id, double deadline, bool realtime) {
    setWait(id, Wait::Seconds);
    Rec* r = rec(id);
    // A heap entry cannot be withdrawn when its wait ends early, so each timed wait gets its own
    // number and runTimed() drops entries whose number no longer matches.
    r->waitSeq = ++seq_;
    (realtime ? realtimed_ : timed_).push(Timed{deadline, r->waitSeq, id});
}

void RoutineScheduler::waitNextFrame(RoutineId id) {
    setWait(id, Wait::NextFrame);
    nextFrame_.push_back(id);
}

void RoutineScheduler::waitEndOfFrame(RoutineId id) {
    setWait(id, Wait::EndOfFrame);
    endOfFrame_.push_back(id);
}

void RoutineScheduler::waitUntil(RoutineId id, std::function<bool()> pred) {
    setWait(id, Wait::Until);
    rec(id)->pred = std::move(pred);
    until_.push_back(id);
}

// Leaves the waiter without a wait if the target is already gone, so callers check running()
// first.
void RoutineScheduler::waitFor(RoutineId waiter, RoutineId target) {
    Rec* t = rec(target);
    if (!t) return;
    t->waiters.push_back(waiter);
    setWait(waiter, Wait::Routine);
}

// Links the child to its parent so that ending the parent also stops the child.
void RoutineScheduler::setNested(RoutineId parent, RoutineId child) {
    if (Rec* p = rec(parent)) p->nested = child;
}

// No queue holds this wait, so no frame pass ends it; only resumeExternal() or a stop does.
void RoutineScheduler::waitExternal(RoutineId id) { setWait(id, Wait::External); }

bool RoutineScheduler::resumeExternal(RoutineId id) {
    Rec* r = rec(id);
    if (!r || r->wait != Wait::External) return false;
    resume(id);
    return true;
}

void RoutineScheduler::runTimed(Heap& heap, double clock, std::int64_t frame) {
    // Entries held back go in here and return to the heap after the loop; pushed back at once,
    // they would be popped again forever. For example, seconds(0) begun at clock 10 has deadline
    // 10 and is already due, yet must wait for the next frame.
    std::vector<Timed> later;
    while (!heap.empty() && heap.top().at <= clock) {
        Timed t = heap.top();
        heap.pop();
        Rec* r = rec(t.id);
        if (!r || r->wait != Wait::Seconds || r->waitSeq != t.seq) continue;  // stale entry
        if (r->waitFrame == frame) {
            later.push_back(t);  // began this frame: a wait never ends in the frame it began
            continue;
        }
        // Set before resuming, because await_resume() runs inside resume() and computes the
        // overshoot from it.
        r->h.promise().resumedAt = clock;
        resume(t.id);
    }
    for (const Timed& t : later) heap.push(t);
}

void RoutineScheduler::runFrame(std::int64_t frame, double time, double unscaledTime) {
    frame_ = frame;
    now_ = time;
    unscaledNow_ = unscaledTime;

    std::vector<RoutineId> due;
    // Swapping empties the queue first, so a routine that waits for the next frame again lands in
    // the fresh list and not in this pass.
    due.swap(nextFrame_);
    for (RoutineId id : due) {
        Rec* r = rec(id);
        if (!r || r->wait != Wait::NextFrame) continue;
        if (r->waitFrame == frame) {
            nextFrame_.push_back(id);
            continue;
        }
        resume(id);
    }

    runTimed(timed_, time, frame);
    runTimed(realtimed_, unscaledTime, frame);

    std::vector<RoutineId> waiting;
    waiting.swap(until_);
    for (RoutineId id : waiting) {
        Rec* r = rec(id);
        if (!r || r->wait != Wait::Until) continue;
        if (r->waitFrame == frame) {
            until_.push_back(id);
            continue;
        }
        // The condition may stop its own routine (switching the owner off), which frees the
        // record: call it from here, not from inside the record.
        std::function<bool()> pred = std::move(r->pred);
        const Component* owner = r->owner;  // its memory outlives this frame even if destroyed now
        bool ready = false;
        try {
            ready = pred();
        } catch (const std::exception& e) {
            Log::write(std::string(owner->typeName()) + ": until() condition failed: " + e.what());
            stop(id);
            continue;
        }
        // Looked up again because the condition may have ended this routine or started others,
        // moving the records.
        r = rec(id);
        if (!r || r->wait != Wait::Until) continue;  // stopped by its own condition
        if (ready) {
            resume(id);
        } else {
            // The condition was moved out for the call, so it has to go back for the next frame's
            // test.
            r->pred = std::move(pred);
            until_.push_back(id);
        }
    }
}

// Has no same-frame check: a wait begun earlier in this frame ends here. One begun during this
// pass goes into the new list and is left for the next call.
void RoutineScheduler::runEndOfFrame(std::int64_t frame) {
    frame_ = frame;
    std::vector<RoutineId> due;
    due.swap(endOfFrame_);
    for (RoutineId id : due) {
        Rec* r = rec(id);
        if (r && r->wait == Wait::EndOfFrame) resume(id);
    }
}

// --- awaiters ---

bool RoutineHandle::running() const { return id_ && RoutineScheduler::current().running(id_); }

bool RoutineHandle::await_suspend(Routine::Handle waiter) {
    auto& s = RoutineScheduler::current();
    if (!s.running(id_)) return false;
    s.waitFor(waiter.promise().id, id_);
    return true;
}

bool Routine::NestedAwaiter::await_suspend(Routine::Handle waiter) {
    auto& s = RoutineScheduler::current();
    RoutineId parent = waiter.promise().id;
    Component* owner = s.owner(parent);
    if (!owner) return false;
    // Runs the child to its first wait before returning. A child that ends within this call never
    // suspends the parent, unless the parent was stopped meanwhile.
    RoutineHandle h = s.start(*owner, std::move(child));
    bool childWaits = s.running(h.id());
    if (childWaits) {
        s.waitFor(parent, h.id());
        s.setNested(parent, h.id());
    }
    // A child that stopped us on its way (switched the owner off, say) ends us at this wait,
    // even when it finished without waiting.
    return childWaits || s.stopping(parent);
}

void SecondsAwaiter::await_suspend(Routine::Handle h) {
    auto& s = RoutineScheduler::current();
    self = h;
    deadline = s.now(realtime) + seconds;
    s.waitSeconds(h.promise().id, deadline, realtime);
}

// With a deadline of 2.0 and a resuming frame at clock 2.03 this returns 0.03.
float SecondsAwaiter::await_resume() const {
    return self ? static_cast<float>(self.promise().resumedAt - deadline) : 0.0f;
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler::current().waitNextFrame(h.promise().id);
}

void EndOfFrameAwaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler::current().waitEndOfFrame(h.promise().id);
}

void UntilAwaiter::await_suspend(Routine::Handle h) {
    RoutineScheduler::current().waitUntil(h.promise().id, std::move(pred));
}

void ExternalAwaiter::await_suspend(Routine::Handle h) {
    auto& s = RoutineScheduler::current();
    RoutineId id = h.promise().id;
    s.waitExternal(id);
    if (onSuspend) onSuspend(id);
}

}  // namespace ovalune
