// Screen: the size of the game's screen (the window's drawable area, or the headless size).
#pragma once

namespace ovalune {

class Screen {
public:
    /// Pixels. Headless runs use 1280 x 720 unless set otherwise.
    static int width();
    static int height();
    /// Called by the window when it changes size, and by tests.
    static void setSize(int width, int height);
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
};

}  // namespace ovalune
