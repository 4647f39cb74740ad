// Runs the benchmarks, then prints how many times the floor case's CPU time
// each other case takes, all from this one run. Counts the bytes held
// through operator new, so cases can report the memory they keep.

#include "benchmarks/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace
{
std::atomic<std::size_t> liveBytes { 0 };

void* allocate (std::size_t size)
{
    void* p = std::malloc (size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    liveBytes.fetch_add (malloc_usable_size (p), std::memory_order_relaxed);
    return p;
}

void deallocate (void* p) noexcept
{
    if (p == nullptr)
        return;
    liveBytes.fetch_sub (malloc_usable_size (p), std::memory_order_relaxed);
    std::free (p);
}

// Passes every report on to the console and keeps each case's CPU time per
// iteration for the summary.
class FloorRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && ! run.error_occurred && run.iterations > 0)
                times.emplace_back (run.benchmark_name(), run.GetAdjustedCPUTime());
        ConsoleReporter::ReportRuns (runs);
    }

    void printSummary() const
    {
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
};
} // namespace

std::size_t liveHeapBytes() noexcept { return liveBytes.load(); }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { deallocate (p); }
void operator delete[] (void* p) noexcept { deallocate (p); }
void operator delete (void* p, std::size_t) noexcept { deallocate (p); }
void operator delete[] (void* p, std::size_t) noexcept { deallocate (p); }

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    FloorRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
