// Screen: the size of the game's screen.
#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"

namespace ovalune {

namespace {
// Keeps the screen size in two file-level values that setSize holds at 1 or more, so a window
// reporting 0 by 0 still leaves a size that can be divided by.
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::setSize(int w, int h) {
    screenWidth = std::max(1, w);
    screenHeight = std::max(1, h);
}

OVALUNE_STATIC_RESET([] { Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight); });

}  // namespace ovalune
