/*
 * Reads a monotonic millisecond counter and the local calendar time, which a fixed moment can
 * replace. The setter and the getter take the same mutex around that moment.
 */
#include "platform/api/system_clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace {

std::mutex& FixedMutex() {
    static std::mutex mutex;
    return mutex;
}

// Call only with FixedMutex held.
std::optional<LocalDateTime>& Fixed() {
    static std::optional<LocalDateTime> fixed;
    return fixed;
}

}  // namespace

std::uint32_t GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits: from 4294967295 to 3 the unsigned difference is 4.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

LocalDateTime GetLocalDateTime() {
    {
        const std::lock_guard lock(FixedMutex());
        if (Fixed()) {
            return *Fixed();
        }
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    LocalDateTime moment;
    // std::tm counts years from 1900 and months from 0, so 126 and 0 give January 2026.
    moment.year = local.tm_year + 1900;
    moment.month = local.tm_mon + 1;
    moment.day = local.tm_mday;
    moment.hour = local.tm_hour;
    moment.minute = local.tm_min;
    moment.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as the minute's last
    moment.weekday = local.tm_wday;
    return moment;
}

void SetLocalDateTimeForTests(std::optional<LocalDateTime> fixed) {
    const std::lock_guard lock(FixedMutex());
    Fixed() = fixed;
}
