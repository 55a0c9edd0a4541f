// The main routine of a benchmark of one program over a model: our options --model=FILE and
// --bin=DIR (and the benchmark's own) taken out of argv, the rest handed to Google Benchmark, the
// model and the program folder printed before the benchmarks run.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "child_run.h"

namespace varl::bench {

// `extra`: the benchmark's further options, taken out with ours; `ready`, when given, runs once
// every option is known, before the benchmarks run (to register those an option asks for).
inline int run_model_benchmarks(int argc, char** argv, std::string& model, std::string& bin,
                                std::vector<std::pair<std::string_view, std::string*>> extra = {},
                                const std::function<void()>& ready = {}) {
    extra.insert(extra.begin(), {{"model", &model}, {"bin", &bin}});
    std::vector<char*> rest = take_options(argc, argv, extra);
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    std::cout << "model: " << model << "\nprograms: " << bin << "\n";
    if (ready) ready();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace varl::bench
