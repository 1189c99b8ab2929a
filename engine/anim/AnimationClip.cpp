// AnimationClip: clips read from the asset manifests, their time wrapping and event ranges.
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Mathf.h"

namespace ovalune {

OVALUNE_REGISTER_ASSET(AnimationClip)

namespace {

// Since it throws and does not return, callers use it as a plain guard and go on below it with
// checked data.
[[noreturn]] void bad(const std::string& clip, const std::string& what) {
    throw ContentError("clip '" + clip + "': " + what);
}

// Rejects keys outside the known list, so a misspelt optional key fails at load instead of being
// silently ignored.
void checkKeys(const Json& def, std::initializer_list<const char*> known, const std::string& clip, const std::string& where) {
    for (auto it = def.begin(); it != def.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            bad(clip, where + "unknown key \"" + it.key() + "\"");
}

bool isVec3(const Json& v) {
    return v.is_array() && v.size() == 3 && std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); });
}

// Turns one manifest curve into a Curve or throws. The result has at least one key, with times and
// values of equal size; fromJson relies on that when it takes times.back().
AnimationClip::Curve readCurve(const Json& c, std::size_t index, const std::string& clip) {
    std::string at = "curve " + std::to_string(index) + ": ";
    if (!c.is_object()) bad(clip, at + "expected an object");
    checkKeys(c, {"path", "property", "keys", "interpolation"}, clip, at);
    AnimationClip::Curve curve;
    if (c.contains("path")) {
        if (!c["path"].is_string()) bad(clip, at + "\"path\" must be a string");
        curve.path = c["path"].get<std::string>();
    }
    if (!c.contains("property") || !c["property"].is_string()) bad(clip, at + "\"property\" must be a string");
    curve.property = c["property"].get<std::string>();
    // From here on, messages name the property as well as the index.
    at = "curve " + std::to_string(index) + " (" + curve.property + "): ";
    if (curve.property == "localPosition") curve.target = AnimationClip::Target::LocalPosition;
    else if (curve.property == "localRotation") curve.target = AnimationClip::Target::LocalRotation;
    else if (curve.property == "localScale") curve.target = AnimationClip::Target::LocalScale;
    else if (curve.property == "active") curve.target = AnimationClip::Target::Active;
    else {
        // Splits at the first dot, with text required on both sides: "SpriteRenderer.color" gives
        // component "SpriteRenderer" and field "color", while ".color" and "SpriteRenderer." are
        // rejected.
        std::size_t dot = curve.property.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == curve.property.size())
            bad(clip, at + "the property must be localPosition, localRotation, localScale, active or Class.field");
        curve.target = AnimationClip::Target::Field;
        curve.component = curve.property.substr(0, dot);
        curve.field = curve.property.substr(dot + 1);
    }
    if (c.contains("interpolation")) {
        const Json& i = c["interpolation"];
        if (i != "linear" && i != "step") bad(clip, at + "\"interpolation\" must be \"linear\" or \"step\"");
        curve.step = i == "step";
    }
    // Runs after the interpolation key is read, so "active" steps even when the entry says
    // "linear": there is nothing between true and false.
    if (curve.target == AnimationClip::Target::Active) curve.step = true;
    if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty())
        bad(clip, at + "\"keys\" must be a non-empty array of [time, value]");
    for (const Json& k : c["keys"]) {
        if (!k.is_array() || k.size() != 2 || !k[0].is_number()) bad(clip, at + "each key must be [time, value]");
        float t = k[0].get<float>();
        // Equal times are accepted, so two keys may share one moment; only a step backwards is an
        // error.
        if (!curve.times.empty() && t < curve.times.back()) bad(clip, at + "key times must not decrease");
        const Json& v = k[1];
        switch (curve.target) {
            case AnimationClip::Target::Active:
                if (!v.is_boolean()) bad(clip, at + "keys of \"active\" must be true or false");
                break;
            case AnimationClip::Target::Field:
                break;  // checked against the field's type when bound
            default:
                if (!isVec3(v)) bad(clip, at + "keys must be [x, y, z]");
        }
        curve.times.push_back(t);
        curve.values.push_back(v);
    }
    return curve;
}

}  // namespace

// The content directory is not needed: a clip lies wholly in its manifest entry.
std::shared_ptr<Asset> AnimationClip::load(const std::string& name, const Json& def, const std::filesystem::path&) {
    return fromJson(name, def);
}

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const std::string& name, const Json& def) {
    if (!def.is_object()) bad(name, "expected an object");
    checkKeys(def, {"length", "wrapMode", "loop", "curves", "events"}, name, "");
    auto clip = std::make_shared<AnimationClip>();
    clip->setName(name);
    if (def.contains("wrapMode")) {
        const Json& w = def["wrapMode"];
        // Anything but a string, and any name the enum does not know, ends up as null. Default is
        // refused too, because resolve() falls back on the clip's own mode and that has to be a
        // real one.
        const int* v = w.is_string() ? enumInfo<WrapMode>().valueOf(w.get<std::string>()) : nullptr;
        if (!v || static_cast<WrapMode>(*v) == WrapMode::Default)
            bad(name, "\"wrapMode\" must be one of Once, Loop, PingPong, ClampForever");
        clip->wrapMode = static_cast<WrapMode>(*v);
    }
    if (def.contains("loop")) {
        if (!def["loop"].is_boolean()) bad(name, "\"loop\" must be true or false");
        // "loop": true overrides "wrapMode", whereas false leaves the mode read above as it is.
        if (def["loop"].get<bool>()) clip->wrapMode = WrapMode::Loop;
    }
    // Collects the latest key or event time as the default length. With keys ending at 1.0 and an
    // event at 1.5 the clip lasts 1.5; with neither it lasts 0.
    float last = 0;
    if (def.contains("curves")) {
        if (!def["curves"].is_array()) bad(name, "\"curves\" must be an array");
        for (std::size_t i = 0; i < def["curves"].size(); ++i) {
            clip->curves.push_back(readCurve(def["curves"][i], i, name));
            last = std::max(last, clip->curves.back().times.back());
        }
    }
    if (def.contains("events")) {
        if (!def["events"].is_array()) bad(name, "\"events\" must be an array");
        for (const Json& e : def["events"]) {
            // The shape is checked before the key names, since the reads below depend on it. An
            // empty function name is refused as well.
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
                !e["function"].is_string() || e["function"].get<std::string>().empty())
                bad(name, "each event must be {\"time\": seconds, \"function\": \"Name\"} with an optional \"arg\"");
            checkKeys(e, {"time", "function", "arg"}, name, "event: ");
            Event ev;
            ev.time = e["time"].get<float>();
            ev.function = e["function"].get<std::string>();
            // The name is interned once at load and kept beside its text.
            ev.message = internMessage(ev.function);
            if (e.contains("arg")) {
                const Json& a = e["arg"];
                if (!a.is_null() && !a.is_boolean() && !a.is_number() && !a.is_string())
                    bad(name, "event '" + ev.function + "': \"arg\" must be a bool, a number or a string");
                ev.arg = a;
            }
            last = std::max(last, ev.time);
            clip->events.push_back(std::move(ev));
        }
        // eventsBetween() walks the list in time order; the stable sort keeps events at the same
        // time in manifest order.
        std::stable_sort(clip->events.begin(), clip->events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    }
    clip->length = last;
    // An explicit length replaces the computed one and may be shorter than the last key, which
    // then cuts the clip off there.
    if (def.contains("length")) {
        if (!def["length"].is_number() || def["length"].get<float>() < 0) bad(name, "\"length\" must be a number of seconds, 0 or more");
        clip->length = def["length"].get<float>();
    }
    return clip;
}

float AnimationClip::localTime(double t, WrapMode mode) const {
    // Also keeps a zero length away from the fmod below.
    if (length <= 0) return 0;
    switch (resolve(mode)) {
        case WrapMode::Loop: {
            // fmod keeps the sign of t, so a negative remainder is moved up by one length: with
            // length 2, t = 5 gives 1 and t = -0.5 gives 1.5.
            double r = std::fmod(t, static_cast<double>(length));
            return static_cast<float>(r < 0 ? r + length : r);
        }
        case WrapMode::PingPong:
            return Mathf::pingPong(static_cast<float>(t), length);
        default:
            return static_cast<float>(std::clamp(t, 0.0, static_cast<double>(length)));
    }
}

std::vector<const AnimationClip::Event*> AnimationClip::eventsBetween(double from, double to, bool includeFrom,
                                                                      WrapMode mode) const {
    std::vector<const Event*> out;
    // Time that runs backwards passes no events.
    if (events.empty() || to < from) return out;
    // The range is open at `from` and closed at `to`, so an event on a frame boundary fires in the
    // earlier frame and not again in the next. includeFrom closes the start for the first
    // evaluation.
    auto inRange = [&](double at) { return (at > from || (includeFrom && at >= from)) && at <= to; };
    WrapMode m = resolve(mode);
    // Without repetition, play time and event time are the same scale. A clip of zero length goes
    // this way too, as the division by the cycle below needs a positive one.
    if (length <= 0 || (m != WrapMode::Loop && m != WrapMode::PingPong)) {
        for (const Event& e : events)
            if (inRange(e.time)) out.push_back(&e);
        return out;
    }
    // Repeating: the events of every cycle that overlaps the range, in time order. A huge step
    // over a tiny clip would fire thousands; one pass per event is what a frame can mean.
    const double cycle = m == WrapMode::Loop ? length : 2.0 * length;
    // Numbers the cycles that hold both ends. With a cycle of 1, going from 0.9 to 1.1 covers
    // cycles 0 and 1, so events at 0.95 and at 0.05 (play time 1.05) are both found.
    double first = std::floor(from / cycle), lastCycle = std::floor(to / cycle);
    if (lastCycle - first > 1) first = lastCycle - 1;
    std::vector<std::pair<double, const Event*>> hits;
    for (double k = first; k <= lastCycle; ++k) {
        for (const Event& e : events) {
            double fwd = k * cycle + e.time;
            if (inRange(fwd)) hits.emplace_back(fwd, &e);
            // A ping-pong cycle passes an inner event twice: with length 2 and an event at 0.5,
            // play times 0.5 and 3.5 of each cycle of 4. At 0 or at the full length both passes
            // fall on the same moment, so the way back is left out.
            if (m == WrapMode::PingPong && e.time > 0 && e.time < length) {  // the turning points once
                double back = k * cycle + 2.0 * length - e.time;
                if (inRange(back)) hits.emplace_back(back, &e);
            }
        }
    }
    // The cycles are walked event by event, so ping-pong returns come out of order until sorted
    // here.
    std::stable_sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& h : hits) out.push_back(h.second);
    return out;
}

}  // namespace ovalune
