// Mathf: the scalar, vector, colour and rotation helpers whose exact semantics the game relies on.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace ovalune {

/// An RGBA colour, each channel 0..1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(const Color&) const = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

namespace Mathf {

constexpr float PI = 3.14159265358979323846f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;

float clamp(float v, float lo, float hi);
float clamp01(float v);
int clamp(int v, int lo, int hi);
/// Interpolation with the factor clamped to 0..1.
float lerp(float a, float b, float t);
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
float pingPong(float t, float length);
float repeat(float t, float length);
/// Rounds halves to even, as the original engine does (2.5 -> 2, 3.5 -> 4).
int roundToInt(float v);
float round(float v);
int floorToInt(float v);
int ceilToInt(float v);
bool approximately(float a, float b);

glm::vec2 lerp(glm::vec2 a, glm::vec2 b, float t);
glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t);
Color lerp(Color a, Color b, float t);
glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDistance);

/// Normalised linear interpolation of rotations, factor clamped to 0..1.
glm::quat lerp(glm::quat a, glm::quat b, float t);
/// Spherical interpolation of rotations, factor clamped to 0..1.
glm::quat slerp(glm::quat a, glm::quat b, float t);
glm::quat rotateTowards(glm::quat from, glm::quat to, float maxDegrees);
/// Rotation from Euler angles in degrees: about z, then x, then y.
glm::quat euler(glm::vec3 degrees);
/// Euler angles in degrees (each 0..360) of a rotation, the inverse of euler().
glm::vec3 eulerAngles(glm::quat q);
glm::quat angleAxis(float degrees, glm::vec3 axis);
/// Rotation whose forward (+z) points along `forward` with its up as close to `up` as possible.
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));
float angle(glm::quat a, glm::quat b);

/// Formats an integer with at least `digits` digits ("00" -> 2): 5 -> "05", -5 -> "-05".
std::string formatInt(int v, int digits);

}  // namespace Mathf
}  // namespace ovalune
