// Serving each file of the frontend folder against the floor of plain brotli decoding
// of the same stream into a ready buffer. Prints the bytes per second of both and
// their ratio.

#include "orvix_bench_page_assets.hpp"

#include <benchmark/benchmark.h>
#include <brotli/decode.h>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const orvix::AssetTable& table() {
    return orvix_bench_page::assets();
}

void serve(benchmark::State& state, const orvix::AssetEntry* entry) {
    const std::string url = std::string(orvix::page_origin) + std::string(entry->key);
    for (auto _ : state) {
        orvix::Response response = orvix::serve(table(), url, orvix::page_origin);
        benchmark::DoNotOptimize(response.body.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(entry->size));
}

void decode(benchmark::State& state, const orvix::AssetEntry* entry) {
    std::vector<std::uint8_t> bytes(entry->size);
    for (auto _ : state) {
        std::size_t decoded = bytes.size();
        if (BrotliDecoderDecompress(entry->brotli.size(), entry->brotli.data(), &decoded,
                                    bytes.data()) != BROTLI_DECODER_RESULT_SUCCESS)
            state.SkipWithError("stream does not decode");
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(entry->size));
}

// Keeps the rate of every run so that the ratios can follow the usual table.
class RateReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                rates[run.benchmark_name()] = run.counters.at("bytes_per_second").value;
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv) {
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
        if (served == reporter.rates.end() || decoded == reporter.rates.end())
            continue;
        std::printf("  %-32s %7zu bytes  serve %8.1f MB/s  decode %8.1f MB/s  ratio %.3f\n",
                    key.c_str(), entry.size, served->second / 1e6, decoded->second / 1e6,
                    served->second / decoded->second);
    }
    benchmark::Shutdown();
    return 0;
}
