#pragma once
// Delaunay triangulation by incremental insertion, for the contour graph.
//
// There is no enclosing super-triangle: the convex hull is kept explicit,
// each hull edge bordered on the outside by a half-plane triangle (c null),
// and while all points so far lie on one line they are kept as a chain of
// half-plane pairs. Points are located by walking from the last inserted
// triangle and the Delaunay property is restored by edge flips. The
// predicates work in double precision with exact comparisons and no
// tolerance: of four points on one circle, the diagonal made first stays.
//
// The triangulation owns every point handed to it (duplicates and refused
// points included) and every triangle it makes; a flip turns the two
// triangles of a quadrilateral into the two across the other diagonal in
// place, so every triangle made stays in the links until it is destroyed.

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

struct Point_dt {
    double x = 0;
    double y = 0;
    // Carried along, never looked at by the triangulation.
    double z = 0;

    Point_dt() = default;
    Point_dt(double x, double y, double z = 0) : x(x), y(y), z(z) {}

    // Same position; z does not count.
    bool SamePlace(const Point_dt& o) const { return x == o.x && y == o.y; }
    // Lexicographic: by x, then by y.
    bool GreaterThan(const Point_dt& o) const { return x > o.x || (x == o.x && y > o.y); }
};

// Where p lies against the directed line a-b.
enum SideOfLineCode {
    SideOnSegment = 0, // on the line, between a and b (ends included)
    SideLeft = 1,
    SideRight = 2,
    SideBeforeA = 3,   // on the line, before a
    SideBeyondB = 4,   // on the line, beyond b
    SideDegenerate = 5 // a and b are the same point
};

SideOfLineCode SideOfLine(const Point_dt& p, const Point_dt& a, const Point_dt& b);

struct Triangle_dt {
    // The corners; a real triangle has c on the left of a-b, so every edge
    // has the interior on its left. A half-plane has c null and stands for
    // the open region outside the hull edge a-b (on its left).
    Point_dt* a = nullptr;
    Point_dt* b = nullptr;
    Point_dt* c = nullptr;
    // Neighbours across a-b, b-c and c-a. For a half-plane, acrossAB is the
    // real triangle inside the hull, acrossBC the half-plane of the hull edge
    // that continues from b and acrossCA the one that ends at a.
    Triangle_dt* acrossAB = nullptr;
    Triangle_dt* acrossBC = nullptr;
    Triangle_dt* acrossCA = nullptr;
    Point_dt centre;
    // Squared radius of the circumcircle; +infinity for collinear corners.
    double radius2 = 0;
    bool isHalfPlane = false;
    // Set only while the triangles are being listed.
    bool listed = false;

    // Recomputes the circumcircle from the corners.
    void ComputeCircle();
    // True when p lies strictly inside the circumcircle (every point lies
    // inside the circle of a degenerate triangle).
    bool InCircumcircle(const Point_dt& p) const;
    // Replaces the link to `from` by `to` (the first that matches).
    void ReplaceLink(const Triangle_dt* from, Triangle_dt* to);
    // True when p is on no edge's right side (inside or on the boundary).
    bool Holds(const Point_dt& p) const;
};

class DelaunayTriangulation {
public:
    DelaunayTriangulation();
    ~DelaunayTriangulation();
    DelaunayTriangulation(const DelaunayTriangulation&) = delete;
    DelaunayTriangulation& operator=(const DelaunayTriangulation&) = delete;

    // Takes ownership of p (allocated with new). A point at the position of
    // an earlier one is kept but not inserted (the first z stays); so is a
    // point whose x or y is not finite, which no predicate could place.
    void AddPoint(Point_dt* p);
    void AddPoint(std::unique_ptr<Point_dt> p) { AddPoint(p.release()); }
    // Every triangle, half-planes included, found from the last inserted one;
    // empty with fewer than three points or with all points on one line.
    // Owned by the triangulation and valid until the next AddPoint.
    const std::vector<Triangle_dt*>& ListTriangles();

    // The distinct points inserted, in insertion order.
    const std::vector<Point_dt*>& GetVertices() const { return vertices; }
    // How many times point location gave up its walk and scanned every
    // triangle instead (for tests and measurements).
    size_t GetLocateFallbackCount() const { return locateFallbacks; }
    // The most steps a walk may take before the scan takes over; by
    // default as many as there are triangles. Tests lower it to run the
    // scan.
    void SetLocateStepLimit(size_t limit) { locateStepLimit = limit; }

private:
    static void SetCorners(Triangle_dt* t, Point_dt* p1, Point_dt* p2, Point_dt* p3);
    Triangle_dt* NewTriangle(Point_dt* p1, Point_dt* p2, Point_dt* p3);
    Triangle_dt* NewHalfPlane(Point_dt* p1, Point_dt* p2);
    Triangle_dt* Insert(Point_dt* p);
    void TwoPointStart(Point_dt* p);
    void ExtendCollinearChain(Point_dt* p, SideOfLineCode code);
    Triangle_dt* LocateTriangle(Triangle_dt* start, const Point_dt& p);
    Triangle_dt* ScanForTriangle(const Point_dt& p);
    Triangle_dt* SplitTriangle(Triangle_dt* t, Point_dt* p);
    Triangle_dt* GrowHull(Triangle_dt* t, Point_dt* p);
    void LegalizeEdges(Triangle_dt* t);

    struct PlaceHash {
        size_t operator()(const Point_dt* p) const;
    };
    struct PlaceEqual {
        bool operator()(const Point_dt* a, const Point_dt* b) const { return a->SamePlace(*b); }
    };

    std::vector<Point_dt*> vertices;
    std::vector<std::unique_ptr<Point_dt>> allPoints;
    std::vector<std::unique_ptr<Triangle_dt>> allTriangles;
    // The positions already inserted, for the duplicate test.
    std::unordered_set<const Point_dt*, PlaceHash, PlaceEqual> places;
    bool collinear = true;
    Point_dt* minPoint = nullptr;
    Point_dt* maxPoint = nullptr;
    Triangle_dt* minEnd = nullptr;
    Triangle_dt* maxEnd = nullptr;
    Triangle_dt* walkStart = nullptr;
    int insertCount = 0;
    int changeCount = 0;
    int listedCount = 0;
    std::vector<Triangle_dt*> triangles;
    std::vector<Triangle_dt*> legalizeStack;
    size_t flipBudget = 0;
    size_t locateFallbacks = 0;
    size_t locateStepLimit = static_cast<size_t>(-1);
};
