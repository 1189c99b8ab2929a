// RippleStepBench: one wave step of the water's 256 x 256 height field through the ripple shader's
// pass (what RippleSystem runs every frame without a window), against a plain loop over float
// arrays doing the same arithmetic. The ratio of the two is the price of the colour buffers and
// of the pass machinery. The same step on the graphics card (the window's GL program, on
// whatever driver SDL's offscreen window gets: llvmpipe here) is timed in wall time to the end
// of the draw, as its work runs on the driver's threads.
#include <benchmark/benchmark.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/window/RippleGpu.h"
#include "app/window/Window.h"
#include "bench/BenchSupport.h"
#include "engine/render/Graphics.h"
#include "engine/render/Shader.h"
#include "world/RippleSystem.h"

namespace ovalune::bench {

namespace {

constexpr int kSide = 256;
constexpr float kDamping = 0.99f;

void BM_RippleStepPass(benchmark::State& state) {
    auto engine = makeBenchEngine();
    auto cur = std::make_shared<RenderTexture>(kSide, kSide);
    auto prev = std::make_shared<RenderTexture>(kSide, kSide);
    cur->create();
    prev->create();
    Material m(Shader::find(RippleSystem::kWaterShader));
    m.setFloat("_DropSize", 8);
    m.setFloat("_Damping", kDamping);
    m.setVector("_MousePos", {0.5f, 0.5f, 0, 0});
    Graphics::blit(cur.get(), cur.get(), m, RippleSystem::kDropPass);
    std::uint64_t passes = Graphics::passesRun();
    for (auto _ : state) {
        // The two buffers swap roles each step, as in RippleSystem::UpdateWater.
        m.setTexture("_PrevTex", prev);
        Graphics::blit(cur.get(), prev.get(), m, RippleSystem::kStepPass);
        std::swap(cur, prev);
    }
    if (Graphics::passesRun() - passes != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("the step pass did not run once per iteration");
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_RippleStepGpu(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto engine = makeBenchEngine();
    std::string error;
    Window::Options wo;
    wo.width = 64;
    wo.height = 64;
    wo.frameCap = 0;
    wo.vsync = false;
    std::unique_ptr<Window> window = Window::open(wo, error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    {
        RippleGpu gpu;
        gpu.init();
        auto cur = std::make_shared<RenderTexture>(kSide, kSide);
        auto prev = std::make_shared<RenderTexture>(kSide, kSide);
        cur->clear(Color::black());
        prev->clear(Color::black());
        Material m(Shader::find(RippleSystem::kWaterShader));
        m.setFloat("_DropSize", 8);
        m.setFloat("_Damping", kDamping);
        m.setVector("_MousePos", {0.5f, 0.5f, 0, 0});
        bool ok = gpu.run(cur, cur, m, RippleSystem::kDropPass);
        for (auto _ : state) {
            m.setTexture("_PrevTex", prev);
            ok = ok && gpu.run(cur, prev, m, RippleSystem::kStepPass);
            glFinish();
            std::swap(cur, prev);
        }
        if (!ok) state.SkipWithError("the step did not run on the graphics card");
        state.SetItemsProcessed(state.iterations() * kSide * kSide);
    }
    window.reset();
    SDL_Quit();
}

void BM_RippleStepPlainLoop(benchmark::State& state) {
    std::vector<float> cur(kSide * kSide, 0), prev(kSide * kSide, 0);
    cur[(kSide / 2) * kSide + kSide / 2] = 1;
    auto at = [](const std::vector<float>& h, int x, int y) {
        return x < 0 || y < 0 || x >= kSide || y >= kSide ? 0.0f : h[static_cast<std::size_t>(y) * kSide + x];
    };
    for (auto _ : state) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                float sides = (at(cur, x - 1, y) + at(cur, x + 1, y)) + (at(cur, x, y - 1) + at(cur, x, y + 1));
                float& p = prev[static_cast<std::size_t>(y) * kSide + x];
                p = (sides * 0.5f - p) * kDamping;
            }
        std::swap(cur, prev);
        benchmark::DoNotOptimize(cur.data());
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

}  // namespace

BENCHMARK(BM_RippleStepPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RippleStepGpu)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RippleStepPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace ovalune::bench
