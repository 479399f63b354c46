#pragma once
// The processor time of the calling thread, for tests that compare how the
// work of two sizes grows: other work on the machine counts little.

#include <time.h>

#include <algorithm>

namespace zeltest {

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The least processor time of `tries` runs of the body.
template <class Body> double BestThreadSeconds(int tries, Body body) {
    double best = 1e9;
    for (int i = 0; i < tries; ++i) {
        const double start = ThreadSeconds();
        body();
        best = std::min(best, ThreadSeconds() - start);
    }
    return best;
}

} // namespace zeltest
