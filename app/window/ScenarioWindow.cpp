// ScenarioWindow: the window of a scenario run with --window (FrameCapture for the runner).
#include <memory>

#include "app/window/FrameCapture.h"
#include "app/window/WindowSession.h"

namespace ovalune {

namespace {

class ScenarioWindow final : public FrameCapture {
public:
    explicit ScenarioWindow(std::unique_ptr<WindowSession> s) : session_(std::move(s)) {}

    void frameDone() override {
        session_->pollEvents();
        session_->endFrame(0);  // the runner's frames are not real time: no sound is queued
    }
    bool saveScreenshot(const std::filesystem::path& file, std::string& error) override {
        return session_->saveScreenshot(file, error);
    }
    bool closed() const override { return session_->closed(); }

private:
    std::unique_ptr<WindowSession> session_;
};

}  // namespace

std::unique_ptr<FrameCapture> FrameCapture::open(std::string& error) {
    WindowSession::Options o;
    o.window.title = "ovalune (scenario)";
    o.window.frameCap = 0;  // a scenario runs as fast as its frames draw
    o.window.vsync = false;
    o.audio = false;
    o.playerInput = false;
    std::unique_ptr<WindowSession> s = WindowSession::open(o, error);
    if (!s) return nullptr;
    return std::make_unique<ScenarioWindow>(std::move(s));
}

}  // namespace ovalune
