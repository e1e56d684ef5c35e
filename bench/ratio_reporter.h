#pragma once
// Console reporter that prints, after the normal table, ours / reference for pairs of benchmarks
// measured in the same run, comparing one rate counter ("bytes_per_second", "items_per_second").

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct BenchPair {
    std::string label;
    std::string ours;      // benchmark name
    std::string reference; // benchmark name
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::vector<BenchPair> pairs, std::string counter, std::string referenceName)
        : m_pairs(std::move(pairs)),
          m_counter(std::move(counter)),
          m_referenceName(std::move(referenceName))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (const auto found = run.counters.find(m_counter); found != run.counters.end())
                m_rates[run.benchmark_name()] = found->second;
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const BenchPair& pair : m_pairs) {
            const double ours = m_rates[pair.ours];
            const double reference = m_rates[pair.reference];
            if (reference > 0)
                std::printf("ratio %-18s ours/%s = %.2f\n", pair.label.c_str(), m_referenceName.c_str(),
                            ours / reference);
        }
    }

private:
    std::vector<BenchPair> m_pairs;
    std::string m_counter;
    std::string m_referenceName;
    std::map<std::string, double> m_rates;
};
