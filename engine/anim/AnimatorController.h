// AnimatorController: a named state machine asset: states playing clips, bool parameters, and
// transitions between states on those parameters.
//
// Manifest entry (content/assets/*.json, section "animators"):
//   "Door": {
//     "defaultState": "Closed",                      // default: the first state
//     "parameters": {"door": false},                 // bool parameters with their defaults
//     "states": [{"name": "Closed"},                 // a state without a clip poses nothing
//                {"name": "DoorOpen", "clip": "DoorOpen", "speed": 1}],
//     "transitions": [
//       {"from": "Closed", "to": "DoorOpen", "conditions": {"door": true}, "duration": 0.25},
//       {"from": "DoorOpen", "to": "Closed", "exitTime": 1.0},
//       {"from": "*", "to": "Closed", "conditions": {"door": false}}   // "*": from any state
//     ]
//   }
// A transition fires when every condition holds and, with "exitTime", when the state's
// normalised time passes that value (each loop, when it is below 1). "duration" is in seconds.
// A transition from any state does not fire into the state already playing.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Assets.h"

namespace ovalune {

class AnimatorController : public Asset {
public:
    static constexpr const char* kAssetKind = "animators";
    static std::shared_ptr<Asset> load(const std::string& name, const Json& def, const std::filesystem::path& contentDir);
    /// Builds a controller; throws ContentError for a malformed entry. Names that point nowhere
    /// (a missing clip, a transition to an unknown state) are logged and left out.
    static std::shared_ptr<AnimatorController> fromJson(const std::string& name, const Json& def);

    static constexpr int kAnyState = -1;

    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float speed = 1;
        /// Seconds of one pass (1 without a clip or with an empty one, so normalised time runs).
        float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
    };
    struct Parameter {
        std::string name;
        bool defaultValue = false;
    };
    struct Condition {
        int parameter;
        bool value;
    };
    struct Transition {
        int from = kAnyState;
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 0;
        float duration = 0;  // seconds
    };

    std::vector<State> states;
    std::vector<Parameter> parameters;
    std::vector<Transition> transitions;
    int defaultState = 0;

    /// Index of the state or parameter called `name`, or -1.
    int stateIndex(std::string_view name) const;
    int parameterIndex(std::string_view name) const;

    /// True the first time `key` is reported: run-time name errors are logged once per controller.
    bool firstReport(const std::string& key) const { return reported_.insert(key).second; }

private:
    mutable std::set<std::string> reported_;
};

}  // namespace ovalune
