// The Delaunay triangulation of the contour graph: the triangles of random
// point sets against scipy's, grids and cocircular sets checked with exact
// arithmetic (no point strictly inside a circumcircle, 2n - 2 - h
// triangles, areas summing to the hull's), the small cases one by one, and
// the links between neighbours after every kind of insertion.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chart/csupporter/DelaunayTriangulation.h"
#include "support/TestProcess.h"

namespace delaunay_test {

using Tri = std::array<int, 3>;
using PointList = std::vector<std::pair<double, double>>;

// z carries the point's index, so triangles come back as index triples.
void AddAll(DelaunayTriangulation& dt, const PointList& points) {
    for (size_t i = 0; i < points.size(); ++i)
        dt.AddPoint(new Point_dt(points[i].first, points[i].second, static_cast<double>(i)));
}

std::vector<const Triangle_dt*> RealTriangles(DelaunayTriangulation& dt) {
    std::vector<const Triangle_dt*> out;
    for (const Triangle_dt* t : dt.ListTriangles())
        if (!t->isHalfPlane)
            out.push_back(t);
    return out;
}

std::set<Tri> IndexTriangles(DelaunayTriangulation& dt) {
    std::set<Tri> out;
    for (const Triangle_dt* t : RealTriangles(dt)) {
        Tri k{static_cast<int>(t->a->z), static_cast<int>(t->b->z), static_cast<int>(t->c->z)};
        std::sort(k.begin(), k.end());
        out.insert(k);
    }
    return out;
}

double Cross(const Point_dt& a, const Point_dt& b, const Point_dt& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool LinksTo(const Triangle_dt* from, const Triangle_dt* to) {
    return from->acrossAB == to || from->acrossBC == to || from->acrossCA == to;
}

// Every listed triangle is linked both ways with its neighbours, shares the
// edge it is linked across, and a real triangle turns anticlockwise.
void ExpectSoundLinks(DelaunayTriangulation& dt, const std::string& what) {
    const std::vector<Triangle_dt*>& list = dt.ListTriangles();
    const std::set<const Triangle_dt*> listed(list.begin(), list.end());
    int halfPlanes = 0;
    for (const Triangle_dt* t : list) {
        ASSERT_NE(t->a, nullptr) << what;
        ASSERT_NE(t->b, nullptr) << what;
        ASSERT_EQ(t->c == nullptr, t->isHalfPlane) << what;
        halfPlanes += t->isHalfPlane;
        if (!t->isHalfPlane) {
            EXPECT_GT(Cross(*t->a, *t->b, *t->c), 0) << what << ": triangle turns the wrong way or is flat";
        }
        const Triangle_dt* across[3] = {t->acrossAB, t->acrossBC, t->acrossCA};
        for (const Triangle_dt* n : across) {
            ASSERT_NE(n, nullptr) << what;
            EXPECT_TRUE(listed.count(n)) << what << ": a neighbour is not listed";
            EXPECT_TRUE(LinksTo(n, t)) << what << ": a neighbour does not link back";
        }
        // The edge a-b is shared, reversed, by the neighbour across it.
        const Triangle_dt* n = t->acrossAB;
        const Point_dt* np[3] = {n->a, n->b, n->c};
        int shared = 0;
        for (const Point_dt* q : np)
            shared += q && (q == t->a || q == t->b);
        EXPECT_EQ(shared, 2) << what << ": a-b is not the shared edge";
    }
    if (!RealTriangles(dt).empty()) {
        EXPECT_GE(halfPlanes, 3) << what;
    }
}

std::string PythonOutput(const std::string& script, const std::string& input) {
    const zeltest::ProcessResult r = zeltest::RunProgram({zeltest::PythonProgram(), "-c", script}, input);
    EXPECT_EQ(r.status, 0) << r.errors;
    return r.output;
}

PointList RandomPoints(std::mt19937_64& rng, size_t n) {
    std::uniform_real_distribution<double> u(-500.0, 500.0);
    PointList out;
    for (size_t i = 0; i < n; ++i)
        out.emplace_back(u(rng), u(rng));
    return out;
}

// scipy's triangles of each set, as sorted index triples.
const char* const kScipyTriangles = R"PY(
import sys
import numpy as np
from scipy.spatial import Delaunay
data = sys.stdin.read().split()
pos = 0
out = []
count = int(data[pos]); pos += 1
for _ in range(count):
    n = int(data[pos]); pos += 1
    pts = np.array([float.fromhex(v) for v in data[pos:pos + 2 * n]]).reshape(n, 2); pos += 2 * n
    tris = sorted(tuple(sorted(int(i) for i in s)) for s in Delaunay(pts).simplices)
    out.append(str(len(tris)))
    out.extend('%d %d %d' % t for t in tris)
print('\n'.join(out))
)PY";

std::string HexPoints(const std::vector<PointList>& sets) {
    std::ostringstream in;
    in << sets.size() << "\n";
    char buffer[64];
    for (const PointList& points : sets) {
        in << points.size() << "\n";
        for (const auto& [x, y] : points) {
            std::snprintf(buffer, sizeof buffer, "%a", x);
            in << buffer << " ";
            std::snprintf(buffer, sizeof buffer, "%a", y);
            in << buffer << "\n";
        }
    }
    return in.str();
}

TEST(DelaunayTriangulation, RandomSetsGiveScipysTriangles) {
    ZEL_REQUIRE_PYTHON_MODULE("scipy");
    std::mt19937_64 rng(20261218);
    std::vector<PointList> sets;
    for (size_t n : {3, 4, 5, 6, 10, 25, 100, 500, 2000, 5000})
        sets.push_back(RandomPoints(rng, n));
    // A cluster far from the origin, where the coordinates carry fewer
    // spare bits, and a thin strip.
    PointList far, strip;
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < 300; ++i) {
        far.emplace_back(1e6 + u(rng) * 100, -2e6 + u(rng) * 100);
        strip.emplace_back(u(rng) * 1000, u(rng) * 0.5);
    }
    sets.push_back(far);
    sets.push_back(strip);

    std::istringstream reply(PythonOutput(kScipyTriangles, HexPoints(sets)));
    for (size_t s = 0; s < sets.size(); ++s) {
        size_t count = 0;
        ASSERT_TRUE(reply >> count) << "set " << s;
        std::set<Tri> expected;
        for (size_t i = 0; i < count; ++i) {
            Tri t{};
            reply >> t[0] >> t[1] >> t[2];
            expected.insert(t);
        }
        DelaunayTriangulation dt;
        AddAll(dt, sets[s]);
        const std::set<Tri> got = IndexTriangles(dt);
        EXPECT_EQ(got.size(), expected.size()) << "set " << s << " of " << sets[s].size() << " points";
        EXPECT_TRUE(got == expected) << "set " << s << " of " << sets[s].size() << " points";
        ExpectSoundLinks(dt, "set " + std::to_string(s));
        EXPECT_EQ(dt.GetLocateFallbackCount(), 0u) << "set " << s;
        // The scan that takes over from a walk that does not end finds the
        // same places: with walks of at most one step, most points are
        // placed by it.
        if (sets[s].size() <= 2000) {
            DelaunayTriangulation scanned;
            scanned.SetLocateStepLimit(1);
            AddAll(scanned, sets[s]);
            EXPECT_TRUE(IndexTriangles(scanned) == expected) << "scanned set " << s;
            if (sets[s].size() >= 25) {
                EXPECT_GT(scanned.GetLocateFallbackCount(), sets[s].size() / 2) << "set " << s;
            }
            ExpectSoundLinks(scanned, "scanned set " + std::to_string(s));
        }
    }
}

// For each set: "ok", or what is wrong. Coordinates are exact binary
// fractions; they are scaled to integers so every test is exact.
const char* const kExactChecks = R"PY(
import sys
from fractions import Fraction
from math import lcm
import numpy as np
from scipy.spatial import ConvexHull
data = sys.stdin.read().split()
pos = 0
count = int(data[pos]); pos += 1
for s in range(count):
    n = int(data[pos]); pos += 1
    raw = [Fraction(float.fromhex(v)) for v in data[pos:pos + 2 * n]]; pos += 2 * n
    m = int(data[pos]); pos += 1
    tris = [tuple(int(v) for v in data[pos + 3 * i:pos + 3 * i + 3]) for i in range(m)]; pos += 3 * m
    d = 1
    for f in raw:
        d = lcm(d, f.denominator)
    P = [(int(raw[2 * i] * d), int(raw[2 * i + 1] * d)) for i in range(n)]
    problems = []
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    def incircle(a, b, c, p):
        rows = []
        for q in (a, b, c):
            dx, dy = q[0] - p[0], q[1] - p[1]
            rows.append((dx, dy, dx * dx + dy * dy))
        (a1, a2, a3), (b1, b2, b3), (c1, c2, c3) = rows
        return a1 * (b2 * c3 - b3 * c2) - a2 * (b1 * c3 - b3 * c1) + a3 * (b1 * c2 - b2 * c1)
    twice_area = 0
    for (i, j, k) in tris:
        o = orient(P[i], P[j], P[k])
        if o == 0:
            problems.append('flat triangle %d %d %d' % (i, j, k))
            continue
        twice_area += abs(o)
        a, b, c = (P[i], P[j], P[k]) if o > 0 else (P[i], P[k], P[j])
        for q in range(n):
            if q in (i, j, k):
                continue
            if incircle(a, b, c, P[q]) > 0:
                problems.append('point %d inside the circle of %d %d %d' % (q, i, j, k))
                break
        if len(problems) > 5:
            break
    # Points on the hull's boundary, collinear ones included.
    pts = sorted(set(P))
    def half(seq):
        h = []
        for p in seq:
            while len(h) >= 2 and orient(h[-2], h[-1], p) < 0:
                h.pop()
            h.append(p)
        return h
    boundary = set(half(pts)) | set(half(pts[::-1]))
    h = len(boundary)
    if m != 2 * n - 2 - h:
        problems.append('%d triangles, expected 2n-2-h = %d' % (m, 2 * n - 2 - h))
    volume = ConvexHull(np.array([[float(x), float(y)] for x, y in zip(raw[0::2], raw[1::2])])).volume
    area = float(Fraction(twice_area, 2) / (d * d))
    if abs(area - volume) > 1e-9 * max(1.0, volume):
        problems.append('areas sum to %r, hull %r' % (area, volume))
    print('ok' if not problems else '; '.join(problems[:5]))
)PY";

PointList Grid(int columns, int rows, double step, double x0 = 0, double y0 = 0) {
    PointList out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out.emplace_back(x0 + c * step, y0 + r * step);
    return out;
}

TEST(DelaunayTriangulation, GridsAndCocircularSetsAreDelaunayExactly) {
    ZEL_REQUIRE_PYTHON_MODULE("scipy");
    std::mt19937_64 rng(7);
    std::vector<std::pair<std::string, PointList>> cases;
    cases.emplace_back("10x10 grid row by row", Grid(10, 10, 1));
    cases.emplace_back("21x21 grid of halves", Grid(21, 21, 0.5, -5, -5));
    PointList shuffled = Grid(15, 9, 0.25, 3, -1);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    cases.emplace_back("15x9 grid shuffled", shuffled);
    PointList columnsFirst;
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 12; ++r)
            columnsFirst.emplace_back(c, r);
    cases.emplace_back("12x12 grid column by column", columnsFirst);
    // The twelve integer points of the circle of radius 5, with and without
    // its centre, in a scrambled order.
    PointList circle = {{5, 0},   {-3, 4}, {4, -3}, {0, 5},   {-5, 0}, {3, 4},
                        {-4, -3}, {0, -5}, {4, 3},  {-3, -4}, {3, -4}, {-4, 3}};
    cases.emplace_back("circle of radius 5", circle);
    PointList withCentre = circle;
    withCentre.insert(withCentre.begin() + 5, {0, 0});
    cases.emplace_back("circle and centre", withCentre);
    // Several unit squares' corners (four cocircular points each) offset.
    PointList squares;
    for (int i = 0; i < 6; ++i)
        for (auto [dx, dy] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}})
            squares.emplace_back(i * 3 + dx, (i % 2) * 2 + dy);
    cases.emplace_back("offset squares", squares);
    // A line first, then the rest of a grid.
    PointList lineFirst;
    for (int c = 0; c < 9; ++c)
        lineFirst.emplace_back(c, 4);
    for (const auto& p : Grid(9, 9, 1))
        if (p.second != 4)
            lineFirst.push_back(p);
    cases.emplace_back("middle row first", lineFirst);

    std::ostringstream input;
    input << cases.size() << "\n";
    for (auto& [name, points] : cases) {
        DelaunayTriangulation dt;
        AddAll(dt, points);
        ExpectSoundLinks(dt, name);
        const std::set<Tri> tris = IndexTriangles(dt);
        std::string hex = HexPoints({points});
        input << hex.substr(hex.find('\n') + 1);
        input << tris.size() << "\n";
        for (const Tri& t : tris)
            input << t[0] << " " << t[1] << " " << t[2] << "\n";
    }
    std::istringstream reply(PythonOutput(kExactChecks, input.str()));
    std::string line;
    for (const auto& c : cases) {
        ASSERT_TRUE(std::getline(reply, line)) << c.first;
        EXPECT_EQ(line, "ok") << c.first;
    }
}

std::vector<std::vector<double>> Corners(DelaunayTriangulation& dt) {
    std::vector<std::vector<double>> out;
    for (const Triangle_dt* t : RealTriangles(dt)) {
        std::vector<std::pair<double, double>> c = {
            {t->a->x, t->a->y}, {t->b->x, t->b->y}, {t->c->x, t->c->y}};
        std::sort(c.begin(), c.end());
        out.push_back({c[0].first, c[0].second, c[1].first, c[1].second, c[2].first, c[2].second});
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DelaunayTriangulation, PointsOnOneLineGiveNoTrianglesUntilOneLeavesIt) {
    struct Case {
        const char* name;
        PointList line;
        std::pair<double, double> off;
        size_t expected;
    };
    const Case cases[] = {
        {"third between", {{0, 0}, {4, 0}, {2, 0}}, {1, 3}, 2},
        {"third before", {{2, 0}, {4, 0}, {0, 0}}, {1, -3}, 2},
        {"third beyond", {{0, 0}, {2, 0}, {4, 0}}, {3, 3}, 2},
        {"vertical, scrambled", {{0, 5}, {0, 1}, {0, 3}, {0, -2}, {0, 4}}, {-1, 2}, 4},
        {"diagonal", {{0, 0}, {3, 3}, {1, 1}, {-2, -2}, {2, 2}}, {0, 5}, 4},
    };
    for (const Case& c : cases) {
        DelaunayTriangulation dt;
        for (size_t i = 0; i < c.line.size(); ++i) {
            dt.AddPoint(new Point_dt(c.line[i].first, c.line[i].second));
            EXPECT_TRUE(dt.ListTriangles().empty()) << c.name << " after " << i + 1;
        }
        dt.AddPoint(new Point_dt(c.off.first, c.off.second));
        EXPECT_EQ(RealTriangles(dt).size(), c.expected) << c.name;
        // One triangle on each segment of the line: together they cover the
        // fan, so their areas sum to the area of the whole line's triangle.
        double area = 0;
        for (const Triangle_dt* t : RealTriangles(dt)) {
            EXPECT_EQ(t->c->x, c.off.first) << c.name;
            area += Cross(*t->a, *t->b, *t->c) / 2;
        }
        PointList sorted = c.line;
        std::sort(sorted.begin(), sorted.end());
        const Point_dt lo(sorted.front().first, sorted.front().second),
            hi(sorted.back().first, sorted.back().second);
        EXPECT_DOUBLE_EQ(area, std::fabs(Cross(lo, hi, Point_dt(c.off.first, c.off.second))) / 2) << c.name;
        ExpectSoundLinks(dt, c.name);
    }
}

TEST(DelaunayTriangulation, SmallCasesOfThePlane) {
    {
        DelaunayTriangulation dt;
        AddAll(dt, {{0, 0}, {4, 0}, {0, 3}});
        EXPECT_EQ(RealTriangles(dt).size(), 1u);
        EXPECT_EQ(dt.ListTriangles().size(), 4u) << "one triangle and three half-planes";
        ExpectSoundLinks(dt, "right angle");
    }
    {
        // (0,1) lies on the first triangle's circle, not inside: no flip, the
        // diagonal (0,0)-(1,1) stays.
        DelaunayTriangulation dt;
        AddAll(dt, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        const std::vector<std::vector<double>> expected = {{0, 0, 0, 1, 1, 1}, {0, 0, 1, 0, 1, 1}};
        EXPECT_EQ(Corners(dt), expected);
        ExpectSoundLinks(dt, "square");
    }
    {
        // A point on a hull edge: the edge splits and no flat triangle stays.
        DelaunayTriangulation dt;
        AddAll(dt, {{0, 0}, {4, 0}, {2, 3}, {2, 0}});
        const std::vector<std::vector<double>> expected = {{0, 0, 2, 0, 2, 3}, {2, 0, 2, 3, 4, 0}};
        EXPECT_EQ(Corners(dt), expected);
        ExpectSoundLinks(dt, "on hull edge");
    }
    {
        // A point on an interior edge: four proper triangles around it.
        DelaunayTriangulation dt;
        AddAll(dt, {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}});
        EXPECT_EQ(RealTriangles(dt).size(), 4u);
        for (const Triangle_dt* t : RealTriangles(dt)) {
            EXPECT_GT(Cross(*t->a, *t->b, *t->c), 0);
            EXPECT_TRUE(t->a->x == 2 || t->b->x == 2 || t->c->x == 2);
        }
        ExpectSoundLinks(dt, "on interior edge");
    }
}

TEST(DelaunayTriangulation, FirstValueAtAPlaceStaysAndListingIsCached) {
    DelaunayTriangulation dt;
    dt.AddPoint(new Point_dt(0, 0, 1));
    dt.AddPoint(new Point_dt(2, 0, 2));
    dt.AddPoint(new Point_dt(0, 0, 99)); // same place, later value
    EXPECT_TRUE(dt.ListTriangles().empty());
    dt.AddPoint(new Point_dt(0, 2, 3));
    dt.AddPoint(new Point_dt(-0.0, 0, 98)); // -0 is the same place as 0
    ASSERT_EQ(dt.GetVertices().size(), 3u);
    const std::vector<Triangle_dt*>* first = &dt.ListTriangles();
    const std::vector<Triangle_dt*> copy = *first;
    ASSERT_EQ(RealTriangles(dt).size(), 1u);
    for (const Point_dt* p : {RealTriangles(dt)[0]->a, RealTriangles(dt)[0]->b, RealTriangles(dt)[0]->c})
        if (p->x == 0 && p->y == 0) {
            EXPECT_EQ(p->z, 1);
        }
    EXPECT_EQ(&dt.ListTriangles(), first);
    EXPECT_EQ(dt.ListTriangles(), copy);
    dt.AddPoint(new Point_dt(3, 3, 4));
    EXPECT_EQ(RealTriangles(dt).size(), 2u) << "the list is rebuilt after a new point";
}

// Points that are not finite are kept (and freed) but never placed: the
// triangulation equals the one without them.
TEST(DelaunayTriangulation, PointsThatAreNotFiniteAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937_64 rng(3);
    const PointList points = RandomPoints(rng, 60);
    DelaunayTriangulation plain, mixed;
    AddAll(plain, points);
    const PointList bad = {{nan, 0}, {0, nan}, {inf, 1}, {1, -inf}, {nan, nan}, {-inf, inf}};
    for (size_t i = 0; i < points.size(); ++i) {
        if (i < bad.size())
            mixed.AddPoint(new Point_dt(bad[i].first, bad[i].second, -1));
        mixed.AddPoint(new Point_dt(points[i].first, points[i].second, static_cast<double>(i)));
    }
    // Also while the first points are still on one line.
    DelaunayTriangulation early;
    early.AddPoint(new Point_dt(0, 0));
    early.AddPoint(new Point_dt(nan, 1));
    early.AddPoint(new Point_dt(1, 0));
    early.AddPoint(new Point_dt(inf, inf));
    EXPECT_TRUE(early.ListTriangles().empty());
    early.AddPoint(new Point_dt(0, 1));
    EXPECT_EQ(RealTriangles(early).size(), 1u);
    EXPECT_EQ(mixed.GetVertices().size(), points.size());
    EXPECT_EQ(IndexTriangles(mixed), IndexTriangles(plain));
    ExpectSoundLinks(mixed, "mixed");
}

// Coordinates so far apart that the side and circle tests overflow or lose
// every digit: the answer is meaningless, but the insertion ends (bounded
// walks, scans and flip runs) and every point is kept.
TEST(DelaunayTriangulation, ExtremeCoordinatesStillEnd) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    std::uniform_int_distribution<int> exponent(-300, 300);
    DelaunayTriangulation dt;
    size_t added = 0;
    for (int i = 0; i < 400; ++i) {
        dt.AddPoint(
            new Point_dt(u(rng) * std::pow(10.0, exponent(rng)), u(rng) * std::pow(10.0, exponent(rng))));
        ++added;
    }
    EXPECT_LE(dt.GetVertices().size(), added);
    EXPECT_GT(dt.GetVertices().size(), added / 2);
    for (const Triangle_dt* t : dt.ListTriangles()) {
        EXPECT_NE(t->a, nullptr);
        EXPECT_NE(t->acrossAB, nullptr);
    }
}

// The centre of many points on a circle joins every one of them, through a
// chain of flips as long as the circle has points (about 50,000 flips,
// with some 8,000 triangles waiting at once: a recursion that deep would
// risk the call stack).
TEST(DelaunayTriangulation, LongFlipChainsEndWell) {
    const int n = 50000;
    DelaunayTriangulation dt;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        dt.AddPoint(new Point_dt(1000 * std::cos(a), 1000 * std::sin(a), i));
    }
    dt.AddPoint(new Point_dt(0.5, 0.25, -1));
    int aroundCentre = 0;
    for (const Triangle_dt* t : RealTriangles(dt))
        aroundCentre += t->a->z == -1 || t->b->z == -1 || t->c->z == -1;
    EXPECT_EQ(aroundCentre, n);
    EXPECT_EQ(RealTriangles(dt).size(), static_cast<size_t>(n));
    ExpectSoundLinks(dt, "circle and centre");
}

} // namespace delaunay_test
