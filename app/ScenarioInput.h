// ScenarioInput: the scenario runner's input commands: taps, presses, drags, keys and typing fed
// through the InputSource as a player's fingers would, clicks on UI controls, and walking the
// player character to a target with its own movement inputs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/input/KeyCode.h"

namespace ovalune {

class GameObject;

/// Every command returns false with `error` saying what went wrong (nothing found to tap, the
/// tap landing on something else, a timeout); the frames it needed have run by then.
class ScenarioInput {
  public:
    static constexpr double kDragSeconds = 0.5;  // drag without SECONDS
    static constexpr double kWalkSeconds = 30;   // walk to without SECONDS, scaled game time
    static constexpr float kArriveRadius = 0.3f; // on the ground plane

    /// `step` runs one frame of `dt` seconds of real time (the runner's frame).
    ScenarioInput(std::function<void()> step, double dt);

    /// Press at PATH's screen point (one frame), release there (another frame). Refused, pressing
    /// nothing, when a real press there would go elsewhere: to a full-screen ad, to a UI graphic
    /// that is not PATH's (a control or not), or to another collider.
    bool tap(std::string_view path, std::string& error);
    /// Pointer down at PATH's screen point; one frame.
    bool press(std::string_view path, std::string& error);
    /// Pointer up where the pointer is; one frame. Fails when the pointer is not held.
    bool release(std::string& error);
    /// Press at `from`, move the pointer in even steps over `seconds` of frames to `to`, release.
    bool drag(std::string_view from, std::string_view to, double seconds, std::string& error);

    /// Pointer input at a screen point (pixels, origin bottom-left), as a recording replays what
    /// a player did: nothing is aimed at or checked. `button` 0 left, 1 right, 2 middle.
    /// Move there and press (one frame).
    void pressAt(glm::vec2 at, int button = 0);
    /// Move there and release (one frame).
    void releaseAt(glm::vec2 at, int button = 0);
    /// Press there (one frame), release there (another frame).
    void tapAt(glm::vec2 at);
    /// The pointer moves there (one frame).
    void moveTo(glm::vec2 at);
    /// Press at `from`, move in even steps over `seconds` of frames to `to`, release.
    void dragBetween(glm::vec2 from, glm::vec2 to, double seconds);

    enum class KeyAction { Tap, Down, Up };
    /// Tap: down for one frame, then up (two frames). Down or Up: that edge only (one frame).
    void key(KeyCode key, KeyAction action);
    /// The characters reach Input::inputString in the next frame (one frame).
    void type(const std::string& text);
    /// The button or toggle on PATH clicked from code (EventSystem::click); no frame runs.
    bool click(std::string_view path, std::string& error);
    /// Steers the player character (the one active ThirdPersonMovement with a MovementInput) with
    /// its virtual movement axes until it stands within kArriveRadius of PATH on the ground plane,
    /// or fails after `seconds` of scaled game time. The route goes round solid colliders (A* on
    /// a grid of 0.25 m cells, each tested with an overlap test for the character's body; the
    /// route is planned again when it gets stuck or the target moves). A target inside a solid
    /// (a spot on a table) is reached at the free ground nearest to it. Fails at once, naming
    /// PATH, when no way leads there. The axes are at rest afterwards.
    bool walkTo(std::string_view path, double seconds, std::string& error);

    /// The screen point (pixels, origin bottom-left) a tap on `g` aims at: the centre of its UI
    /// rectangle, else of its 2D or 3D collider, else of its renderer, through Camera::main().
    static std::optional<glm::vec2> screenPointOf(const GameObject& g, std::string& error);
    /// The key of that name; None with `error` naming some keys when there is no such key.
    static KeyCode keyNamed(std::string_view name, std::string& error);

  private:
    bool pointAt(std::string_view path, glm::vec2& at, GameObject*& target, std::string& error);

    std::function<void()> step_;
    double dt_;
};

}  // namespace ovalune
