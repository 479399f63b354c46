#pragma once
#include <cstdint>

// Milliseconds since the system started, wrapping at 2^32 like the
// multimedia timer the design reads.
uint32_t timeGetTime();
