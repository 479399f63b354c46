#pragma once
// Small arithmetic shared by the chart data table, the axis scaling and the
// graphs: a division that gives 0 instead of dividing by zero, the four
// operations on doubles that the pixel mapping composes, the same operations
// on value texts for the table's aggregates, and the least-squares line that
// graphs draw as their trend line.
//
// A value text is read with ParseDouble: the whole text must be a number
// (leading white space allowed), otherwise it counts as 0. Texts that would
// convert to infinity or NaN are not numbers either.

#include <memory>
#include <vector>

#include "platform/CString.h"

// a / b, but 0 when a or b is 0 (a NaN operand is not 0).
double SafeDivide(double a, double b);
double AddValues(double a, double b);
double SubtractValues(double a, double b);
double MultiplyValues(double a, double b);

double AddValueTexts(const CString& s, const CString& t);
// SafeDivide of the two numbers: 0 when either is 0.
double DivideValueTexts(const CString& s, const CString& t);
// The larger (smaller) of the two numbers.
double MaxOfValueTexts(const CString& s, const CString& t);
double MinOfValueTexts(const CString& s, const CString& t);

// A small dense matrix, only as large as a straight-line fit needs. Every
// operation that yields a matrix returns a new one; null stands for "no
// matrix" when the operands' shapes do not suit the operation.
class ChartMatrix {
public:
    // rows x cols values, row after row; missing values read as 0.
    ChartMatrix(int rows, int cols, const double* values);
    // An n x n matrix.
    ChartMatrix(int n, const double* values);

    int GetRows() const { return m_rows; }
    int GetCols() const { return m_cols; }
    // Entry (row, col); 0 outside the matrix.
    double At(int row, int col) const;

    std::unique_ptr<ChartMatrix> Transpose() const;
    // this x other; null when cols differs from other's rows.
    std::unique_ptr<ChartMatrix> Multiply(const ChartMatrix& other) const;
    // The determinant of a 1 x 1 or 2 x 2 matrix; 0 for any other shape.
    double Determinant() const;
    // The matrix without row r and column c; null unless square with at
    // least two rows, or when r or c is outside it.
    std::unique_ptr<ChartMatrix> Minor(int c, int r) const;
    // The inverse by cofactors; null unless square with two rows (the only
    // size whose minors Determinant handles), or when it is singular.
    std::unique_ptr<ChartMatrix> Inverse() const;

private:
    std::vector<double> m_values;
    int m_rows = 0;
    int m_cols = 0;
};

// The least-squares line y = intercept + slope * x through n points. The
// arrays stay the caller's and must live as long as the fit is used.
class CLinearFit {
public:
    CLinearFit(int n, const double* x, const double* y) : m_n(n), m_x(x), m_y(y) {}

    // False (and intercept and slope 0) when the line is not determined: fewer
    // than two distinct finite x values, or a point that is not finite.
    bool Solve(double& intercept, double& slope) const;

private:
    int m_n;
    const double* m_x;
    const double* m_y;
};
