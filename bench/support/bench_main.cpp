// The main of every benchmark program: runs what the command line selects
// and fails when any benchmark reported an error, so that a benchmark whose
// checks fail cannot pass for a measurement.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Counters in columns, without colour codes: the figures go to logs too.
class ErrorNotingReporter : public benchmark::ConsoleReporter {
public:
    ErrorNotingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                ++errors;
        ConsoleReporter::ReportRuns(runs);
    }
    int errors = 0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.errors > 0) {
        std::fprintf(stderr, "%d benchmark run(s) failed\n", reporter.errors);
        return 1;
    }
    return 0;
}
