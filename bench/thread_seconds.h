#pragma once
// The processor time of the calling thread, for benchmarks that time an operation and its yardstick in turn
// inside one run: on the shared machine the load changes the wall clock much more than this. ProcessSeconds:
// the same for all the threads of the process, for work spread over several.

#include <ctime>

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
