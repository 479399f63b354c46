#include "barcode/GaloisField.h"

GaloisField::GaloisField(int size, int polynomial)
    : m_order(size - 1), m_exp(static_cast<size_t>(size), 0), m_log(static_cast<size_t>(size), 0) {
    int x = 1;
    for (int i = 0; i < m_order; ++i) {
        m_exp[static_cast<size_t>(i)] = x;
        m_log[static_cast<size_t>(x)] = i;
        x <<= 1;
        if (x & size)
            x ^= polynomial;
    }
    m_exp[static_cast<size_t>(m_order)] = m_exp[0];
}

std::vector<int> GaloisField::Generator(int n) const {
    // coefficients[i] of x^i, built by multiplying (x + 2^k) for k = 1 .. n.
    std::vector<int> poly{1};
    for (int k = 1; k <= n; ++k) {
        std::vector<int> next(poly.size() + 1, 0);
        for (size_t i = 0; i < poly.size(); ++i) {
            next[i + 1] ^= poly[i];
            next[i] ^= Multiply(poly[i], Exp(k));
        }
        poly = next;
    }
    std::vector<int> g(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        g[static_cast<size_t>(j)] = poly[static_cast<size_t>(n - 1 - j)];
    return g;
}
