/*
 * Scalar, colour, vector and rotation maths on plain values, with no state kept between calls. The
 * step-limited moves return the target itself once it is in reach, so a caller can test for
 * arrival. Rotations share one convention: euler() composes y * x * z and eulerAngles() reads its
 * matrix on that assumption, so the two must change together.
 */
#include "engine/core/Mathf.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>

namespace ovalune::Mathf {

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of a division by zero. Reversed ends work too: from 10 to 0, the value
// 2.5 gives 0.75.
float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// floor makes negative input wrap upwards: -1 with length 3 gives -1 + 3 = 2. The clamp catches
// rounding that lands just outside the range.
float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }

float pingPong(float t, float length) {
    // One period is there and back: 4 with length 3 stays 4 in 0..6, then 3 - |4 - 3| = 2.
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

int roundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
float round(float v) { return std::nearbyint(v); }
int floorToInt(float v) { return static_cast<int>(std::floor(v)); }
int ceilToInt(float v) { return static_cast<int>(std::ceil(v)); }

bool approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000; the tiny floor lets two
    // zeros pass the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}

glm::vec2 lerp(glm::vec2 a, glm::vec2 b, float t) { return a + (b - a) * clamp01(t); }
glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * clamp01(t); }
Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDistance) {
    glm::vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

glm::quat lerp(glm::quat a, glm::quat b, float t) {
    t = clamp01(t);
    // q and -q are the same rotation, so flipping b makes the blend take the shorter arc.
    if (glm::dot(a, b) < 0.0f) b = -b;
    glm::quat r = a * (1.0f - t) + b * t;
    return glm::normalize(r);
}

glm::quat slerp(glm::quat a, glm::quat b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

float angle(glm::quat a, glm::quat b) {
    float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    // The dot product is the cosine of half the angle. Below about 0.16 degrees the result is 0,
    // which makes rotateTowards() snap to its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

glm::quat rotateTowards(glm::quat from, glm::quat to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    return slerp(from, to, std::min(1.0f, maxDegrees / a));
}

glm::quat angleAxis(float degrees, glm::vec3 axis) {
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

glm::quat euler(glm::vec3 d) {
    glm::quat qx = glm::angleAxis(d.x * Deg2Rad, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(d.y * Deg2Rad, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(d.z * Deg2Rad, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Rounding noise just under a full turn, such as 359.99995, reads as 0.
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

glm::vec3 eulerAngles(glm::quat q) {
    // Rotation matrix of q = Ry * Rx * Rz; m[col][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];  // row 1, col 2
    sx = clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near x = 90 or -90 degrees cos x nears 0, and so do the four entries read here, leaving
    // atan2 only noise.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(x * Rad2Deg), wrap360(y * Rad2Deg), wrap360(z * Rad2Deg)};
}

glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
    if (glm::length(forward) < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 z = glm::normalize(forward);
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right axis.
        x = glm::cross(std::fabs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
    }
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

std::string formatInt(int v, int digits) {
    char buf[32];
    // The printf width counts the minus sign, so -5 with 2 digits needs width 3.
    std::snprintf(buf, sizeof buf, "%0*d", v < 0 ? digits + 1 : digits, v);
    return buf;
}

}  // namespace ovalune::Mathf
