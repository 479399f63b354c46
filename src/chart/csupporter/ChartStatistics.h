#pragma once
// The numeric functions behind the statistical graphs: plotting positions of
// ordered samples, the coordinates of normal and Weibull probability paper,
// the standard normal distribution function, and the densities, hazard and
// survival functions of the normal, Weibull, extreme-value (Gumbel) and
// exponential distributions.
//
// Percentages run from 0 to 100; plotting positions are fractions. Nothing
// here checks its numeric arguments: a zero scale or a percentage of 100
// gives what the floating-point operations give (infinity or NaN), and the
// callers leave out what is not finite.

#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"

// ln x, with ln(0.000001) for x exactly 0.
double SafeLog(double x);

// Positions of the i-th of n ordered values (i from 1).
double MeanRankPosition(int n, int i);   // i / (n + 1)
double MedianRankPosition(int n, int i); // (i - 0.3) / (n + 0.4)
double HazenPosition(int n, int i);      // (i - 0.5) / n

// The normal-paper coordinate of a percentage: the standard normal quantile
// shifted by 2.329, 0 below 1 percent and 4.658 above 99 percent. Grid
// percentages (whole numbers 1 to 99) give their table entry; others are
// refined between the two table entries around them. Successive calls in
// ascending order reuse the bracket found last (the search hint).
double NormalPaperQuantile(double percent);
// The search hint NormalPaperQuantile starts from (an index of the percent
// grid, 0 to 98).
int GetNormalPaperHint();
void ResetNormalPaperHint();

// ln(ln(1 / (1 - percent / 100))) + 4.600149226776574: 0 at 1 percent and
// 6.1273288525844745 at 99 percent.
double WeibullPaperY(double percent);

// Plotting-position methods and papers of FillProbabilityPoints.
namespace probability_method {
constexpr int kMeanRank = 0;
constexpr int kMedianRank = 1;
constexpr int kHazen = 2;
} // namespace probability_method

// For each of the n rows copies its first text into values[i] and writes
// the paper coordinate of position i + 1 among n (method as above; paper 0
// normal, any other Weibull) as a twelve-decimal text into columns[0][i];
// with an unknown method the position text stays as it was. Then sorts the
// values ascending (numerically when all are numbers). The caller sizes
// values and columns[0] to n entries. A missing position column, an empty
// row, or outputs shorter than the rows raise CInvalidArgException; what
// was written before stays.
void FillProbabilityPoints(const std::vector<CStringArray>& rows, int method, int paper, CStringArray& values,
                           std::vector<CStringArray>& columns);

// exp(-t * t / 2).
double GaussKernel(double t);
// The integral of GaussKernel from a to b by composite Simpson's rule with
// 2n intervals (n below 1 counts as 1).
double SimpsonIntegral(double a, double b, int n);
// The standard normal distribution function, integrated from -999 with 2000
// intervals: good to about 3e-4.
double NormalCdf(double x);

// (1 / b) exp(-x / b).
double ExponentialPdf(double x, double b);
// The extreme-value density with scale b and location c.
double GumbelPdf(double x, double b, double c);

// Distribution kinds of the functions below.
namespace distribution_kind {
constexpr int kNormal = 0;
constexpr int kWeibull = 1;
} // namespace distribution_kind

// Kind 0: normal density with mean c and standard deviation d; kind 1:
// Weibull density with shape c and scale d; other kinds 0.
double DistributionPdf(int kind, double x, double c, double d);
// Kind 1: the Weibull hazard (c / d^c) x^(c - 1); other kinds 0.
double WeibullHazard(int kind, double x, double c, double d);
// Kind 1: the Weibull survival as a percentage, 100 exp(-(x / d)^c); other
// kinds 0.
double WeibullSurvival(int kind, double x, double c, double d);
