#include "chart/ChartNumbers.h"

#include <cmath>
#include <cstddef>

#include "chart/csupporter/ChartToolkit.h"

double SafeDivide(double a, double b) {
    if (a == 0.0 || b == 0.0)
        return 0.0;
    return a / b;
}

double AddValues(double a, double b) {
    return a + b;
}

double SubtractValues(double a, double b) {
    return a - b;
}

double MultiplyValues(double a, double b) {
    return a * b;
}

double AddValueTexts(const CString& s, const CString& t) {
    return ParseDouble(s) + ParseDouble(t);
}

double DivideValueTexts(const CString& s, const CString& t) {
    return SafeDivide(ParseDouble(s), ParseDouble(t));
}

double MaxOfValueTexts(const CString& s, const CString& t) {
    const double a = ParseDouble(s);
    const double b = ParseDouble(t);
    return a > b ? a : b;
}

double MinOfValueTexts(const CString& s, const CString& t) {
    const double a = ParseDouble(s);
    const double b = ParseDouble(t);
    return a < b ? a : b;
}

ChartMatrix::ChartMatrix(int rows, int cols, const double* values)
    : m_rows(rows > 0 ? rows : 0), m_cols(cols > 0 ? cols : 0) {
    m_values.assign(static_cast<size_t>(m_rows) * static_cast<size_t>(m_cols), 0.0);
    if (values != nullptr) {
        for (size_t i = 0; i < m_values.size(); ++i)
            m_values[i] = values[i];
    }
}

ChartMatrix::ChartMatrix(int n, const double* values) : ChartMatrix(n, n, values) {}

double ChartMatrix::At(int row, int col) const {
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        return 0.0;
    return m_values[static_cast<size_t>(row) * static_cast<size_t>(m_cols) + static_cast<size_t>(col)];
}

std::unique_ptr<ChartMatrix> ChartMatrix::Transpose() const {
    auto result = std::make_unique<ChartMatrix>(m_cols, m_rows, nullptr);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_cols; ++c)
            result->m_values[static_cast<size_t>(c) * static_cast<size_t>(m_rows) + static_cast<size_t>(r)] =
                At(r, c);
    }
    return result;
}

std::unique_ptr<ChartMatrix> ChartMatrix::Multiply(const ChartMatrix& other) const {
    if (m_cols != other.m_rows)
        return nullptr;
    auto result = std::make_unique<ChartMatrix>(m_rows, other.m_cols, nullptr);
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < other.m_cols; ++c) {
            double sum = 0.0;
            for (int k = 0; k < m_cols; ++k)
                sum += At(r, k) * other.At(k, c);
            result->m_values[static_cast<size_t>(r) * static_cast<size_t>(other.m_cols) +
                             static_cast<size_t>(c)] = sum;
        }
    }
    return result;
}

double ChartMatrix::Determinant() const {
    if (m_rows != m_cols)
        return 0.0;
    if (m_rows == 1)
        return At(0, 0);
    if (m_rows == 2)
        return At(0, 0) * At(1, 1) - At(0, 1) * At(1, 0);
    return 0.0;
}

std::unique_ptr<ChartMatrix> ChartMatrix::Minor(int c, int r) const {
    if (m_rows != m_cols || m_rows < 2 || r < 0 || r >= m_rows || c < 0 || c >= m_cols)
        return nullptr;
    const int n = m_rows - 1;
    auto result = std::make_unique<ChartMatrix>(n, n, nullptr);
    size_t k = 0;
    for (int i = 0; i < m_rows; ++i) {
        if (i == r)
            continue;
        for (int j = 0; j < m_cols; ++j) {
            if (j != c)
                result->m_values[k++] = At(i, j);
        }
    }
    return result;
}

std::unique_ptr<ChartMatrix> ChartMatrix::Inverse() const {
    // Cofactors need the determinants of the minors, which Determinant gives
    // for 1 x 1 only; larger matrices are not needed by the fit.
    if (m_rows != m_cols || m_rows != 2)
        return nullptr;
    const double d = Determinant();
    if (d == 0.0 || !std::isfinite(d))
        return nullptr;
    auto result = std::make_unique<ChartMatrix>(m_rows, m_cols, nullptr);
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_cols; ++j) {
            std::unique_ptr<ChartMatrix> minor = Minor(i, j);
            const double sign = ((i + j) % 2 == 0) ? 1.0 : -1.0;
            result->m_values[static_cast<size_t>(i) * static_cast<size_t>(m_cols) + static_cast<size_t>(j)] =
                (1.0 / d) * minor->Determinant() * sign;
        }
    }
    return result;
}

bool CLinearFit::Solve(double& intercept, double& slope) const {
    intercept = 0.0;
    slope = 0.0;
    if (m_n < 2 || m_x == nullptr || m_y == nullptr)
        return false;
    // A line needs two different x values; with a single one (or a single
    // point) the normal equations are singular and would give infinities.
    bool distinct = false;
    for (int i = 0; i < m_n; ++i) {
        if (!std::isfinite(m_x[i]) || !std::isfinite(m_y[i]))
            return false;
        if (m_x[i] != m_x[0])
            distinct = true;
    }
    if (!distinct)
        return false;

    const size_t n = static_cast<size_t>(m_n);
    std::vector<double> xs(n * 2);
    for (size_t i = 0; i < n; ++i) {
        xs[i * 2] = 1.0;
        xs[i * 2 + 1] = m_x[i];
    }
    const ChartMatrix X(m_n, 2, xs.data());
    const ChartMatrix Y(m_n, 1, m_y);
    const std::unique_ptr<ChartMatrix> T = X.Transpose();
    const std::unique_ptr<ChartMatrix> A = T->Multiply(X);
    const std::unique_ptr<ChartMatrix> B = A ? A->Inverse() : nullptr;
    const std::unique_ptr<ChartMatrix> C = T->Multiply(Y);
    if (!B || !C)
        return false;
    const std::unique_ptr<ChartMatrix> D = B->Multiply(*C);
    if (!D)
        return false;
    const double a = D->At(0, 0);
    const double b = D->At(1, 0);
    // Sums of squares of huge x values overflow even when x differ.
    if (!std::isfinite(a) || !std::isfinite(b))
        return false;
    intercept = a;
    slope = b;
    return true;
}
