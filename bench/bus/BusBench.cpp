// Cost of the message bus: a Post followed by the worker's Take (one thread),
// and a SendAndWait round trip through a running worker that echoes the
// payload, alone and with several threads waiting on mailbox 0 at once.
#include "orvo/engine/CBusWorker.h"
#include "orvo/engine/CMessageBus.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class EchoWorker : public CBusWorker {
public:
    EchoWorker(CMessageBus& bus, uint32_t mailbox) : CBusWorker(bus, mailbox) {
        for (uint32_t id = kBusMsgIdFirst; id <= kBusMsgIdLast; ++id)
            On(id, [this](const BusEnvelope& request) { Answer(request, request.Payload()); });
    }
    ~EchoWorker() override { Stop(); }
};

void BM_PostTake(benchmark::State& state) {
    CMessageBus bus;
    const std::vector<uint8_t> payload(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        bus.Post(BUS_BOX_GUI, BUS_BOX_LIVE, 0, 0, BUS_MSG_LIVE_OPEN, payload);
        BusEnvelope envelope;
        envelope.to = BUS_BOX_LIVE;
        bus.Take(&envelope);
        benchmark::DoNotOptimize(envelope.message.get());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// A live open, a 16-item download start, a 64-file lock request.
BENCHMARK(BM_PostTake)->Arg(12)->Arg(16 * 276)->Arg(64 * 28);

CMessageBus& SharedBus() {
    static CMessageBus bus;
    return bus;
}

void BM_SendAndWaitRoundTrip(benchmark::State& state) {
    static EchoWorker* worker = nullptr;
    CMessageBus& bus = SharedBus();
    if (state.thread_index() == 0) {
        worker = new EchoWorker(bus, BUS_BOX_LIVE);
        worker->Start();
    }
    // Every thread waits on mailbox 0 with a tag of its own.
    const std::vector<uint8_t> payload(12, 1);
    for (auto _ : state) {
        BusEnvelope out;
        if (bus.SendAndWait(BUS_BOX_GUI, BUS_BOX_LIVE, 0, BUS_MSG_LIVE_QUERY, payload, &out) !=
            BUS_WAIT_OK) {
            state.SkipWithError("no answer");
            break;
        }
        benchmark::DoNotOptimize(out.message.get());
    }
    if (state.thread_index() == 0) {
        delete worker;
        worker = nullptr;
    }
}
BENCHMARK(BM_SendAndWaitRoundTrip)->UseRealTime()->Threads(1)->Threads(4);

} // namespace

BENCHMARK_MAIN();
