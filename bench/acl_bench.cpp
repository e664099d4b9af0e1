// One access check on the app's compiled-in permission set, against a floor measured in the same
// run: looking the same command name up in a hash set of the granted names. Prints each check's
// CPU time as a ratio of the floor's (CPU time, since the machine may be shared).

#include "acl_app_permissions.hpp"

#include <benchmark/benchmark.h>
#include <iomanip>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

const orvix::PermissionSet& set = acl_app::permission_set();

constexpr std::string_view kFloorName = "floor_hash_lookup";

void floor_hash_lookup(benchmark::State& state) {
    std::unordered_set<std::string_view> names;
    for (const orvix::CommandGrants& entry : set.grants) {
        names.insert(entry.command);
    }
    std::string_view name = "plugin:window|minimize";
    for (auto _ : state) {
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(names.find(name));
    }
}

void check(benchmark::State& state, std::string_view command) {
    orvix::AccessRequest request{command, "main", "main", std::nullopt};
    for (auto _ : state) {
        benchmark::DoNotOptimize(request);
        benchmark::DoNotOptimize(orvix::check_access(set, request));
    }
}

BENCHMARK(floor_hash_lookup);
BENCHMARK_CAPTURE(check, allowed_minimize, "plugin:window|minimize");
BENCHMARK_CAPTURE(check, allowed_internal_toggle_maximize_3_grants,
                  "plugin:window|internal_toggle_maximize");
BENCHMARK_CAPTURE(check, refused_maximize, "plugin:window|maximize");
BENCHMARK_CAPTURE(check, refused_unknown_group, "plugin:nowhere|minimize");

/// The console report, followed by every benchmark's time per iteration over the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto floor = times_.find(std::string(kFloorName));
        if (floor == times_.end() || floor->second <= 0) {
            return;
        }
        std::ostream& out = GetOutputStream();
        out << "\nCPU time ratio to " << kFloorName << " (" << std::fixed << std::setprecision(1)
            << floor->second << " ns):\n";
        for (const auto& [name, time] : times_) {
            out << "  " << std::left << std::setw(56) << name << std::right << std::setprecision(2)
                << time / floor->second << "\n";
        }
    }

  private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
