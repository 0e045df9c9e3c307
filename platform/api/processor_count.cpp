/*
 * Counts the calling thread's affinity mask, falling back to the hardware count, whose 0 for
 * unknown becomes 1.
 */
#include "platform/api/processor_count.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int UsableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return CPU_COUNT(&set);
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
