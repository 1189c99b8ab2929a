// Recorder: writes a play session as a scenario that replays it: the seed, the configuration and
// the settings at the start, then frame by frame the player's input in the runner's own commands
// (press, release, move, key, type, axis, close ad ...) with the frames and their times between,
// and every kCheckpointFrames frames `expect` lines (scene, coins, the player character's place)
// that tell a replay where it went its own way.
//
// It sits between whoever feeds InputSource (the window, the scenario runner) and the frame: before
// each frame it takes the queued events and hands the frame at most one edge (a button, a key or
// typed text) with the pointer's moves, keeping the rest for the following frames. What the frame
// gets is exactly what the recording says, so the live session and its replay see the same input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/GameWindow.h"
#include "engine/input/InputSource.h"

namespace ovalune {

/// The format a recording's header names; a newer game writes a higher one when it adds commands.
inline constexpr int kRecordingFormat = 1;

class Recorder {
  public:
    static constexpr long kCheckpointFrames = 60;

    struct Start {
        std::uint32_t seed = 5489;
        double dt = 1.0 / 60.0;  // the frame time of the start-up frames and of frames that keep it
        std::string origin;      // what was recorded, for the header comment ("the game window", a script)
    };

    /// Creates (or replaces) `file`; null with the reason in `error`.
    static std::unique_ptr<Recorder> open(const std::filesystem::path& file, std::string& error);
    ~Recorder();

    /// Writes the header with the running engine's state before its start-up frames: the format,
    /// the seed, the configuration (net.reachability pinned to what it probes now, here and in the
    /// live session), the screen size, the progress file as it is and every stored setting as
    /// `pref set`.
    void begin(const Start& start);
    /// The start-up frames have run: from here on every frame is recorded.
    void started();
    /// A frame time of the live session as the recording writes it (whole microseconds), so the
    /// live step and the replay's step get the same number.
    static double frameTime(double seconds);

    /// Before each frame: records what changed between frames (the screen size, an ad the player
    /// closed, axes set from outside) and the frame's share of the queued input, which it feeds.
    void beforeFrame(double dt);
    /// After each frame; writes a checkpoint every kCheckpointFrames frames.
    void afterFrame();

    /// A runner command that replays itself exactly (`scene NAME`, `pref set` mid-run): written as
    /// it stands; the `frames` it runs are its own, not written again.
    void command(const std::string& line, int frames);
    /// A comment line; `inexact` marks something the recording cannot replay (a `call` or `set`).
    void note(const std::string& text, bool inexact = false);
    /// Writes the last frames and a final checkpoint; the file is complete after this.
    void finish();

    bool inexact() const { return inexact_; }
    long framesRecorded() const { return frames_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    Recorder() = default;
    void flushFrames();
    void write(const std::string& line);
    void checkpoint();
    /// The events this frame takes from `held_`, in order.
    std::vector<InputEvent> takeFrameShare();
    std::string inputLine(const std::vector<InputEvent>& events);

    std::filesystem::path file_;
    std::ofstream out_;
    bool started_ = false;
    bool finished_ = false;
    bool inexact_ = false;
    double dt_ = 1.0 / 60.0;          // the recording's current `dt`
    long frames_ = 0;                 // frames recorded since started()
    long lastCheckpoint_ = 0;
    int covered_ = 0;                 // frames still belonging to the last command()
    // Frames waiting to be written: a run of `frames N` at dt_, or of `frame T...` times.
    long fixedRun_ = 0;
    std::vector<double> timedRun_;
    // A press or key down, written only once the next frames show whether it was a tap or a drag.
    struct Gesture {
        std::vector<std::string> lines;  // as they go in when it is neither
        std::string tapAfter, tap;       // the next frame's line that makes it a tap, and the tap
        bool press = false;              // a left press: the moves after it may make a drag
        glm::vec2 from{0};
        std::vector<glm::vec2> moves;
    };
    std::optional<Gesture> gesture_;
    /// The `drag` line that replays the gesture exactly, when there is one.
    std::optional<std::string> dragLine(const Gesture& g) const;
    std::vector<InputEvent> held_;    // events fed but not yet handed to a frame
    std::map<int, bool> keysHeld_;    // KeyCode -> held, from the events handed out
    glm::vec2 pointer_{0};
    // The state after the last frame, to see what changed between frames.
    int screenW_ = 0, screenH_ = 0;
    std::optional<std::uint64_t> adShown_;
    std::map<std::string, float, std::less<>> axes_;
};

/// The recorder of the game window (`ovalune --record FILE`).
class WindowRecorder final : public FrameObserver {
  public:
    WindowRecorder(Recorder& recorder, std::uint32_t seed) : recorder_(recorder), seed_(seed) {}
    void begin(double dt) override {
        Recorder::Start s;
        s.seed = seed_;
        s.dt = dt;
        s.origin = "played in the game window";
        recorder_.begin(s);
    }
    void started() override { recorder_.started(); }
    double frameTime(double measured) override { return Recorder::frameTime(measured); }
    void command(const std::string& line, int frames) override { recorder_.command(line, frames); }
    void beforeFrame(double dt) override { recorder_.beforeFrame(dt); }
    void afterFrame() override { recorder_.afterFrame(); }
    void finish() override { recorder_.finish(); }

  private:
    Recorder& recorder_;
    std::uint32_t seed_;
};

/// The progress file a recording carries in its `progress` line.
inline constexpr const char* kProgressFileName = "LevelData.dat";
std::string base64Encode(std::string_view bytes);
/// False when `text` is not base64 (standard alphabet, padded).
bool base64Decode(std::string_view text, std::string& bytes);

/// A number as the scenario parser reads it back to the same float / double (shortest form).
std::string recordedNumber(float v);
std::string recordedNumber(double v);

}  // namespace ovalune
