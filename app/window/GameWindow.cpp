// GameWindow: the frame loop of the game.
#include "app/window/GameWindow.h"

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <ostream>

#include "app/window/ProcessStats.h"
#include "app/window/WindowRenderSystem.h"
#include "app/window/WindowSession.h"
#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/Application.h"
#include "engine/render/Screen.h"

namespace ovalune {

namespace {
using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
}  // namespace

// Runs in a fixed order: engine, window, start-up scene, optional requested scene, then the frame
// loop and the bench figures. The engine comes before the session because creating it resets the
// screen size, which the window then sets. Being declared later, the session is also destroyed
// first on every return, while the engine still exists.
int playGame(const PlayOptions& o, std::ostream& out, std::ostream& err) {
    const bool bench = o.benchFrames > 0;
    Engine::Options eo;
    eo.dataDir = resolveDataDir(o.dataDir);
    eo.contentDir = o.contentDir;
    eo.configOverrides = o.configOverrides;
    eo.seed = o.seed;
    eo.headless = false;
    eo.systems = engineSystems();
    for (SystemFactory f : windowSystems()) eo.systems.push_back(f);
    Engine engine(eo);

    WindowSession::Options wo;
    wo.window.fullscreen = o.fullscreen;
    // A bench run drops both the frame cap and vsync, since either would hold the measured rate
    // down to a fixed pace.
    wo.window.frameCap = bench ? 0 : 60;
    wo.window.vsync = !bench;
    wo.screenshotDir = eo.dataDir;
    std::string error;
    std::unique_ptr<WindowSession> session = WindowSession::open(wo, error);
    if (!session) {
        err << error << std::endl;
        return 1;
    }

    const double frameDt = 1.0 / 60.0;
    FrameObserver* watch = o.observer;
    if (watch) watch->begin(frameDt);
    if (!engine.startUp(frameDt)) {
        std::string name = engine.buildList().empty() ? "(the build list is empty)" : engine.buildList()[0];
        err << "ovalune: the start-up scene " << name << " did not load; see the log above" << std::endl;
        return 1;
    }
    if (!o.scene.empty()) {
        SceneManager::loadScene(o.scene);
        // The result of loadScene is read from the engine: no pending load means the name was not
        // accepted. The load itself takes place in the frames stepped later.
        if (!engine.sceneLoadPending()) {
            err << "ovalune: cannot load the scene " << o.scene << "; see the log above" << std::endl;
            return 1;
        }
    }
    if (watch) {
        watch->started();
        if (!o.scene.empty()) {
            // As a scenario's `scene NAME` runs it, so that the recording replays it as one.
            watch->command("scene " + o.scene, 2);
            // The count must match the 2 announced to the observer. These frames use the fixed
            // step and read no window events, so no player input falls inside the recorded scene
            // command.
            for (int i = 0; i < 2; ++i) {
                watch->beforeFrame(frameDt);
                engine.step(frameDt);
                watch->afterFrame();
                session->endFrame(frameDt);
            }
        }
    }

    double firstFrame = -1;
    // Taken after start-up, so the first frame's measured time does not include loading.
    auto last = Clock::now();
    Clock::time_point measureStart{};
    long measured = 0;
    // A tenth of the requested frames, at most 30, run unmeasured first: 100 requested gives 10,
    // 600 gives 30, and 5 gives 0.
    const long warmUp = bench ? std::min<long>(30, o.benchFrames / 10) : 0;
    double peakPlayMiB = 0;
    for (long frame = 0; !session->closed() && !engine.quitRequested(); ++frame) {
        if (bench && frame == warmUp) measureStart = Clock::now();
        if (o.beforeFrame) o.beforeFrame(frame);
        session->pollEvents();
        auto now = Clock::now();
        // Real frame time; the engine clamps a long stall itself.
        double dt = bench ? frameDt : std::chrono::duration<double>(now - last).count();
        last = now;
        // Two clock readings can be equal; a nominal frame then stands in for a step of zero.
        if (dt <= 0) dt = frameDt;
        if (watch) {
            // The observer may replace the measured time. Its answer goes to the engine, the
            // observer and the session alike, so what is recorded matches what was stepped.
            dt = watch->frameTime(dt);
            watch->beforeFrame(dt);
        }
        engine.step(dt);
        if (watch) watch->afterFrame();
        session->endFrame(dt);
        // Set once, after the first pass through this loop has ended its frame; the negative start
        // value marks it as not yet taken.
        if (firstFrame < 0) firstFrame = ProcessStats::secondsSinceStart();
        if (!bench) continue;
        peakPlayMiB = std::max(peakPlayMiB, ProcessStats::residentMiB());
        // The left test short-circuits, so warm-up frames do not count. With 100 requested, frames
        // 0 to 9 warm up and the loop breaks after frame 109, with measured at 100.
        if (frame >= warmUp && ++measured >= o.benchFrames) break;
    }
    if (watch) watch->finish();
    if (bench) {
        double seconds = since(measureStart);
        out << std::fixed << std::setprecision(1) << "bench: scene " << SceneManager::activeSceneName() << ", "
            << Screen::width() << "x" << Screen::height() << ", " << session->window().glRenderer() << " ("
            << session->window().videoDriver() << ")\n"
            << "bench: " << measured << " frames in " << std::setprecision(3) << seconds << " s: "
            << std::setprecision(1) << (seconds > 0 ? measured / seconds : 0) << " frames per second\n"
            << "bench: first frame drawn " << std::setprecision(0) << firstFrame * 1000 << " ms after start\n"
            << "bench: resident memory " << std::setprecision(1) << ProcessStats::residentMiB() << " MiB (peak "
            << peakPlayMiB << " MiB while running)" << std::endl;
    }
    return 0;
}

}  // namespace ovalune
