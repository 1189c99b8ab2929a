// BaselineLoops: the hand-written loops the engine's dispatch is measured against.
#include "bench/BenchSupport.h"

namespace ovalune::bench {

void callUpdates(const std::vector<Component*>& components) {
    for (Component* c : components) c->Update();
}

void callPings(const std::vector<BenchPingReceiver*>& receivers) {
    for (BenchPingReceiver* r : receivers) r->OnPing();
}

}  // namespace ovalune::bench
