// Rasterised Bezier curves and the quadratic B-spline: the published cases point by point, and for
// random control points every plotted point near the true curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "GeometryTestSupport.h"
#include "ZELBezierCurves.h"

using namespace ZEL;
using namespace ZEL::ZELGeometry2D;
using namespace zeltest;

namespace {

Contour quadratic(float x0, float y0, float x1, float y1, float x2, float y2) {
    Contour contour;
    _bezierQuadraticCurve(contour, x0, y0, x1, y1, x2, y2);
    return contour;
}

Contour cubic(const Coordinates& p) {
    Contour contour;
    bezierCubicCurve(contour, Point(p[0].first, p[0].second), Point(p[1].first, p[1].second),
                     Point(p[2].first, p[2].second), Point(p[3].first, p[3].second));
    return contour;
}

// The curve as a dense polyline (de Casteljau at evenly spread parameters): for control points
// within a few hundred units it departs from the curve by far less than a thousandth of a unit.
std::vector<std::pair<double, double>> polylineOf(const Coordinates& control) {
    constexpr int kSegments = 512;
    std::vector<std::pair<double, double>> line;
    for (int s = 0; s <= kSegments; ++s) {
        const double t = static_cast<double>(s) / kSegments;
        std::vector<std::pair<double, double>> p(control.begin(), control.end());
        for (std::size_t level = p.size() - 1; level > 0; --level)
            for (std::size_t i = 0; i < level; ++i)
                p[i] = {(1 - t) * p[i].first + t * p[i + 1].first,
                        (1 - t) * p[i].second + t * p[i + 1].second};
        line.push_back(p[0]);
    }
    return line;
}

double distanceToPolyline(const std::vector<std::pair<double, double>>& line, double px, double py) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < line.size(); ++i) {
        const auto [ax, ay] = line[i - 1];
        const double dx = line[i].first - ax, dy = line[i].second - ay;
        const double length2 = dx * dx + dy * dy;
        const double t =
            length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(ax + t * dx - px, ay + t * dy - py));
    }
    return best;
}

double farthestFromCurve(const Contour& contour, const Coordinates& control) {
    const auto line = polylineOf(control);
    double worst = 0;
    for (const Point& p : contour) worst = std::max(worst, distanceToPolyline(line, p.x(), p.y()));
    return worst;
}

// Whether every point lies within `margin` units of the box of the control points.
bool withinTheBox(const Contour& contour, const Coordinates& control, float margin = 1) {
    float minX = control[0].first, maxX = minX, minY = control[0].second, maxY = minY;
    for (const auto& [x, y] : control) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    for (const Point& p : contour)
        if (p.x() < minX - margin || p.x() > maxX + margin || p.y() < minY - margin || p.y() > maxY + margin)
            return false;
    return true;
}

bool holds(const Contour& contour, std::pair<float, float> point) {
    return contour.indexOf(Point(point.first, point.second)) >= 0;
}

}  // namespace

TEST(ZELBezier_Quadratic, PublishedCases) {
    struct Case {
        Coordinates control;
        Coordinates points;
    };
    const Case cases[] = {
        // Five stepped positions, then the segment construction from (4, 3) to (4, 4).
        {{{0, 0}, {4, 0}, {4, 4}}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {4, 3}, {4, 4}}},
        // No curvature: the segment construction.
        {{{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
        // Cut at the apex: both pieces stop on it, and it is appended once for each.
        {{{0, 0}, {2, 4}, {4, 0}}, {{0, 0}, {1, 1}, {2, 2}, {4, 0}, {3, 1}, {2, 2}}},
    };
    for (const Case& c : cases) {
        const auto& p = c.control;
        EXPECT_EQ(coordinatesOf(
                      quadratic(p[0].first, p[0].second, p[1].first, p[1].second, p[2].first, p[2].second)),
                  c.points);
    }
}

TEST(ZELBezier_Cubic, PublishedCases) {
    // xa = ya = 0: drawn by the quadratic routine with the control point (5, 0).
    Coordinates line;
    for (int x = 0; x <= 9; ++x) line.emplace_back(x, 0);
    EXPECT_EQ(coordinatesOf(cubic({{0, 0}, {3, 0}, {6, 0}, {9, 0}})), line);
    // A piece that begins and ends on one position adds nothing.
    EXPECT_EQ(cubic({{2, 2}, {2, 2}, {2, 2}, {2, 2}}).count(), 0);
}

TEST(ZELBezier_Curves, RandomWholeNumberControlPointsStayOnTheCurve) {
    std::mt19937 rng(5150);
    std::uniform_int_distribution<int> coordinate(-60, 60);
    for (int trial = 0; trial < 400; ++trial) {
        Coordinates control;
        for (int i = 0; i < 4; ++i) control.emplace_back(coordinate(rng), coordinate(rng));
        const Coordinates three(control.begin(), control.begin() + 3);
        const Contour q = quadratic(three[0].first, three[0].second, three[1].first, three[1].second,
                                    three[2].first, three[2].second);
        const Contour c = cubic(control);
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        EXPECT_LE(farthestFromCurve(q, three), 1.5);
        EXPECT_TRUE(holds(q, three.front()) && holds(q, three.back()));
        EXPECT_LE(farthestFromCurve(c, control), 1.5);
        EXPECT_TRUE(holds(c, control.front()) && holds(c, control.back()));
        EXPECT_FALSE(q.closed() || c.closed());
    }
}

TEST(ZELBezier_Curves, FractionalPiecesEnd) {
    // Nearly straight, with ends off the grid: it ends beside its end point instead of running out.
    const Coordinates control{{-43.4f, -49.05f}, {-2.01f, -7.79f}, {39.44f, 32.65f}};
    const Contour q = quadratic(-43.4f, -49.05f, -2.01f, -7.79f, 39.44f, 32.65f);
    EXPECT_LE(q.count(), 300);
    EXPECT_LE(farthestFromCurve(q, control), 1.5);
    EXPECT_TRUE(holds(q, control.front()));

    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coordinate(-60, 60);
    for (int trial = 0; trial < 200; ++trial) {
        Coordinates random;
        for (int i = 0; i < 4; ++i) random.emplace_back(coordinate(rng), coordinate(rng));
        const Contour c = cubic(random);
        const Contour q2 = quadratic(random[0].first, random[0].second, random[1].first, random[1].second,
                                     random[2].first, random[2].second);
        // Every piece ends near its curve; the cut points are rounded to whole numbers, so fractional
        // curves keep within a little more than their whole-number bound.
        EXPECT_LE(farthestFromCurve(c, random), 2.5) << trial;
        EXPECT_LE(farthestFromCurve(q2, Coordinates(random.begin(), random.begin() + 3)), 2.5) << trial;
    }
}

TEST(ZELBezier_Curves, UnsteppableCoordinatesAppendNothing) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const float bad : {inf, -inf, nan, 2e7f}) {
        Contour contour;
        contour.appendPoint(1, 1);
        _bezierQuadraticCurve(contour, 0, 0, bad, 3, 5, 5);
        bezierCubicCurve(contour, Point(0, 0), Point(1, 1), Point(2, bad), Point(9, 9));
        EXPECT_EQ(contour.count(), 1) << bad;
    }
}

TEST(ZELBezier_Spline, ThroughTheSourcePoints) {
    Contour source;
    EXPECT_EQ(std::unique_ptr<Contour>(bezierQuadraticSpline(source))->count(), 0);
    source.appendPoint(0, 0);
    source.appendPoint(5, 5);
    EXPECT_EQ(std::unique_ptr<Contour>(bezierQuadraticSpline(source))->count(), 0);  // fewer than 3 points

    // Three points: one quadratic piece from the first point whose control point puts the curve
    // through the middle point.
    source.appendPoint(10, 0);
    std::unique_ptr<Contour> three(bezierQuadraticSpline(source));
    EXPECT_EQ(coordinatesOf(*three), coordinatesOf(quadratic(0, 0, 5, 10, 10, 0)));
    EXPECT_FALSE(three->closed());

    std::mt19937 rng(8);
    std::uniform_int_distribution<int> step(3, 12), wobble(-15, 15);
    for (int trial = 0; trial < 50; ++trial) {
        Contour points;
        int x = 0;
        const int count = 3 + trial % 12;
        for (int i = 0; i < count; ++i, x += step(rng)) points.appendPoint(x, wobble(rng));
        std::unique_ptr<Contour> spline(bezierQuadraticSpline(points));
        for (const Point& p : points) {
            double nearest = 1e9;
            for (const Point& q : *spline)
                nearest = std::min<double>(nearest, std::hypot(q.x() - p.x(), q.y() - p.y()));
            EXPECT_LE(nearest, 1.5) << "trial " << trial << " point (" << p.x() << ", " << p.y() << ")";
        }
    }
}

// Curves whose cut points suffer cancellation (control points close together in x far from the
// origin, a divisor x1 - x0 near 0): they end, inside their control points' box, with as few
// points as the same shapes near the origin.
TEST(ZELBezier_Curves, CutsStayInsideTheControlPointsBox) {
    const Coordinates steep{{908, 0.5f}, {907.99994f, 482}, {908, -248.5f}};
    const Contour q = quadratic(908, 0.5f, 907.99994f, 482, 908, -248.5f);
    EXPECT_TRUE(withinTheBox(q, steep));
    EXPECT_LE(q.count(), 2000);

    const Coordinates far{{1069165.75f, 0.5f}, {1069166.25f, 0.50000006f}, {1069166.25f, 1}, {1069166.25f, 9}};
    const Coordinates near{{-0.25f, 0.5f}, {0.25f, 0.50000006f}, {0.25f, 1}, {0.25f, 9}};
    // The spline's own control points, which the solver derives from the points it passes through,
    // may lie a little beyond them: its points stay within two units of the source's box.
    const std::unique_ptr<Contour> farSpline(bezierQuadraticSpline(contourOf(far, false)));
    const std::unique_ptr<Contour> nearSpline(bezierQuadraticSpline(contourOf(near, false)));
    EXPECT_TRUE(withinTheBox(*farSpline, far, 2));
    EXPECT_TRUE(withinTheBox(*nearSpline, near, 2));
    EXPECT_EQ(farSpline->count(), nearSpline->count());

    // Random curves with fractional control points within 1000 units of the origin.
    std::mt19937 rng(30);
    std::uniform_real_distribution<float> coordinate(-1000, 1000), nudge(-0.001f, 0.001f);
    for (int trial = 0; trial < 300; ++trial) {
        Coordinates control;
        for (int i = 0; i < 4; ++i) control.emplace_back(coordinate(rng), coordinate(rng));
        if (trial % 2 == 0) control[1].first = control[0].first + nudge(rng);  // a divisor near 0
        const Coordinates three(control.begin(), control.begin() + 3);
        const Contour q3 = quadratic(three[0].first, three[0].second, three[1].first, three[1].second,
                                     three[2].first, three[2].second);
        const Contour c = cubic(control);
        EXPECT_TRUE(withinTheBox(q3, three)) << trial;
        EXPECT_TRUE(withinTheBox(c, control)) << trial;
    }
}

// A curve whose points would number more than the limit is refused whole: nothing appended, and
// paramErr on the contour.
TEST(ZELBezier_Curves, CurvesBeyondThePointLimitAreRefused) {
    Contour contour;
    contour.appendPoint(1, 1);
    _bezierQuadraticCurve(contour, -8e6f, 0, 0, 8e6f, 8e6f, -8e6f);
    EXPECT_EQ(contour.count(), 1);
    EXPECT_EQ(contour.error(), paramErr);
    bezierCubicCurve(contour, Point(-8e6f, 0), Point(0, 8e6f), Point(4e6f, -8e6f), Point(8e6f, 8e6f));
    EXPECT_EQ(contour.count(), 1);
    EXPECT_EQ(contour.error(), paramErr);
}
