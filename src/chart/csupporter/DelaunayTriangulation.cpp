#include "chart/csupporter/DelaunayTriangulation.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>

SideOfLineCode SideOfLine(const Point_dt& p, const Point_dt& a, const Point_dt& b) {
    const double d = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
    if (d < 0)
        return SideLeft;
    if (d > 0)
        return SideRight;
    // On the line: before a, beyond b or between them, judged along the
    // first coordinate in which a and b differ.
    if (b.x > a.x) {
        if (a.x > p.x)
            return SideBeforeA;
        if (p.x > b.x)
            return SideBeyondB;
        return SideOnSegment;
    }
    if (b.x < a.x) {
        if (p.x > a.x)
            return SideBeforeA;
        if (b.x > p.x)
            return SideBeyondB;
        return SideOnSegment;
    }
    if (b.y > a.y) {
        if (a.y > p.y)
            return SideBeforeA;
        if (p.y > b.y)
            return SideBeyondB;
        return SideOnSegment;
    }
    if (b.y < a.y) {
        if (p.y > a.y)
            return SideBeforeA;
        if (b.y > p.y)
            return SideBeyondB;
        return SideOnSegment;
    }
    return SideDegenerate;
}

void Triangle_dt::ComputeCircle() {
    if (!a || !b || !c)
        return;
    const double g = (b->y - c->y) * (a->x - b->x) - (b->x - c->x) * (a->y - b->y);
    if (g == 0) {
        centre = *a;
        radius2 = std::numeric_limits<double>::infinity();
        return;
    }
    const double l = ((b->x + a->x) * (a->x - b->x) + (a->y + b->y) * (a->y - b->y)) / 2;
    const double m = ((c->x + b->x) * (b->x - c->x) + (c->y + b->y) * (b->y - c->y)) / 2;
    centre =
        Point_dt(((b->y - c->y) * l - (a->y - b->y) * m) / g, ((a->x - b->x) * m - (b->x - c->x) * l) / g, 0);
    const double dx = centre.x - a->x, dy = centre.y - a->y;
    radius2 = dx * dx + dy * dy;
}

bool Triangle_dt::InCircumcircle(const Point_dt& p) const {
    const double dx = centre.x - p.x, dy = centre.y - p.y;
    return radius2 > dx * dx + dy * dy;
}

void Triangle_dt::ReplaceLink(const Triangle_dt* from, Triangle_dt* to) {
    if (acrossAB == from)
        acrossAB = to;
    else if (acrossBC == from)
        acrossBC = to;
    else if (acrossCA == from)
        acrossCA = to;
}

bool Triangle_dt::Holds(const Point_dt& p) const {
    if (isHalfPlane)
        return SideOfLine(p, *a, *b) == SideLeft;
    return SideOfLine(p, *a, *b) != SideRight && SideOfLine(p, *b, *c) != SideRight &&
           SideOfLine(p, *c, *a) != SideRight;
}

size_t DelaunayTriangulation::PlaceHash::operator()(const Point_dt* p) const {
    // + 0.0 folds -0 into 0, which compare equal.
    const size_t hx = std::hash<double>()(p->x + 0.0);
    const size_t hy = std::hash<double>()(p->y + 0.0);
    return hx ^ (hy + 0x9e3779b97f4a7c15ULL + (hx << 6) + (hx >> 2));
}

DelaunayTriangulation::DelaunayTriangulation() = default;
DelaunayTriangulation::~DelaunayTriangulation() = default;

void DelaunayTriangulation::SetCorners(Triangle_dt* t, Point_dt* p1, Point_dt* p2, Point_dt* p3) {
    // c goes on the left of a-b.
    t->a = p1;
    const SideOfLineCode side = SideOfLine(*p3, *p1, *p2);
    if (side == SideRight || side == SideDegenerate) {
        t->b = p3;
        t->c = p2;
    } else {
        t->b = p2;
        t->c = p3;
    }
}

Triangle_dt* DelaunayTriangulation::NewTriangle(Point_dt* p1, Point_dt* p2, Point_dt* p3) {
    auto t = std::make_unique<Triangle_dt>();
    SetCorners(t.get(), p1, p2, p3);
    t->ComputeCircle();
    allTriangles.push_back(std::move(t));
    return allTriangles.back().get();
}

Triangle_dt* DelaunayTriangulation::NewHalfPlane(Point_dt* p1, Point_dt* p2) {
    auto t = std::make_unique<Triangle_dt>();
    t->a = p1;
    t->b = p2;
    t->isHalfPlane = true;
    allTriangles.push_back(std::move(t));
    return allTriangles.back().get();
}

void DelaunayTriangulation::AddPoint(Point_dt* p) {
    if (!p)
        return;
    allPoints.emplace_back(p);
    // A point that is not finite has no place in the plane; every predicate
    // on it would answer nonsense and could send the walk round in circles.
    if (!std::isfinite(p->x) || !std::isfinite(p->y))
        return;
    if (!places.insert(p).second)
        return;
    ++changeCount;
    vertices.push_back(p);
    Triangle_dt* t = Insert(p);
    if (!t)
        return;
    // The triangles around p, corner c of each, are chained by acrossCA;
    // the ring ends where it closes or reaches the hull. Bounded, so that a
    // link broken by rounding cannot keep the loop going.
    flipBudget = 4 * vertices.size() + 64;
    Triangle_dt* q = t;
    for (size_t guard = vertices.size() + 3; guard > 0; --guard) {
        LegalizeEdges(q);
        q = q->acrossCA;
        if (!q || q == t || q->isHalfPlane)
            break;
    }
}

Triangle_dt* DelaunayTriangulation::Insert(Point_dt* p) {
    const int k = insertCount++;
    if (collinear) {
        if (k == 0) {
            minPoint = p;
        } else if (k == 1) {
            TwoPointStart(p);
        } else {
            const SideOfLineCode side = SideOfLine(*p, *minPoint, *maxPoint);
            if (side == SideLeft) {
                walkStart = GrowHull(minEnd->acrossAB, p);
                collinear = false;
            } else if (side == SideRight) {
                walkStart = GrowHull(minEnd, p);
                collinear = false;
            } else if (side != SideDegenerate) {
                ExtendCollinearChain(p, side);
            }
        }
        // The fan of the first point off the line needs no flips: there is
        // no other point on its side.
        return nullptr;
    }
    Triangle_dt* t = LocateTriangle(walkStart, *p);
    Triangle_dt* r = t->isHalfPlane ? GrowHull(t, p) : SplitTriangle(t, p);
    walkStart = r;
    return r;
}

void DelaunayTriangulation::TwoPointStart(Point_dt* p) {
    Point_dt* hi = p->GreaterThan(*minPoint) ? p : minPoint;
    Point_dt* lo = hi == p ? minPoint : p;
    Triangle_dt* h1 = NewHalfPlane(hi, lo);
    Triangle_dt* h2 = NewHalfPlane(lo, hi);
    h1->acrossAB = h1->acrossBC = h1->acrossCA = h2;
    h2->acrossAB = h2->acrossBC = h2->acrossCA = h1;
    minEnd = maxEnd = h1;
    minPoint = lo;
    maxPoint = hi;
}

void DelaunayTriangulation::ExtendCollinearChain(Point_dt* p, SideOfLineCode code) {
    if (code == SideOnSegment) {
        Triangle_dt* t = minEnd;
        // Bounded by the chain's length; a chain always ends at maxEnd.
        for (size_t guard = allTriangles.size(); guard > 0 && p->GreaterThan(*t->a) && t != maxEnd; --guard)
            t = t->acrossCA;
        Triangle_dt* twin = t->acrossAB;
        Triangle_dt* h1 = NewHalfPlane(p, t->b);
        Triangle_dt* h2 = NewHalfPlane(t->b, p);
        t->b = p;
        twin->a = p;
        h1->acrossAB = h2;
        h2->acrossAB = h1;
        h1->acrossBC = t->acrossBC;
        h1->acrossBC->acrossCA = h1;
        h1->acrossCA = t;
        t->acrossBC = h1;
        h2->acrossCA = twin->acrossCA;
        h2->acrossCA->acrossBC = h2;
        h2->acrossBC = twin;
        twin->acrossCA = h2;
        if (t == minEnd)
            minEnd = h1;
    } else if (code == SideBeforeA) {
        Triangle_dt* h1 = NewHalfPlane(minPoint, p);
        Triangle_dt* h2 = NewHalfPlane(p, minPoint);
        h1->acrossAB = h2;
        h2->acrossAB = h1;
        h1->acrossBC = h2;
        h2->acrossCA = h1;
        h1->acrossCA = minEnd;
        minEnd->acrossBC = h1;
        h2->acrossBC = minEnd->acrossAB;
        minEnd->acrossAB->acrossCA = h2;
        minEnd = h1;
        minPoint = p;
    } else if (code == SideBeyondB) {
        Triangle_dt* h1 = NewHalfPlane(p, maxPoint);
        Triangle_dt* h2 = NewHalfPlane(maxPoint, p);
        h1->acrossAB = h2;
        h2->acrossAB = h1;
        h1->acrossBC = maxEnd;
        maxEnd->acrossCA = h1;
        h1->acrossCA = h2;
        h2->acrossBC = h1;
        h2->acrossCA = maxEnd->acrossAB;
        maxEnd->acrossAB->acrossBC = h2;
        maxEnd = h1;
        maxPoint = p;
    }
}

namespace {

// One step of the walk toward p: across the first edge that p lies beyond,
// preferring real neighbours to half-planes; null when p is in t.
Triangle_dt* DelaunayWalkStep(const Point_dt& p, const Triangle_dt* t) {
    const bool beyondAB = SideOfLine(p, *t->a, *t->b) == SideRight;
    const bool beyondBC = SideOfLine(p, *t->b, *t->c) == SideRight;
    const bool beyondCA = SideOfLine(p, *t->c, *t->a) == SideRight;
    if (beyondAB && !t->acrossAB->isHalfPlane)
        return t->acrossAB;
    if (beyondBC && !t->acrossBC->isHalfPlane)
        return t->acrossBC;
    if (beyondCA && !t->acrossCA->isHalfPlane)
        return t->acrossCA;
    if (beyondAB)
        return t->acrossAB;
    if (beyondBC)
        return t->acrossBC;
    if (beyondCA)
        return t->acrossCA;
    return nullptr;
}

} // namespace

Triangle_dt* DelaunayTriangulation::LocateTriangle(Triangle_dt* start, const Point_dt& p) {
    Triangle_dt* t = start;
    if (t->isHalfPlane) {
        Triangle_dt* real = nullptr;
        for (Triangle_dt* n : {t->acrossAB, t->acrossBC, t->acrossCA})
            if (n && !n->isHalfPlane) {
                real = n;
                break;
            }
        if (!real)
            return start;
        t = real;
    }
    // In exact arithmetic the walk ends within as many steps as there are
    // triangles; rounding in the side tests can make it circle, and then
    // the scan below finds the triangle instead.
    for (size_t steps = std::min(allTriangles.size() + 1, locateStepLimit); steps > 0; --steps) {
        Triangle_dt* next = DelaunayWalkStep(p, t);
        if (!next)
            return t;
        if (next->isHalfPlane)
            return next;
        t = next;
    }
    ++locateFallbacks;
    return ScanForTriangle(p);
}

Triangle_dt* DelaunayTriangulation::ScanForTriangle(const Point_dt& p) {
    Triangle_dt* outside = nullptr;
    for (const auto& owned : allTriangles) {
        Triangle_dt* t = owned.get();
        if (!t->isHalfPlane && t->Holds(p))
            return t;
        if (t->isHalfPlane && !outside && t->Holds(p))
            outside = t;
    }
    return outside ? outside : walkStart;
}

Triangle_dt* DelaunayTriangulation::SplitTriangle(Triangle_dt* t, Point_dt* p) {
    // On a hull edge: the hull grows there instead.
    if (t->acrossAB->isHalfPlane && SideOfLine(*p, *t->b, *t->a) == SideOnSegment)
        return GrowHull(t->acrossAB, p);
    if (t->acrossBC->isHalfPlane && SideOfLine(*p, *t->c, *t->b) == SideOnSegment)
        return GrowHull(t->acrossBC, p);
    if (t->acrossCA->isHalfPlane && SideOfLine(*p, *t->a, *t->c) == SideOnSegment)
        return GrowHull(t->acrossCA, p);
    Triangle_dt* h1 = NewTriangle(t->c, t->a, p);
    Triangle_dt* h2 = NewTriangle(t->b, t->c, p);
    t->c = p;
    t->ComputeCircle();
    h1->acrossAB = t->acrossCA;
    h1->acrossBC = t;
    h1->acrossCA = h2;
    h2->acrossAB = t->acrossBC;
    h2->acrossBC = h1;
    h2->acrossCA = t;
    h1->acrossAB->ReplaceLink(t, h1);
    h2->acrossAB->ReplaceLink(t, h2);
    t->acrossBC = h2;
    t->acrossCA = h1;
    return t;
}

Triangle_dt* DelaunayTriangulation::GrowHull(Triangle_dt* t, Point_dt* p) {
    if (SideOfLine(*p, *t->a, *t->b) == SideOnSegment) {
        // p on the hull edge: a zero-area triangle that the flips replace.
        Triangle_dt* d = NewTriangle(t->a, t->b, p);
        Triangle_dt* hp = NewHalfPlane(p, t->b);
        t->b = p;
        d->acrossAB = t->acrossAB;
        d->acrossAB->ReplaceLink(t, d);
        d->acrossBC = hp;
        hp->acrossAB = d;
        d->acrossCA = t;
        t->acrossAB = d;
        hp->acrossBC = t->acrossBC;
        hp->acrossBC->acrossCA = hp;
        hp->acrossCA = t;
        t->acrossBC = hp;
        return d;
    }
    auto makeReal = [p](Triangle_dt* s) {
        s->isHalfPlane = false;
        s->c = p;
        s->ComputeCircle();
    };
    // The hull edges that p sees, on both sides of t, become triangles with
    // corner p. An edge whose line passes through p without holding it stops
    // the run; so does, for safety, a neighbour that is no longer a
    // half-plane (the hull would be closed all round).
    auto sees = [p](const Triangle_dt* n) {
        return n->isHalfPlane && SideOfLine(*p, *n->a, *n->b) < SideRight;
    };
    Triangle_dt* s = t;
    Triangle_dt* n = nullptr;
    for (size_t guard = allTriangles.size() + 1; guard > 0; --guard) {
        makeReal(s);
        n = s->acrossCA;
        if (!sees(n))
            break;
        s = n;
    }
    Triangle_dt* ccw = NewHalfPlane(s->a, p);
    ccw->acrossAB = s;
    s->acrossCA = ccw;
    ccw->acrossCA = n;
    n->acrossBC = ccw;

    s = t;
    for (size_t guard = allTriangles.size() + 1; guard > 0; --guard) {
        makeReal(s);
        n = s->acrossBC;
        if (!sees(n))
            break;
        s = n;
    }
    Triangle_dt* cw = NewHalfPlane(p, s->b);
    cw->acrossAB = s;
    s->acrossBC = cw;
    cw->acrossBC = n;
    n->acrossCA = cw;

    ccw->acrossBC = cw;
    cw->acrossCA = ccw;
    return cw->acrossAB;
}

void DelaunayTriangulation::LegalizeEdges(Triangle_dt* start) {
    // Each flip leaves two triangles to check, t before v; an explicit stack
    // keeps a long chain of flips off the call stack. The flips of one
    // insertion share a budget (in exact arithmetic they stay below the
    // number of points) so that rounding in the circle test cannot flip
    // back and forth forever.
    legalizeStack.clear();
    legalizeStack.push_back(start);
    while (!legalizeStack.empty()) {
        Triangle_dt* t = legalizeStack.back();
        legalizeStack.pop_back();
        Triangle_dt* u = t->acrossAB;
        if (!u || u->isHalfPlane || !u->InCircumcircle(*t->c))
            continue;
        // The corner of u across from the shared edge, and u's other two
        // neighbours: the one that goes to the new triangle v and the one
        // that goes to t.
        Point_dt* far = nullptr;
        Triangle_dt* toV = nullptr;
        Triangle_dt* toT = nullptr;
        if (u->a == t->a) {
            far = u->b;
            toV = u->acrossBC;
            toT = u->acrossAB;
        } else if (u->b == t->a) {
            far = u->c;
            toV = u->acrossCA;
            toT = u->acrossBC;
        } else if (u->c == t->a) {
            far = u->a;
            toV = u->acrossAB;
            toT = u->acrossCA;
        } else {
            continue;
        }
        if (flipBudget == 0) {
            legalizeStack.clear();
            return;
        }
        --flipBudget;
        // u leaves the links; its storage becomes v, so flips allocate
        // nothing.
        Triangle_dt* v = u;
        SetCorners(v, far, t->b, t->c);
        v->ComputeCircle();
        v->acrossAB = toV;
        v->acrossBC = t->acrossBC;
        v->acrossCA = t;
        v->acrossBC->ReplaceLink(t, v);
        t->acrossAB = toT;
        t->acrossBC = v;
        t->b = far;
        toT->ReplaceLink(u, t);
        t->ComputeCircle();
        legalizeStack.push_back(v);
        legalizeStack.push_back(t);
    }
}

const std::vector<Triangle_dt*>& DelaunayTriangulation::ListTriangles() {
    if (vertices.size() <= 2) {
        triangles.clear();
        return triangles;
    }
    if (changeCount == listedCount)
        return triangles;
    listedCount = changeCount;
    triangles.clear();
    if (!walkStart)
        return triangles;
    std::deque<Triangle_dt*> queue{walkStart};
    while (!queue.empty()) {
        Triangle_dt* t = queue.front();
        queue.pop_front();
        if (t->listed)
            continue;
        t->listed = true;
        triangles.push_back(t);
        for (Triangle_dt* n : {t->acrossAB, t->acrossBC, t->acrossCA})
            if (n && !n->listed)
                queue.push_back(n);
    }
    for (Triangle_dt* t : triangles)
        t->listed = false;
    return triangles;
}
