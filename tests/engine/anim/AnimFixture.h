// AnimFixture: an engine whose content folder holds one asset manifest of clips, animators and
// sprites for the animation tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/EngineHarness.h"

namespace ovalune::test {

// Writes a JSON manifest into the content folder before each test, so that the animation tests can
// look up sprites, clips and animators by name. A curve names a property, an optional child path
// and its keys as time and value; an event names a time and a function. The Door and Mother
// animators use well-formed clips, while Sloppy, Malformed and Broken contain names that lead
// nowhere, for the log checks. Tests depend on these numbers: DoorOpen turns 90 degrees in 1 s, so
// 45 degrees are expected after half a second.
inline const char* const kAnimManifest = R"({
  "sprites": {"open": {"size": [10, 10]}, "shut": {"size": [10, 10]}},
  "clips": {
    "DoorOpen": {"length": 1, "curves": [
        {"path": "Hinge", "property": "localRotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}],
      "events": [{"time": 0.5, "function": "DoorHalf"}]},
    "DoorClose": {"length": 1, "curves": [
        {"path": "Hinge", "property": "localRotation", "keys": [[0, [0, 90, 0]], [1, [0, 0, 0]]]}]},
    "IdlePose": {"loop": true, "length": 1, "curves": [
        {"property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}]},
    "WavePose": {"loop": true, "length": 1, "curves": [
        {"property": "localPosition", "keys": [[0, [10, 0, 0]], [1, [10, 0, 0]]]},
        {"path": "Hand", "property": "localScale", "keys": [[0, [2, 2, 2]]]}]},
    "Blink": {"length": 0.5, "curves": [
        {"property": "SpriteRenderer.sprite", "keys": [[0, "open"], [0.4, "shut"]]},
        {"property": "SpriteRenderer.color", "keys": [[0, "#FFFFFF"], [0.5, [1, 1, 1, 0]]]},
        {"path": "Lid", "property": "active", "keys": [[0, true], [0.3, false]]}]},
    "Swing": {"loop": true, "length": 1, "curves": [
        {"property": "localPosition", "keys": [[0, [0, 0, 0]], [0.5, [0, 1, 0]], [1, [0, 0, 0]]]}],
      "events": [{"time": 0.5, "function": "Swung"}, {"time": 0.25, "function": "Shoot", "arg": 2}]},
    "Sloppy": {"length": 1, "curves": [
        {"path": "NoSuchChild", "property": "localPosition", "keys": [[0, [0, 0, 0]]]},
        {"property": "MeshRenderer.enabled", "keys": [[0, false]]},
        {"property": "SpriteRenderer.colour", "keys": [[0, [1, 0, 0]]]},
        {"property": "localScale", "keys": [[0, [3, 3, 3]]]}],
      "events": [{"time": 0.1, "function": "NobodyListens"}]},
    "Malformed": {"curves": [{"property": "localPostion", "keys": [[0, [0, 0, 0]]]}]}
  },
  "animators": {
    "Door": {
      "defaultState": "Closed",
      "parameters": {"door": false, "slam": false},
      "states": [{"name": "Closed"}, {"name": "DoorOpen", "clip": "DoorOpen"},
                 {"name": "DoorOpenOut", "clip": "DoorOpen", "speed": 2}, {"name": "Opened"},
                 {"name": "DoorClose", "clip": "DoorClose"}],
      "transitions": [
        {"from": "Closed", "to": "DoorOpen", "conditions": {"door": true}},
        {"from": "DoorOpen", "to": "Opened", "exitTime": 1},
        {"from": "*", "to": "DoorClose", "conditions": {"slam": true}, "duration": 0}]
    },
    "Mother": {
      "defaultState": "Idle",
      "states": [{"name": "Idle", "clip": "IdlePose"}, {"name": "Wave", "clip": "WavePose"}]
    },
    "Broken": {
      "defaultState": "Nowhere",
      "states": [{"name": "Idle", "clip": "NoSuchClip"}, {"name": "Walk", "clip": "Sloppy"}],
      "transitions": [{"from": "Idle", "to": "Run", "conditions": {"go": true}}]
    }
  }
})";

// A derived fixture with its own SetUp has to call this one before it loads content, or the names
// in its scene would have no manifest to be found in.
class AnimFixture : public EngineHarness {
protected:
    // SetUp writes to this same path, so the engine reads the folder that the test has just
    // filled.
    std::filesystem::path contentDir() const override { return dataDir() / "content"; }

    void SetUp() override {
        EngineHarness::SetUp();
        // Manifests are read on the first asset look-up, which comes after this.
        std::filesystem::create_directories(contentDir() / "assets");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test can trigger the first look-up.
        std::ofstream(contentDir() / "assets" / "anim.json") << kAnimManifest;
    }
};

}  // namespace ovalune::test
