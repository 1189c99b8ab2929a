// EngineHarness: a fresh engine per test, with its own temporary data directory, a seeded random
// generator, scenes built in code or from content strings, frames stepped with a fixed dt, and
// the log lines written during the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/SettingsStore.h"

namespace ovalune::test {

class EngineHarness : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 60.0;

    void SetUp() override {
        std::random_device rd;
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("ovalune-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(dataDir_);
        Log::clear();
        Log::setEcho(false);
        start();
    }

    void TearDown() override {
        engine_.reset();
        Log::setEcho(true);
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    /// (Re)starts the engine on the same data directory, as a restart of the game would.
    void start(std::vector<std::string> config = {}) {
        engine_.reset();
        Engine::Options o;
        o.dataDir = dataDir_;
        o.contentDir = contentDir();
        o.configOverrides = std::move(config);
        o.seed = 1;
        o.systems = systems();
        engine_ = std::make_unique<Engine>(o);
    }

    /// The systems the engine runs: all of the engine's own; override to run fewer or more.
    virtual SystemList systems() const { return engineSystems(); }

    /// Content folder for the engine; override to point at a fixture folder.
    virtual std::filesystem::path contentDir() const { return dataDir_ / "no-content"; }

    Engine& engine() { return *engine_; }

    /// Steps `n` frames of `dt` seconds of real time.
    void frames(int n, double dt = kDt) {
        for (int i = 0; i < n; ++i) engine_->step(dt);
    }
    /// Steps frames until `seconds` of real time have passed.
    void runFor(double seconds, double dt = kDt) {
        int n = static_cast<int>(seconds / dt + 0.5);
        frames(n, dt);
    }

    /// Loads a scene given as a content string and runs frames until its objects have started.
    void loadContent(const std::string& name, const std::string& json) {
        engine_->addSceneSource(name, json);
        loadAndStart(name);
    }
    /// Loads a scene built in code and runs frames until its objects have started.
    void loadBuilt(const std::string& name, std::function<void()> build) {
        engine_->addSceneBuilder(name, std::move(build));
        loadAndStart(name);
    }
    void loadAndStart(const std::string& name) {
        int before = engine_->scenesLoaded();
        SceneManager::loadScene(name);
        frames(1);  // loads at the end of this frame
        ASSERT_EQ(engine_->scenesLoaded(), before + 1) << "scene '" << name << "' did not load: " << lastLog();
        frames(1);  // Start runs at the beginning of the next
    }

    /// Loads the game scene on `level` as a returning player would find it: the consent given
    /// and the tutorial seen.
    void loadLevel(int level) {
        engine().settings().setInt("Policy", 2);
        engine().settings().setInt("Tutorial", 1);
        engine().settings().setInt("CurrentLevel", level);
        loadAndStart("Game");
    }

    const std::vector<std::string>& logLines() const { return Log::lines(); }
    bool logged(const std::string& line) const { return Log::contains(line); }
    std::string lastLog() const { return Log::lines().empty() ? "" : Log::lines().back(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace ovalune::test
