// Serving each file of the frontend folder against the floor of plain brotli decoding
// of the same stream into a buffer allocated for it, as every response needs a body of
// its own. Prints the bytes per second of both and their ratio.

#include "orvix_bench_page_assets.hpp"

#include <benchmark/benchmark.h>
#include <brotli/decode.h>
#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Glibc's largest threshold for serving an allocation from its own mapping.
constexpr int kKeptHeap = 32 << 20;

const orvix::AssetTable& table() {
    return orvix_bench_page::assets();
}

void serve(benchmark::State& state, const orvix::AssetEntry* entry) {
    const std::string url = std::string(orvix::kPageOrigin) + std::string(entry->key);
    for (auto _ : state) {
        orvix::Response response = orvix::serve(table(), url, orvix::kPageOrigin);
        benchmark::DoNotOptimize(response.body.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(entry->size));
}

// The buffer is left uninitialised: the decoder writes every byte of it.
void decode(benchmark::State& state, const orvix::AssetEntry* entry) {
    for (auto _ : state) {
        auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(entry->size);
        std::size_t decoded = entry->size;
        if (BrotliDecoderDecompress(entry->brotli.size(), entry->brotli.data(), &decoded,
                                    bytes.get()) != BROTLI_DECODER_RESULT_SUCCESS) {
            state.SkipWithError("stream does not decode");
        }
        benchmark::DoNotOptimize(bytes.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(entry->size));
}

// Keeps the rate of every run so that the ratios can follow the usual table.
class RateReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                rates[run.benchmark_name()] = run.counters.at("bytes_per_second").value;
            }
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv) {
    // glibc gives the top of its heap back to the kernel once more than the trim threshold lies
    // free there. On this program's small heap a response body and the decoder's window together
    // cross it, so with the defaults an iteration of either side may hand ~120 KB back and fault
    // it in again: some 45 us, thirty times the decoding of a stream stored as it is, and whether
    // it happens depends on where earlier allocations landed. Freed memory is kept instead, as in
    // a long-running process with a busy heap, so that both sides measure their own work.
    mallopt(M_TRIM_THRESHOLD, kKeptHeap);
    mallopt(M_MMAP_THRESHOLD, kKeptHeap);
    benchmark::Initialize(&argc, argv);
    for (const orvix::AssetEntry& entry : table().entries()) {
        const std::string key(entry.key);
        benchmark::RegisterBenchmark(("decode" + key).c_str(), decode, &entry);
        benchmark::RegisterBenchmark(("serve" + key).c_str(), serve, &entry);
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nserve / plain brotli decoding (bytes per second, 1.0 = the floor)\n");
    for (const orvix::AssetEntry& entry : table().entries()) {
        const std::string key(entry.key);
        const auto served = reporter.rates.find("serve" + key);
        const auto decoded = reporter.rates.find("decode" + key);
        if (served == reporter.rates.end() || decoded == reporter.rates.end()) {
            continue;
        }
        std::printf("  %-32s %7zu bytes  serve %8.1f MB/s  decode %8.1f MB/s  ratio %.3f\n",
                    key.c_str(), entry.size, served->second / 1e6, decoded->second / 1e6,
                    served->second / decoded->second);
    }
    benchmark::Shutdown();
    return 0;
}
