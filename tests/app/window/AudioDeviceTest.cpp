// AudioDevice: a machine without a sound device plays on through SDL's dummy driver.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/window/AudioDevice.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "support/EngineHarness.h"

namespace ovalune::test {

// Points SDL_AUDIODRIVER at a chosen driver, opens an AudioDevice and judges it by the driver it
// reports and the lines the log gains. The variable belongs to the whole process, so useDriver
// keeps the old value in saved_ and TearDown puts it back for later tests. Each test sets the
// driver before it calls open().
class AudioDeviceTest : public EngineHarness {
protected:
    void TearDown() override {
        if (saved_) ::setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else ::unsetenv("SDL_AUDIODRIVER");
        EngineHarness::TearDown();
    }
    // Call once per test: a second call would save the first call's name as the value to restore.
    void useDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    // Stays empty when the variable was unset, which tells TearDown to unset it again.
    std::optional<std::string> saved_;
};

TEST_F(AudioDeviceTest, NoDeviceFallsBackToTheDummyDriverWithOneLogLine) {
    useDriver("no-such-sound-driver");
    loadBuilt("Sound", [] {
        AudioSource& s = GameObject::create("Speaker").addComponent<AudioSource>();
        s.clip = AudioClip::create("beep", std::vector<float>(22050, 0.5f), 22050);
        s.loop = true;
        s.playOnAwake = true;
    });
    // Counted after the scene has loaded, so lines logged by loading don't matter.
    std::size_t before = logLines().size();
    AudioDevice device;
    ASSERT_TRUE(device.open());
    EXPECT_EQ(device.driver(), "dummy");
    ASSERT_EQ(logLines().size(), before + 1);
    EXPECT_NE(logLines().back().find("dummy driver"), std::string::npos) << logLines().back();
    for (int i = 0; i < 10; ++i) {
        frames(1);
        device.pump(kDt);
    }
    EXPECT_EQ(logLines().size(), before + 1);  // pumping a silent device is not an error
}

TEST_F(AudioDeviceTest, ANamedDriverOpensWithoutComplaint) {
    useDriver("dummy");
    std::size_t before = logLines().size();
    AudioDevice device;
    EXPECT_TRUE(device.open());
    EXPECT_EQ(device.driver(), "dummy");
    EXPECT_EQ(logLines().size(), before);
}

}  // namespace ovalune::test
