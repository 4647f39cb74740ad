// Runs the benchmarks, then prints how many times the floor case's CPU time
// each other case takes, all from this one run. Reads the bytes the heap
// holds, so cases can report the memory they keep.

#include "benchmarks/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Passes every report on to the console and keeps each case's CPU time per
// iteration for the summary.
class FloorRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && ! run.error_occurred && run.iterations > 0)
            {
                times.emplace_back (run.benchmark_name(), run.GetAdjustedCPUTime());
                if (auto speedup = run.counters.find ("speedup"); speedup != run.counters.end())
                    speedups.emplace_back (run.benchmark_name(), speedup->second.value);
            }
        ConsoleReporter::ReportRuns (runs);
    }

    void printSummary() const
    {
        if (! speedups.empty())
            std::printf ("\nPaired build against the one-channel build run per channel (medians of interleaved rounds):\n");
        for (const auto& [name, ratio] : speedups)
            std::printf ("  %-40s %7.2f x as fast\n", name.c_str(), ratio);

        double floor = 0.0;
        for (const auto& [name, time] : times)
            if (name == floorBenchmarkName)
                floor = time;
        if (floor <= 0.0)
            return;

        std::printf ("\nCost as a multiple of %s (same run):\n", floorBenchmarkName);
        for (const auto& [name, time] : times)
            if (name.rfind ("BM_StereoModel/", 0) == 0)
                std::printf ("  %-40s %7.2f x floor\n", name.c_str(), time / floor);
    }

private:
    std::vector<std::pair<std::string, double>> times;
    std::vector<std::pair<std::string, double>> speedups;
};
} // namespace

std::size_t liveHeapBytes() noexcept
{
    // Small blocks in the arenas and large ones mapped on their own.
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

int main (int argc, char** argv)
{
    const std::string coldOpen (coldOpenArgument);
    if (argc == 2 && std::string (argv[1]).rfind (coldOpen, 0) == 0)
        return runColdEditorOpen (std::atoi (argv[1] + coldOpen.size()));

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    FloorRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
