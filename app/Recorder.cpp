// Recorder: a play session written as a scenario.
#include "app/Recorder.h"

#include <charconv>
#include <cstring>
#include <cmath>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/AppConfig.h"
#include "engine/io/Application.h"
#include "engine/io/SettingsStore.h"
#include "engine/packages/AdSandbox.h"
#include "engine/packages/MovementInput.h"
#include "engine/packages/ThirdPersonMovement.h"
#include "engine/packages/VirtualInput.h"
#include "engine/render/Screen.h"
#include "screens/GlobalValue.h"

namespace ovalune {

namespace {

// Long runs of uneven frame times are split into lines of at most this many: 23 waiting times
// become `frame` lines of 10, 10 and 3.
constexpr std::size_t kTimesPerLine = 10;

// A number read back the way the scenario parser reads it.
double parsedBack(const std::string& text) {
    try {
        return Json::parse(text).get<double>();
    } catch (const std::exception&) {
        // NaN compares unequal to everything, so a caller that tests the parsed value against the
        // original sees a mismatch.
        return std::nan("");
    }
}

// JSON quoting escapes line breaks, which keeps any text on one scenario line. `lossy` is set but
// not cleared here, so one flag can gather the outcome of several calls.
std::string quoted(const std::string& s, bool& lossy) {
    try {
        return Json(s).dump();
    } catch (const std::exception&) {
        lossy = true;  // not UTF-8: the replay gets the replacement characters
        return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

// A path as one token of a scenario line.
std::string pathToken(const std::string& path) {
    // Blanks, quotes and `#` would split the token or read as something else, so such a path goes
    // in quoted.
    if (path.find_first_of(" \t\"#") == std::string::npos) return path;
    bool ignored = false;
    return quoted(path, ignored);
}

bool isMouseKey(int key) {
    return key >= static_cast<int>(KeyCode::Mouse0) && key <= static_cast<int>(KeyCode::Mouse2);
}

const char* buttonWord(int button) {
    // The leading space lets the word be appended to the coordinates. The left button adds
    // nothing, and beforeFrame() relies on that to recognise left presses and releases.
    return button == 1 ? " right" : button == 2 ? " middle" : "";
}

void feed(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::PointerMove: InputSource::pointerMove(e.position); break;
        case InputEvent::Kind::PointerButton: InputSource::pointerButton(e.button, e.down); break;
        case InputEvent::Kind::Key: InputSource::key(e.key, e.down); break;
        case InputEvent::Kind::Text: InputSource::text(e.text); break;
        case InputEvent::Kind::Focus: InputSource::focus(e.down); break;
    }
}

std::optional<std::uint64_t> adOnScreen() {
    AdSandbox* ads = AdSandbox::current();
    if (!ads || !ads->screen()) return std::nullopt;
    // The id, not just a flag, lets beforeFrame() notice when one ad has been replaced by another.
    return ads->screen()->id;
}

// The player character: the one active ThirdPersonMovement steered by a MovementInput.
ThirdPersonMovement* playerCharacter() {
    ThirdPersonMovement* found = nullptr;
    for (ThirdPersonMovement* t : findObjectsOfType<ThirdPersonMovement>()) {
        MovementInput* in = t->gameObject().getComponent<MovementInput>();
        if (!t->isActiveAndEnabled() || !in || !in->isEnabled()) continue;
        if (found) return nullptr;  // several: none is the player
        found = t;
    }
    return found;
}

}  // namespace

namespace {
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

// Packs three bytes into 24 bits and writes them as four 6-bit digits, filling a short last group
// with `=`. The single byte 0x41 gives digits 16 and 16, so "QQ==". Empty input gives an empty
// string.
std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Without the unsigned cast, a byte above 127 would sign-extend where char is signed and
        // overwrite the neighbouring bits.
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[v & 63] : '=';
    }
    return out;
}

// Reverses base64Encode() group by group. On false, `bytes` may already hold the groups decoded
// before the bad one, so callers must not use it.
bool base64Decode(std::string_view text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    auto value = [](char c) -> int {
        // strchr also finds the terminating zero of the alphabet, so a NUL character has to be
        // ruled out first or it would count as digit 64.
        const char* p = c ? std::strchr(kBase64, c) : nullptr;
        return p ? static_cast<int>(p - kBase64) : -1;
    };
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding counts in the last group alone; a `=` anywhere else gets -1 from value() and
        // fails the decode.
        int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (pad == 1 && text[i + 2] == '=') return false;  // "x=y=" is no padding
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded places count as zero bits. "QQ==" has pad 2, gives 0x410000 and yields just
            // the byte 0x41.
            int d = k >= 4 - pad ? 0 : value(text[i + static_cast<std::size_t>(k)]);
            if (d < 0) return false;
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        bytes += static_cast<char>((v >> 16) & 255);
        if (pad < 2) bytes += static_cast<char>((v >> 8) & 255);
        if (pad < 1) bytes += static_cast<char>(v & 255);
    }
    return true;
}

std::string recordedNumber(double v) {
    // Infinity and NaN have no JSON form, so they are written as 0 to keep the line parseable.
    if (!std::isfinite(v)) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// 0.1f is tried as "0.1"; parsed as a double and narrowed it gives 0.1f again, so the short text
// is kept. Otherwise the float's exact value is written with the digits a double needs.
std::string recordedNumber(float v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    // The parser reads a double and narrows it; the float's own shortest form nearly always
    // survives that, and the double's exact form always does.
    if (static_cast<float>(parsedBack(s)) == v) return s;
    return recordedNumber(static_cast<double>(v));
}

std::unique_ptr<Recorder> Recorder::open(const std::filesystem::path& file, std::string& error) {
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Recorder> r(new Recorder());
    r->file_ = file;
    // Binary mode keeps '\n' as a single byte on every platform; an existing file is emptied.
    r->out_.open(file, std::ios::binary | std::ios::trunc);
    if (!r->out_) {
        error = "cannot write the recording " + file.string() + "; give a file in a folder you can write to";
        return nullptr;
    }
    return r;
}

// finish() returns at once when it has already run, so an explicit finish() before destruction is
// fine.
Recorder::~Recorder() { finish(); }

// Rounds to whole microseconds, at least one, so a frame time cannot round down to zero:
// 0.01666666 becomes 0.016667. Going through text and back returns the very double a parser gets
// from the recording.
double Recorder::frameTime(double seconds) {
    double us = std::round(seconds * 1e6);
    return parsedBack(recordedNumber(std::max(us, 1.0) / 1e6));
}

void Recorder::write(const std::string& line) {
    out_ << line << '\n';
}

void Recorder::begin(const Start& s) {
    // Kept as the reference beforeFrame() compares each frame's time with.
    dt_ = s.dt;
    write("recording " + std::to_string(kRecordingFormat));
    write("# A play session of ovalune (" + s.origin + "). Replay it with");
    write("#   ovalune run --headless --script THIS_FILE --data-dir DIR --fresh-data");
    write("seed " + std::to_string(s.seed));
    write("dt " + recordedNumber(s.dt));

    // The configuration of the run; reachability pinned, as a probe of the network here means
    // nothing on the machine that replays it (and must not change in the middle of the session).
    AppConfig& config = AppConfig::current();
    // A setting that is already one of the three words is kept; anything else is replaced by what
    // the probe reports now.
    std::string reach = config.get("net.reachability");
    if (reach != "none" && reach != "carrier" && reach != "lan") {
        switch (Application::internetReachability()) {
            case NetworkReachability::NotReachable: reach = "none"; break;
            case NetworkReachability::CarrierDataNetwork: reach = "carrier"; break;
            case NetworkReachability::LocalAreaNetwork: reach = "lan"; break;
        }
        // Set in the live configuration too, so the session being recorded runs under the same
        // fixed answer as its replay.
        config.set("net.reachability", reach);
    }
    bool lossy = false;
    for (const AppConfig::KeyInfo& k : AppConfig::knownKeys()) {
        std::string key(k.key);
        if (key == "net.reachability") write("config " + quoted(key + "=" + reach, lossy));
        else if (config.has(key)) write("config " + quoted(key + "=" + config.get(key), lossy));
    }
    if (!config.get("ads.server").empty())
        write("# ads.server is set: the ad list's download takes its own time, so a replay may differ");

    if (Screen::width() != Screen::kDefaultWidth || Screen::height() != Screen::kDefaultHeight)
        write("screen " + std::to_string(Screen::width()) + " " + std::to_string(Screen::height()));

    const SettingsStore& store = SettingsStore::current();
    for (const std::string& key : store.keys()) {
        std::string k = pathToken(key);
        switch (store.typeOf(key)) {
            case SettingsStore::Type::Int: write("pref set " + k + " int " + std::to_string(store.getInt(key))); break;
            case SettingsStore::Type::Float: write("pref set " + k + " float " + recordedNumber(store.getFloat(key))); break;
            case SettingsStore::Type::String: write("pref set " + k + " string " + quoted(store.getString(key), lossy)); break;
            case SettingsStore::Type::None: break;
        }
    }
    if (lossy) note("a text above was not UTF-8: the replay gets replacement characters", true);

    // The progress the session starts from goes in whole, so the recording alone replays it.
    const std::filesystem::path progress = std::filesystem::path(Application::persistentDataPath()) / kProgressFileName;
    // The error_code overload reports trouble without throwing. A missing file simply leaves out
    // the `progress` line.
    std::error_code ec;
    if (std::filesystem::is_regular_file(progress, ec)) {
        std::ifstream in(progress, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        if (in) write("progress " + base64Encode(bytes.str()));
        else note("the progress file could not be read: a replay starts without it", true);
    }
    // Puts the header on disk before the start-up frames run, so a crash during them does not lose
    // it.
    out_.flush();
}

// Takes the snapshot the first recorded frame is compared with. Without it, whatever start-up did
// to the screen, ads or axes would be written as a change made between frames.
void Recorder::started() {
    started_ = true;
    screenW_ = Screen::width();
    screenH_ = Screen::height();
    adShown_ = adOnScreen();
    axes_ = VirtualInput::axes();
    lastCheckpoint_ = frames_ = 0;
}

// Writes out whatever is waiting and must run before any other line, or the recording's order
// would differ from the session's. beforeFrame() flushes one kind before starting another, so at
// most one of the gesture, the fixed run and the timed run is pending.
void Recorder::flushFrames() {
    if (gesture_) {
        for (const std::string& line : gesture_->lines) write(line);
        gesture_.reset();
    }
    if (fixedRun_ > 0) write("frames " + std::to_string(fixedRun_));
    fixedRun_ = 0;
    for (std::size_t i = 0; i < timedRun_.size(); i += kTimesPerLine) {
        std::string line = "frame";
        for (std::size_t j = i; j < std::min(timedRun_.size(), i + kTimesPerLine); ++j)
            line += " " + recordedNumber(timedRun_[j]);
        write(line);
    }
    timedRun_.clear();
}

// The command's line stands for the frames it runs, so they go into `covered_`. beforeFrame()
// records nothing while that is above zero, and afterFrame() counts it down.
void Recorder::command(const std::string& line, int frames) {
    if (!started_ || finished_) return;
    flushFrames();
    write(line);
    covered_ += frames;
}

void Recorder::note(const std::string& text, bool inexact) {
    if (finished_) return;
    // Before started() no frames are waiting, and the comment becomes part of the header.
    if (started_) flushFrames();
    write("# " + text);
    if (inexact) inexact_ = true;
}

// Takes events from the front of `held_` until one no longer fits, and remembers which keys and
// buttons are down. Queued move, press, move, release gives one frame the first three and leaves
// the release for the next.
std::vector<InputEvent> Recorder::takeFrameShare() {
    // A frame takes the pointer's moves with at most one button edge, or one key or text: what
    // one runner command gives a frame. The rest waits for the next frames.
    enum class Kind { None, Pointer, Other } kind = Kind::None;
    bool edge = false;
    std::vector<InputEvent> share;
    std::size_t i = 0;
    for (; i < held_.size(); ++i) {
        const InputEvent& e = held_[i];
        if (e.kind == InputEvent::Kind::Focus) {
            if (e.down) continue;  // regained: nothing to do
            // Lost: what is held goes up, one frame at a time; the loss stays first until done.
            auto it = std::find_if(keysHeld_.begin(), keysHeld_.end(), [](const auto& k) { return k.second; });
            // Nothing is down any more, so the loss is used up and the events behind it get their
            // turn.
            if (it == keysHeld_.end()) continue;
            bool mouse = isMouseKey(it->first);
            if (edge || (mouse ? kind == Kind::Other : kind == Kind::Pointer)) break;
            InputEvent up;
            up.kind = mouse ? InputEvent::Kind::PointerButton : InputEvent::Kind::Key;
            // Meaningful for mouse keys alone, where the distance from Mouse0 is the button
            // number.
            up.button = it->first - static_cast<int>(KeyCode::Mouse0);
            up.key = static_cast<KeyCode>(it->first);
            up.down = false;
            share.push_back(up);
            it->second = false;
            // Leaves without advancing `i`, so the focus loss stays at the front of the queue.
            // With two keys down, this frame releases one, the next frame the other, and the frame
            // after that drops the loss.
            break;
        }
        if (e.kind == InputEvent::Kind::PointerMove) {
            if (kind == Kind::Other) break;
            kind = Kind::Pointer;
            share.push_back(e);
            continue;
        }
        if (edge) break;
        bool pointer = e.kind == InputEvent::Kind::PointerButton;
        if ((pointer && kind == Kind::Other) || (!pointer && kind == Kind::Pointer)) break;
        kind = pointer ? Kind::Pointer : Kind::Other;
        edge = true;
        share.push_back(e);
        // Buttons share the map with keys under their Mouse0 to Mouse2 codes, so a focus loss can
        // release both kinds in the same way.
        if (pointer && e.button >= 0 && e.button < 3) keysHeld_[static_cast<int>(KeyCode::Mouse0) + e.button] = e.down;
        if (e.kind == InputEvent::Kind::Key) keysHeld_[static_cast<int>(e.key)] = e.down;
        if (kind == Kind::Other) {
            // The break skips the loop's own increment; without this the same key or text would be
            // handed out again next frame.
            ++i;
            break;
        }
    }
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(i));
    return share;
}

// Turns one frame's share into one command and moves `pointer_` along, so it must run exactly once
// per share. The coordinates are those after the share's last move. An empty result means no edge
// and an unmoved pointer.
std::string Recorder::inputLine(const std::vector<InputEvent>& share) {
    glm::vec2 before = pointer_;
    const InputEvent* edge = nullptr;
    for (const InputEvent& e : share) {
        if (e.kind == InputEvent::Kind::PointerMove) pointer_ = e.position;
        else edge = &e;
    }
    const std::string at = recordedNumber(pointer_.x) + " " + recordedNumber(pointer_.y);
    if (!edge) return pointer_ != before ? "move " + at : "";
    switch (edge->kind) {
        case InputEvent::Kind::PointerButton:
            return std::string(edge->down ? "press " : "release ") + at + buttonWord(edge->button);
        case InputEvent::Kind::Key: {
            std::string name = enumName(edge->key);
            return "key " + name + (edge->down ? " down" : " up");
        }
        case InputEvent::Kind::Text: {
            bool lossy = false;
            std::string line = "type " + quoted(edge->text, lossy);
            // No comment line is written for this; the flag alone tells that the text will not
            // replay exactly.
            if (lossy) inexact_ = true;
            return line;
        }
        default: return "";
    }
}

// Decides what the coming frame gets and how it is written: changes from outside come first, then
// the frame's input share. A frame without input extends a run, and one with input either
// completes a waiting gesture, starts one or is written directly.
void Recorder::beforeFrame(double dt) {
    std::vector<InputEvent> queued = InputSource::drain();
    held_.insert(held_.end(), std::make_move_iterator(queued.begin()), std::make_move_iterator(queued.end()));
    if (!started_ || finished_ || covered_ > 0) {
        // Frames the recording does not write (start-up, a command's own) get no held input.
        if (!started_ || finished_) {
            // Outside the recorded stretch all events go straight through. During a command's
            // frames they stay in `held_` instead, until the first frame that is recorded again.
            for (const InputEvent& e : held_) feed(e);
            held_.clear();
        }
        return;
    }

    // Between frames: what the window or the runner changed outside any frame.
    std::vector<std::string> between;
    if (Screen::width() != screenW_ || Screen::height() != screenH_)
        between.push_back("screen " + std::to_string(Screen::width()) + " " + std::to_string(Screen::height()));
    if (adShown_ && adOnScreen() != adShown_) between.push_back("close ad");
    std::string axes;
    for (const auto& [name, value] : VirtualInput::axes()) {
        auto it = axes_.find(name);
        // An axis not seen before counts as 0, so it is written once it has some other value.
        if ((it == axes_.end() && value != 0.0f) || (it != axes_.end() && it->second != value))
            axes += " " + pathToken(name) + " " + recordedNumber(value);
    }
    if (!axes.empty()) between.push_back("axis" + axes);
    // Flushing just when something changed leaves a waiting gesture intact across ordinary frames.
    if (!between.empty()) {
        flushFrames();
        for (const std::string& line : between) write(line);
    }

    std::vector<InputEvent> share = takeFrameShare();
    for (const InputEvent& e : share) feed(e);
    std::string line = inputLine(share);
    ++frames_;

    if (line.empty()) {  // a frame without input
        if (gesture_) flushFrames();
        // Frames at the current `dt` are merely counted; others keep their own time and leave
        // `dt_` alone. With dt 0.02, frames of 0.02, 0.02 and 0.03 become `frames 2` and `frame
        // 0.03`.
        if (dt == dt_) {
            if (!timedRun_.empty()) flushFrames();
            ++fixedRun_;
        } else {
            if (fixedRun_ > 0) flushFrames();
            timedRun_.push_back(dt);
        }
        return;
    }
    // A press let go at the same point in the very next frame is a tap, one moved evenly to where
    // it is let go a drag; a key down and up in two frames in a row, a key.
    if (gesture_ && dt == dt_) {
        Gesture& g = *gesture_;
        // Compared as text: after "press 10 20" the line must be exactly "release 10 20", which is
        // then written as "tap 10 20".
        if (g.moves.empty() && line == g.tapAfter) {
            write(g.tap);
            gesture_.reset();
            return;
        }
        // Moves after a left press are held back however many come, since the release decides
        // whether they form a drag. A waiting key down has `press` false, so a move flushes it.
        if (g.press && line.rfind("move ", 0) == 0) {
            g.moves.push_back(pointer_);
            g.lines.push_back(line);
            return;
        }
        // Position 8 is just past "release ". Written coordinates contain neither r nor m, so
        // finding one means " right" or " middle". If dragLine() finds no exact match, control
        // falls through and the held lines go in one by one.
        if (g.press && !g.moves.empty() && line.rfind("release ", 0) == 0 && pointer_ == g.moves.back() &&
            line.find_first_of("rm", 8) == std::string::npos)
            if (std::optional<std::string> drag = dragLine(g)) {
                write(*drag);
                gesture_.reset();
                return;
            }
    }
    flushFrames();
    // An input line carries no time of its own, so a new frame time has to be announced before it.
    // Later frames of that length then count as the fixed run.
    if (dt != dt_) {
        write("dt " + recordedNumber(dt));
        dt_ = dt;
    }
    if (line.rfind("press ", 0) == 0 && line.find_first_of("rm", 6) == std::string::npos) {
        Gesture g;
        g.lines = {line};
        // substr(5) keeps the space and coordinates: "press 10 20" gives " 10 20".
        g.tapAfter = "release" + line.substr(5);
        g.tap = "tap" + line.substr(5);
        g.press = true;
        g.from = pointer_;
        gesture_ = std::move(g);
    } else if (line.rfind("key ", 0) == 0 && line.size() > 5 && line.compare(line.size() - 5, 5, " down") == 0) {
        Gesture g;
        g.lines = {line};
        // Cutting the five characters of " down" turns "key Space down" into "key Space", the line
        // for a full key stroke.
        g.tap = line.substr(0, line.size() - 5);
        g.tapAfter = g.tap + " up";
        gesture_ = std::move(g);
    } else {
        write(line);
    }
}

std::optional<std::string> Recorder::dragLine(const Gesture& g) const {
    // Only when the runner's drag, given these numbers as written, moves through the very same
    // points in as many frames.
    const int n = static_cast<int>(g.moves.size());
    const std::string seconds = recordedNumber(n * dt_);
    // The small allowance keeps a rounding error just above a whole number from adding a frame.
    if (std::max(1, static_cast<int>(std::ceil(parsedBack(seconds) / dt_ - 1e-9))) != n) return std::nullopt;
    const glm::vec2 a = g.from, b = g.moves.back();
    // Compares exactly, with no tolerance. From (0, 0) with dt 0.02, moves to (10, 0) and (20, 0)
    // match the halfway and end points and give "drag 0 0 to 20 0 0.04"; a first move to (11, 0)
    // would not.
    for (int i = 1; i <= n; ++i)
        if (glm::mix(a, b, float(i) / n) != g.moves[static_cast<std::size_t>(i - 1)]) return std::nullopt;
    return "drag " + recordedNumber(a.x) + " " + recordedNumber(a.y) + " to " + recordedNumber(b.x) + " " +
           recordedNumber(b.y) + " " + seconds;
}

void Recorder::afterFrame() {
    if (!started_ || finished_) return;
    // Whole lines on disk after every frame: a session that crashes still replays up to here.
    out_.flush();
    // Refreshed after a command's frames too, so changes made within them are not written again as
    // changes from outside.
    screenW_ = Screen::width();
    screenH_ = Screen::height();
    adShown_ = adOnScreen();
    axes_ = VirtualInput::axes();
    if (covered_ > 0) {
        --covered_;
        return;
    }
    // Not inside a gesture that may still become one line: the checkpoint comes after it.
    if (!gesture_ && frames_ - lastCheckpoint_ >= kCheckpointFrames) checkpoint();
}

void Recorder::checkpoint() {
    // The expectations describe the state after these frames, so the frames must be in the file
    // first.
    flushFrames();
    lastCheckpoint_ = frames_;
    write("# checkpoint at frame " + std::to_string(Time::frameCount()));
    write("expect scene " + SceneManager::activeSceneName());
    const SettingsStore& store = SettingsStore::current();
    const std::string& coins = GlobalValue::TotalScore;
    // A value stored under another type gets no expectation at all.
    if (store.typeOf(coins) == SettingsStore::Type::Int)
        write("expect pref " + coins + " " + std::to_string(store.getInt(coins)));
    else if (!store.hasKey(coins))
        write("expect nopref " + coins);
    // Without exactly one player character the position is left out.
    if (ThirdPersonMovement* t = playerCharacter()) {
        glm::vec3 p = t->transform().localPosition();
        write("expect field " + pathToken(t->transform().path() + ":Transform.localPosition") + " [" +
              recordedNumber(p.x) + ", " + recordedNumber(p.y) + ", " + recordedNumber(p.z) + "]");
    }
    out_.flush();
}

void Recorder::finish() {
    if (finished_) return;
    if (started_) {
        flushFrames();
        // A last checkpoint needs frames newer than the previous one, no command frames
        // outstanding and a running engine, since it reads the scene and the player from it.
        if (frames_ > lastCheckpoint_ && covered_ == 0 && Engine::running()) checkpoint();
        write("# end of the recording: " + std::to_string(frames_) + " frames");
    }
    // From here on beforeFrame() just passes input through, and command() and note() do nothing.
    finished_ = true;
    out_.flush();
    out_.close();
}

}  // namespace ovalune
