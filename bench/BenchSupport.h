// BenchSupport: what the engine benchmarks share: a quiet engine, the heap counter, the baseline loops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace ovalune::bench {

constexpr double kFrameDt = 1.0 / 60.0;

/// An engine with in-memory settings and an empty content folder, so that nothing on disk
/// (build list, assets) changes what a benchmark measures.
std::unique_ptr<Engine> makeBenchEngine();
/// The same engine on the game's own content folder (found from the source tree, so a
/// benchmark runs from any build folder).
std::unique_ptr<Engine> makeContentEngine();
/// makeContentEngine() with `level` stored as the current one and the consent and tutorial
/// seen, so that loading "Game" plays it.
std::unique_ptr<Engine> makeLevelEngine(int level);

/// Heap use seen by the binary's replacement operator new/delete while tracking is on. Timed
/// loops run with it off (one branch per allocation); memory is measured in a separate pass.
struct HeapStats {
    std::int64_t grownBytes = 0;    // live heap now minus at startHeapTracking()
    std::int64_t peakBytes = 0;     // highest grownBytes seen
    std::uint64_t allocations = 0;  // operator new calls
};
void startHeapTracking();
HeapStats stopHeapTracking();

/// Peak resident set (VmHWM) in bytes; resetResidentPeak() hands free heap back to the system
/// and restarts the peak from the current RSS. False when the kernel does not allow the reset.
std::size_t residentPeakBytes();
bool resetResidentPeak();

/// The receivers of the broadcast benchmark: the handler is a plain virtual member, so the
/// baseline can call it directly.
class BenchPingReceiver : public Behaviour {
public:
    virtual void OnPing() = 0;
    std::uint64_t hits = 0;
};

// Baselines, in their own translation unit so the compiler cannot see the concrete classes and
// turn the virtual calls into direct ones (the engine's dispatch loop cannot either).
void callUpdates(const std::vector<Component*>& components);
void callPings(const std::vector<BenchPingReceiver*>& receivers);

}  // namespace ovalune::bench
