#pragma once

#include <cstdint>

// Milliseconds on a monotonic clock from an arbitrary start, wrapping around modulo 2^32; the elapsed time
// between two readings is their unsigned difference.
std::uint32_t GetTickCount();
