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

// An amount as a data file writes it: a sixth of them negative, up to five
// whole digits and exactly `decimals` digits after the point.
inline std::string RandomAmount(std::mt19937_64& rng, int decimals) {
    std::string amount = (rng() % 6 == 0 ? "-" : "") + std::to_string(rng() % 100000);
    if (decimals > 0) {
        amount += ".";
        for (int k = 0; k < decimals; ++k)
            amount += static_cast<char>('0' + rng() % 10);
    }
    return amount;
}

} // namespace zeltest
