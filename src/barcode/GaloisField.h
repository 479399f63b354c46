#pragma once
// Reed-Solomon arithmetic over GF(2^m) for the matrix symbols. A field is
// given by its size and primitive polynomial (Data Matrix: 256 and 0x12D,
// MaxiCode: 64 and 0x43); its generator element is 2.

#include <cstddef>
#include <vector>

class GaloisField {
public:
    // `size` is 2^m; `polynomial` includes its x^m term.
    GaloisField(int size, int polynomial);

    int Multiply(int a, int b) const {
        return a == 0 || b == 0 ? 0 : m_exp[static_cast<size_t>((m_log[a] + m_log[b]) % m_order)];
    }
    // 2 to the power i, for 0 <= i <= the field's order.
    int Exp(int i) const { return m_exp[static_cast<size_t>(i)]; }

    // The generator polynomial with roots 2^1 .. 2^n, from the coefficient of
    // x^(n-1) down to the constant term (the leading 1 left out).
    std::vector<int> Generator(int n) const;

    // The check words of `data` for the generator: the remainder of
    // data * x^n divided by it, highest degree first.
    template <class Word>
    std::vector<int> CheckWords(const std::vector<Word>& data, const std::vector<int>& generator) const {
        const size_t e = generator.size();
        std::vector<int> r(e, 0);
        if (e == 0)
            return r;
        for (Word d : data) {
            const int c = static_cast<int>(d) ^ r[0];
            for (size_t j = 0; j + 1 < e; ++j)
                r[j] = Multiply(c, generator[j]) ^ r[j + 1];
            r[e - 1] = Multiply(c, generator[e - 1]);
        }
        return r;
    }

private:
    int m_order; // size - 1, the length of the cycle of powers
    std::vector<int> m_exp;
    std::vector<int> m_log;
};
