/*
 * Keeps one unowned pointer to the metrics, which must outlive their use.
 */
#include "platform/api/system_metrics.h"

namespace {
SystemMetrics* theSystemMetrics = nullptr;
}

void SetSystemMetrics(SystemMetrics* metrics) {
    theSystemMetrics = metrics;
}

SystemMetrics* CurrentSystemMetrics() {
    return theSystemMetrics;
}
