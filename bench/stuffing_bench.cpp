// Escaping throughput: StuffBytes, StuffBytesLimited and UnstuffBytes over one upload block's
// worth of bytes, against memcpy of the same bytes, for data without reserved values, typical
// data (each byte value equally likely) and the worst case (every byte reserved). After the
// usual table it prints each escape step's time as a multiple of memcpy's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "link/escaping.h"
#include "link/file_service.h"
#include "link/frame.h"

namespace {

constexpr int kBlockBytes = 4072;  // the most file bytes one upload block holds

enum Kind { kPlain, kTypical, kWorst };
const char* const kKindNames[] = {"plain", "typical", "worst"};

// Fills count bytes of the given kind from a generator seeded with 7, so every benchmark escapes
// the same bytes for the same kind. kPlain draws values 0 to 0x7C, kTypical takes every value with
// equal odds, and any other kind sets every byte to 0xFF.
std::vector<uint8_t> MakeData(int kind, size_t count) {
    std::vector<uint8_t> data(count);
    std::mt19937 random(7);
    for (uint8_t& byte : data) {
        switch (kind) {
            case kPlain:
                byte = static_cast<uint8_t>(random() % 0x7D);
                break;
            case kTypical:
                byte = static_cast<uint8_t>(random());
                break;
            default:
                byte = 0xFF;
                break;
        }
    }
    return data;
}

// Credits iterations × count bytes, which Google Benchmark turns into the bytes_per_second counter
// that RatioReporter reads. The label is the kind's name, taken from the second argument.
void Finish(benchmark::State& state, size_t count) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * count));
    state.SetLabel(kKindNames[state.range(1)]);
}

void BM_Memcpy(benchmark::State& state) {
    auto source = MakeData(static_cast<int>(state.range(1)), state.range(0));
    std::vector<uint8_t> destination(2 * source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    Finish(state, source.size());
}

void BM_StuffBytes(benchmark::State& state) {
    auto source = MakeData(static_cast<int>(state.range(1)), state.range(0));
    // Sized at twice the source, as the memcpy case is, so both benchmarks write into buffers of
    // the same size.
    std::vector<uint8_t> destination(2 * source.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            StuffBytes(destination.data(), source.data(), static_cast<int>(source.size())));
        benchmark::ClobberMemory();
    }
    Finish(state, source.size());
}

void BM_StuffBytesLimited(benchmark::State& state) {
    auto source = MakeData(static_cast<int>(state.range(1)), state.range(0));
    // The cap of 9000 is passed as the limit in the call below. consumed is written on each
    // iteration but never read.
    std::vector<uint8_t> destination(9000);
    uint32_t consumed = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StuffBytesLimited(destination.data(), source.data(),
                                                   static_cast<uint32_t>(source.size()), 9000,
                                                   &consumed));
        benchmark::ClobberMemory();
    }
    Finish(state, source.size());
}

// Unescapes the escaped form of the data; throughput counts the escaped bytes read.
void BM_UnstuffBytes(benchmark::State& state) {
    auto raw = MakeData(static_cast<int>(state.range(1)), state.range(0));
    // Escapes the raw data once, outside the timed loop. The buffer is then cut to the length
    // StuffBytes returns, so the loop reads only escaped bytes.
    std::vector<uint8_t> source(2 * raw.size() + 1);
    source.resize(StuffBytes(source.data(), raw.data(), static_cast<int>(raw.size())));
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            UnstuffBytes(destination.data(), source.data(), static_cast<int>(source.size())));
        benchmark::ClobberMemory();
    }
    // Counts the escaped length, not the raw length, so unstuffing's time per byte is measured on
    // what it actually reads.
    Finish(state, source.size());
}

// Registers each benchmark with arguments {4072, kind} for all three kinds. This gives run names
// such as "BM_StuffBytes/4072/1", which Finalize rebuilds to find them.
void Cases(benchmark::internal::Benchmark* bench) {
    for (int kind : {kPlain, kTypical, kWorst}) bench->Args({kBlockBytes, kind});
}

BENCHMARK(BM_Memcpy)->Apply(Cases);
BENCHMARK(BM_StuffBytes)->Apply(Cases);
BENCHMARK(BM_StuffBytesLimited)->Apply(Cases);
BENCHMARK(BM_UnstuffBytes)->Apply(Cases);

// The usual console table, then each escape step's CPU time per byte as a multiple of
// memcpy's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Prints the table first, then keeps the seconds per byte for each plain iteration run as 1 /
    // bytes_per_second. Aggregate runs and runs without iterations are skipped. A missing counter
    // is stored as 0.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            double bytes = run.counters.count("bytes_per_second")
                               ? run.counters.at("bytes_per_second").value
                               : 0.0;
            perByte_[run.benchmark_name()] = bytes > 0 ? 1.0 / bytes : 0.0;
        }
    }

    // For each kind, divides each step's time per byte by memcpy's. For example, memcpy at 1e-10 s
    // a byte and StuffBytes at 1e-9 prints "StuffBytes 10.0x". A kind is skipped when its memcpy
    // figure is 0, and so is a step whose own figure is 0.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nTime per byte as a multiple of memcpy of the same bytes:\n");
        for (int kind : {kPlain, kTypical, kWorst}) {
            std::string args = "/" + std::to_string(kBlockBytes) + "/" + std::to_string(kind);
            double base = Lookup("BM_Memcpy" + args);
            if (base <= 0) continue;
            std::printf("  %-8s", kKindNames[kind]);
            for (const char* name : {"BM_StuffBytes", "BM_StuffBytesLimited", "BM_UnstuffBytes"}) {
                double t = Lookup(name + args);
                // name + 3 drops the "BM_" prefix from the printed name.
                if (t > 0) std::printf("  %s %.1fx", name + 3, t / base);
            }
            std::printf("\n");
        }
    }

  private:
    // Returns 0 for a name with no stored figure, which Finalize treats as "skip".
    double Lookup(const std::string& name) const {
        auto found = perByte_.find(name);
        return found == perByte_.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> perByte_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Stops with 1 when arguments are left over that the library did not recognise.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    // The custom reporter is passed here so that its Finalize runs once, after every benchmark has
    // reported.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
