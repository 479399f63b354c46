#pragma once
// Reproducible random input for tests: the same seed gives the same data.

#include <cstddef>
#include <random>
#include <string>

namespace zeltest {

// n bytes of any value.
inline std::string RandomBytes(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng() & 0xFF);
    return s;
}

} // namespace zeltest
