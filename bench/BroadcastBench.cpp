// BroadcastBench: broadcastMessage by name over an object with 10 children of 3 receivers each.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include "engine/core/ComponentRegistry.h"

namespace ovalune::bench {

// Three classes, so the broadcast walks three handler tables as a real hierarchy would.
class BenchPingA : public BenchPingReceiver {
    OVALUNE_COMPONENT(BenchPingA)
public:
    void OnPing() override { ++hits; }
    // Ties the message name to the handler. The broadcast finds receivers by this string, so a
    // mismatch with the name sent would leave hits at 0 and trip the check after the timing.
    static void messages(Messages<BenchPingA>& m) { m.on("OnPing", &BenchPingA::OnPing); }
};
class BenchPingB : public BenchPingReceiver {
    OVALUNE_COMPONENT(BenchPingB)
public:
    void OnPing() override { ++hits; }
    static void messages(Messages<BenchPingB>& m) { m.on("OnPing", &BenchPingB::OnPing); }
};
class BenchPingC : public BenchPingReceiver {
    OVALUNE_COMPONENT(BenchPingC)
public:
    void OnPing() override { ++hits; }
    static void messages(Messages<BenchPingC>& m) { m.on("OnPing", &BenchPingC::OnPing); }
};
OVALUNE_REGISTER_COMPONENT(BenchPingA)
OVALUNE_REGISTER_COMPONENT(BenchPingB)
OVALUNE_REGISTER_COMPONENT(BenchPingC)

namespace {
constexpr int kChildren = 10;
constexpr int kReceivers = kChildren * 3;

// Fills the list child by child in the order A, B, C, so the direct loop meets the classes in the
// same alternation. The pointers do not own the receivers, so the list must not be used once the
// engine is gone.
GameObject& buildTree(std::vector<BenchPingReceiver*>& receivers) {
    GameObject& root = GameObject::create("Root");
    for (int i = 0; i < kChildren; ++i) {
        GameObject& child = GameObject::create("Child" + std::to_string(i));
        // Without the parent link, a broadcast from the root would not reach the child.
        child.transform().setParent(&root.transform());
        receivers.push_back(&child.addComponent<BenchPingA>());
        receivers.push_back(&child.addComponent<BenchPingB>());
        receivers.push_back(&child.addComponent<BenchPingC>());
    }
    return root;
}

std::uint64_t totalHits(const std::vector<BenchPingReceiver*>& v) {
    std::uint64_t n = 0;
    for (BenchPingReceiver* r : v) n += r->hits;
    return n;
}

void BM_BroadcastByName(benchmark::State& state) {
    auto engine = makeBenchEngine();
    std::vector<BenchPingReceiver*> receivers;
    GameObject& root = buildTree(receivers);
    // Gets the components' first frame over with before the timing starts.
    engine->step(kFrameDt);
    for (auto _ : state) root.broadcastMessage("OnPing");
    // Proves that the work was done: 1000 iterations must leave 1000 x 30 = 30000 hits. A lost or
    // doubled call fails the benchmark.
    if (totalHits(receivers) != static_cast<std::uint64_t>(state.iterations()) * kReceivers)
        state.SkipWithError("a receiver missed the broadcast");
}

// Builds the same tree and engine as the broadcast, so that the difference between the two results
// is the cost of finding the receivers by name. The root is not needed here, as the calls go
// through the list.
void BM_DirectVirtualCalls30(benchmark::State& state) {
    auto engine = makeBenchEngine();
    std::vector<BenchPingReceiver*> receivers;
    buildTree(receivers);
    engine->step(kFrameDt);
    for (auto _ : state) callPings(receivers);
    if (totalHits(receivers) != static_cast<std::uint64_t>(state.iterations()) * kReceivers)
        state.SkipWithError("the loop missed receivers");
}
}  // namespace

BENCHMARK(BM_BroadcastByName)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_DirectVirtualCalls30)->Unit(benchmark::kNanosecond);

}  // namespace ovalune::bench
