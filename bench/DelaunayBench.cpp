// How long does the contour graph's Delaunay triangulation take for 10,000
// random points, next to scipy.spatial.Delaunay (qhull) on the same points?
//
// BM_Triangulate10000: building the triangulation and listing it.
// BM_TriangulateGrid100x100: a 100 x 100 grid inserted row by row, as the
// contour graph inserts a field (every square's corners cocircular).
// BM_PeerScipy: scipy's time for the same 10,000 points, measured inside
// python (interpreter start and reading the points are not counted).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "chart/csupporter/DelaunayTriangulation.h"

namespace {

// Times an incremental triangulator against an outside peer on one shared point set. RandomPoints
// feeds both the in-process case and the scipy case, while Triangulate is the timed body of the
// random and the grid case. The peer case hands its points to a python child in a text file and
// reads the elapsed seconds and triangle count back from a second file. Every case reports a
// triangle count, so a difference between the random case and scipy shows that the two did not do
// the same work.
constexpr size_t kPoints = 10000;

const std::vector<std::pair<double, double>>& RandomPoints() {
    static const std::vector<std::pair<double, double>> points = [] {
        std::mt19937_64 rng(20261218);
        std::uniform_real_distribution<double> u(0.0, 1000.0);
        std::vector<std::pair<double, double>> out;
        for (size_t i = 0; i < kPoints; ++i)
            out.emplace_back(u(rng), u(rng));
        return out;
    }();
    return points;
}

// Counts bounded triangles only, since half-plane entries have no counterpart in scipy's
// simplices. Building, listing and destroying the triangulation all fall inside the caller's timed
// iteration. A fully triangulated 100 x 100 grid has 2 * 99 * 99 = 19602 of them.
size_t Triangulate(const std::vector<std::pair<double, double>>& points) {
    DelaunayTriangulation dt;
    for (const auto& [x, y] : points)
        dt.AddPoint(new Point_dt(x, y, 0));
    size_t real = 0;
    for (const Triangle_dt* t : dt.ListTriangles())
        real += !t->isHalfPlane;
    return real;
}

void BM_Triangulate10000(benchmark::State& state) {
    const auto& points = RandomPoints();
    size_t triangles = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(triangles = Triangulate(points));
    state.counters["triangles"] = static_cast<double>(triangles);
    // The rate scales the count by the iterations before dividing by time: 10000 points at 20 ms
    // per iteration show as 500000 per second.
    state.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(points.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TriangulateGrid100x100(benchmark::State& state) {
    std::vector<std::pair<double, double>> points;
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 100; ++c)
            points.emplace_back(c, r);
    size_t triangles = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(triangles = Triangulate(points));
    state.counters["triangles"] = static_cast<double>(triangles);
}

void BM_PeerScipy(benchmark::State& state) {
    const std::string stem = "/tmp/zel_bench_delaunay." + std::to_string(getpid());
    const std::string path = stem + ".txt";
    const std::string timePath = stem + ".time";
    {
        // The enclosing block closes the stream, so the points are flushed before python opens the
        // file.
        std::ofstream out(path);
        char buffer[80];
        for (const auto& [x, y] : RandomPoints()) {
            // Hexadecimal floats are exact, so float.fromhex restores the same doubles; decimal
            // rounding could change the triangulation.
            std::snprintf(buffer, sizeof buffer, "%a %a\n", x, y);
            out << buffer;
        }
    }
    const std::string command =
        "/usr/bin/python3 -c \"import sys, time, numpy as np; from scipy.spatial import Delaunay; "
        "p = np.array([[float.fromhex(v) for v in l.split()] for l in open(sys.argv[1])]); "
        "t = time.perf_counter(); d = Delaunay(p); e = time.perf_counter() - t; "
        "open(sys.argv[2], 'w').write('%r %d' % (e, len(d.simplices)))\" '" +
        path + "' '" + timePath + "'";
    double triangles = 0;
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("python3 with scipy failed");
            break;
        }
        std::ifstream in(timePath);
        double seconds = 0;
        in >> seconds >> triangles;
        // Replaces the wall time of the whole child process with the seconds it measured; this
        // needs UseManualTime in the registration.
        state.SetIterationTime(seconds);
    }
    state.counters["triangles"] = triangles;
    std::remove(path.c_str());
    std::remove(timePath.c_str());
}

} // namespace

BENCHMARK(BM_Triangulate10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangulateGrid100x100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerScipy)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
