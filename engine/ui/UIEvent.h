// UIEvent: the listeners of a widget's event (a button's click, a slider's new value): functions
// added in code at run time, and calls of named operations listed in content.
//
// In content an event is an array of calls, run in order before the listeners added in code:
//   "onClick": [ {"target": "/Canvas/Menu", "component": "GameStart", "method": "PlayLevel"},
//                {"target": "/Canvas/Settings", "component": "GameObject", "method": "setActive", "arg": false} ]
//   "onValueChanged": [ {"target": "/Menu", "component": "GameStart", "method": "SetVolume", "dynamic": true} ]
// "arg" passes one fixed content value; "dynamic": true passes the event's own arguments.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Operations.h"
#include "engine/core/Reflection.h"

namespace ovalune {

/// Names one listener added in code, for removeListener. Unique across all events of a run.
using ListenerId = int;

/// One call from content: a named operation of a component (or of the object) of `target`.
struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // class name; "GameObject" for the object's own operations
    std::string method;
    Json arg;               // the fixed argument, when hasArg
    bool hasArg = false;
    bool dynamic = false;   // pass the event's arguments instead
    /// "target": null: the live component of that class at the time of the call (a manager
    /// that survives scene loads, whose scene copy is gone by the time the button is pressed).
    bool liveInstance = false;
};

class UIEventBase {
public:
    /// The calls from content; removeAllListeners leaves them alone.
    std::vector<PersistentCall> persistentCalls;

protected:
    /// Runs every persistent call. A missing target, component or operation, or an operation that
    /// throws, costs one log line and the next call still runs.
    void invokePersistent(const OperationArgs& eventArgs) const;
    static void reportListenerError(const char* what);
    static ListenerId nextListenerId();
};

template <class... Args>
class UIEvent : public UIEventBase {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds `fn`, called on every invoke after the content calls, in the order added.
    ListenerId addListener(Listener fn) {
        ListenerId id = nextListenerId();
        listeners_.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    /// False when no listener of this event has that id (already removed, or another event's).
    bool removeListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }
    /// Removes every listener added in code; the calls from content stay.
    void removeAllListeners() { listeners_.clear(); }
    /// Listeners added in code (content calls not counted).
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    /// Content calls first, then the listeners present when the invoke began. A listener removed
    /// by an earlier one in the same invoke is skipped; one added waits for the next invoke. A
    /// listener that throws is logged and the others still run.
    void invoke(Args... args) {
        if (!persistentCalls.empty()) invokePersistent(toArgs(args...));
        if (listeners_.empty()) return;
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (!present(e.id)) continue;
            try {
                (*e.fn)(args...);
            } catch (const std::exception& ex) {
                reportListenerError(ex.what());
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> fn;  // shared: kept alive while it runs, even if removed meanwhile
    };
    bool present(ListenerId id) const {
        for (const Entry& e : listeners_)
            if (e.id == id) return true;
        return false;
    }
    static OperationArgs toArgs(const Args&... args) {
        OperationArgs out;
        WriteContext ctx;
        (
            [&] {
                Json j;
                FieldCodec<std::remove_cvref_t<Args>>::write(args, j, ctx);
                out.push_back(std::move(j));
            }(),
            ...);
        (void)ctx;
        return out;
    }

    std::vector<Entry> listeners_;
};

/// Reads and writes the content calls of an event; `eventArity` is how many arguments it passes.
void readPersistentCalls(const Json& j, std::vector<PersistentCall>& out, ReadContext& ctx, std::size_t eventArity);
void writePersistentCalls(const std::vector<PersistentCall>& calls, Json& out, WriteContext& ctx);

template <class... A>
struct FieldCodec<UIEvent<A...>> {
    static void write(const UIEvent<A...>& e, Json& out, WriteContext& ctx) {
        writePersistentCalls(e.persistentCalls, out, ctx);
    }
    static void read(const Json& j, UIEvent<A...>& e, ReadContext& ctx) {
        readPersistentCalls(j, e.persistentCalls, ctx, sizeof...(A));
    }
    static const char* typeName() { return "event"; }
};

}  // namespace ovalune
