// Geometry: rays, axis-aligned bounds and screen rectangles shared by cameras, physics and meshes.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Reflection.h"

namespace ovalune {

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
    Ray() = default;
    Ray(glm::vec3 o, glm::vec3 d) : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : glm::vec3(0, 0, 1)) {}
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

/// An axis-aligned box given by its centre and half size.
struct Bounds {
    glm::vec3 center{0};
    glm::vec3 extents{0};
    Bounds() = default;
    Bounds(glm::vec3 c, glm::vec3 size) : center(c), extents(size * 0.5f) {}
    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    void setMinMax(glm::vec3 lo, glm::vec3 hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void encapsulate(glm::vec3 p) { setMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void encapsulate(const Bounds& b) {
        encapsulate(b.min());
        encapsulate(b.max());
    }
    bool contains(glm::vec3 p) const {
        return glm::all(glm::greaterThanEqual(p, min())) && glm::all(glm::lessThanEqual(p, max()));
    }
    bool intersects(const Bounds& b) const {
        return glm::all(glm::lessThanEqual(min(), b.max())) && glm::all(glm::greaterThanEqual(max(), b.min()));
    }
    void fields(Fields& f) {
        f("center", center);
        f("extents", extents);
    }
};

/// A rectangle by its lower-left corner and size (screen pixels or normalised viewport units).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
    void fields(Fields& f) {
        f("x", x);
        f("y", y);
        f("width", width);
        f("height", height);
    }
};

}  // namespace ovalune
