// Contours: the segment, circle and ellipse constructions, the shape operations (against
// Boost.Geometry on random simple polygons), extremes, the index search and the list services.
#include <gtest/gtest.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "GeometryTestSupport.h"
#include "ZELCore2DGeometry.h"
#include "ZELMath.h"

using namespace ZEL;
using namespace ZEL::ZELGeometry2D;
using namespace zeltest;

namespace {

// The angle of a point around a centre in [0, 2π), and its squared distance.
std::pair<double, double> polar(const Point& p, float cx, float cy) {
    // Works in double so that subtracting the centre from float coordinates loses nothing. The
    // squared distance is returned rather than the distance because it sorts the same way and
    // needs no square root.
    const double dx = static_cast<double>(p.x()) - cx, dy = static_cast<double>(p.y()) - cy;
    double angle = std::atan2(dy, dx);
    // atan2 gives angles in (−π, π], so this shifts the lower half into [π, 2π). For example, (0,
    // −1) about (0, 0) gets 3π/2 instead of −π/2 and sorts after every point above the centre.
    if (angle < 0) angle += ZELMath::kTwoPi;
    return {angle, dx * dx + dy * dy};
}

// The points run counter-clockwise from angle 0, nearer points first on one ray.
void expectOrderedAlongBoundary(const Contour& contour, float cx, float cy) {
    // Angles and squared distances are never negative, so the starting pair (−1, −1) lies below
    // every real pair and the first point always passes.
    std::pair<double, double> previous{-1, -1};
    for (const Point& p : contour) {
        const auto current = polar(p, cx, cy);
        // std::pair compares angle first and squared distance second, so two points on one ray
        // must come nearer first. Equal pairs pass, which admits the repeated points that the
        // ellipse cases expect.
        ASSERT_LE(previous, current) << "(" << p.x() << ", " << p.y() << ")";
        previous = current;
    }
}

class OtherPoint : public Point {
  public:
    using Point::Point;
    // Differs from Point only in the name it reports. It shows that searches and hit tests compare
    // positions, not classes.
    const char* className() const override { return "OtherPoint"; }
};

}  // namespace

// Each case gives two end points and every point expected between them. The step count is the
// whole units in the longer span, spaced evenly so the last point lands on p2. For example, (0,0)
// to (3,1) takes 3 steps of y 1/3, a span of 2.5 takes 2 steps of 1.25, and a span of 0.5 takes
// none.
TEST(ZELContour_Segment, Construction) {
    struct Case {
        Point p1, p2;
        Coordinates points;
    };
    const Case cases[] = {
        {{0, 0}, {3, 1}, {{0, 0}, {1, 1.0f / 3}, {2, 2.0f / 3}, {3, 1}}},
        {{0, 0}, {0.5f, 0.5f}, {{0, 0}}},
        {{2, 5}, {2, 1}, {{2, 5}, {2, 4}, {2, 3}, {2, 2}, {2, 1}}},
        {{0.5f, 0}, {-2, 0.5f}, {{0.5f, 0}, {-0.75f, 0.25f}, {-2, 0.5f}}},
    };
    for (const Case& c : cases) {
        const Contour contour(c.p1, c.p2);
        const Coordinates got = coordinatesOf(contour);
        ASSERT_EQ(got.size(), c.points.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // FLOAT_EQ rather than exact equality, because values such as 1/3 come from a
            // division.
            EXPECT_FLOAT_EQ(got[i].first, c.points[i].first) << i;
            EXPECT_FLOAT_EQ(got[i].second, c.points[i].second) << i;
        }
        EXPECT_FALSE(contour.closed());
        EXPECT_EQ(contour.error(), noErr);
        // The three routes to a segment (two points, createFromPoints, a ZELLine) must give equal
        // contours. The created pointer is owned here.
        std::unique_ptr<Contour> created(Contour::createFromPoints(c.p1, c.p2));
        EXPECT_TRUE(created->equal(contour));
        EXPECT_TRUE(Contour(ZELLine<float>(c.p1, c.p2)).equal(contour));
    }
}

TEST(ZELContour_Segment, RefusedSpans) {
    // Equal end points give an empty contour and paramErr. A non-zero span below one unit gives
    // one point instead.
    const Contour same(Point(4, 4), Point(4, 4));
    EXPECT_EQ(same.count(), 0);
    EXPECT_EQ(same.error(), paramErr);
    // A span that is not finite takes no steps: the first point alone.
    const float inf = std::numeric_limits<float>::infinity();
    const Contour endless(Point(0, 0), Point(inf, 1));
    EXPECT_EQ(coordinatesOf(endless), (Coordinates{{0, 0}}));
}

// A segment of more points than a construction may make is refused before anything is allocated;
// one of a few hundred thousand points is made.
TEST(ZELContour_Segment, SpansBeyondThePointLimitAreRefused) {
    // The limit itself is refused as well, since a span of kMaxConstructionPoints units would make
    // one point more than that. 9e18 is far past it, and both must fail before any storage is
    // taken.
    const float limit = static_cast<float>(ZEL::ZELGeometry2D::kMaxConstructionPoints);
    for (const float end : {9e18f, limit}) {
        const Contour refused(Point(0, 0), Point(end, 0));
        EXPECT_EQ(refused.count(), 0) << end;
        EXPECT_EQ(refused.error(), paramErr) << end;
    }
    // 300000 unit steps along y give 300001 points, because both ends are included.
    const Contour made(Point(0, 0), Point(0, 300000));
    EXPECT_EQ(made.count(), 300001);
    EXPECT_EQ(made.error(), noErr);
}

TEST(ZELContour_Circle, SmallCircles) {
    // Radius 1 yields only the four axis points, counter-clockwise from angle 0.
    std::unique_ptr<Contour> one(Contour::createCircle(Point(10, 10), 1));
    EXPECT_EQ(coordinatesOf(*one), (Coordinates{{11, 10}, {10, 11}, {9, 10}, {10, 9}}));
    EXPECT_TRUE(one->closed());

    // The Part's twelve points, in order along the boundary.
    std::unique_ptr<Contour> two(Contour::createCircle(Point(0, 0), 2));
    EXPECT_EQ(coordinatesOf(*two), (Coordinates{{2, 0},
                                                {2, 1},
                                                {1, 2},
                                                {0, 2},
                                                {-1, 2},
                                                {-2, 1},
                                                {-2, 0},
                                                {-2, -1},
                                                {-1, -2},
                                                {0, -2},
                                                {1, -2},
                                                {2, -1}}));
    // The area is the polygon's, not π·4 ≈ 12.57. It is a 4 by 4 square less four corner triangles
    // of 0.5 each: 16 − 2 = 14.
    EXPECT_EQ(two->area(), 14.0);
    EXPECT_TRUE(two->isPointInShape(Point(0, 0)));
    // (2,2) falls outside because the edge from (2,1) to (1,2) cuts that corner off.
    EXPECT_FALSE(two->isPointInShape(Point(2, 2)));
}

TEST(ZELContour_Circle, LargeCirclesAreTheirPolygons) {
    for (const float radius : {50.0f, 73.5f, 100.0f, 333.0f}) {
        std::unique_ptr<Contour> circle(Contour::createCircle(Point(-7, 12.5f), radius));
        SCOPED_TRACE(radius);
        expectOrderedAlongBoundary(*circle, -7, 12.5f);
        const double disc = ZELMath::kPi * radius * radius;
        // The polygon's area must lie within 1% of πr² at these radii.
        EXPECT_NEAR(circle->area(), disc, 0.01 * disc);
        const Point center = circle->center();
        EXPECT_NEAR(center.x(), -7, 0.01);
        EXPECT_NEAR(center.y(), 12.5, 0.01);
        // 0.7r along the axis is inside. The diagonal probe at (0.75r, 0.75r) is about 1.06r from
        // the centre, so it must be outside.
        EXPECT_TRUE(circle->isPointInShape(Point(-7 + 0.7f * radius, 12.5f)));
        EXPECT_FALSE(circle->isPointInShape(Point(-7 + 0.75f * radius, 12.5f + 0.75f * radius)));
    }
}

TEST(ZELContour_Ellipse, CentreForm) {
    // The Part's construction plots (2,0) (−2,0) (−2,0) (2,0), (1,1) (−1,1) (−1,−1) (1,−1),
    // (0,1) (0,1) (0,−1) (0,−1); the contour holds them along the boundary.
    std::unique_ptr<Contour> ellipse(Contour::createEllipse(Point(0, 0), 2, 1));
    // All twelve plotted points are kept, repeats included, and are reordered by angle around the
    // centre. Copies at the same angle and distance sit side by side.
    EXPECT_EQ(coordinatesOf(*ellipse), (Coordinates{{2, 0},
                                                    {2, 0},
                                                    {1, 1},
                                                    {0, 1},
                                                    {0, 1},
                                                    {-1, 1},
                                                    {-2, 0},
                                                    {-2, 0},
                                                    {-1, -1},
                                                    {0, -1},
                                                    {0, -1},
                                                    {1, -1}}));
    EXPECT_TRUE(ellipse->closed());
    // Covers a wide ellipse, a one-unit-wide one and a circle reached through the ellipse route.
    for (const auto& [a, b] : {std::pair{40.0f, 15.0f}, {1.0f, 30.0f}, {25.0f, 25.0f}}) {
        std::unique_ptr<Contour> e(Contour::createEllipse(Point(3, -4), a, b));
        SCOPED_TRACE(testing::Message() << a << " x " << b);
        expectOrderedAlongBoundary(*e, 3, -4);
        EXPECT_GE(e->indexOf(Point(3, -4 + b)), 0);  // the tips are plotted also for flat ellipses
        EXPECT_GE(e->indexOf(Point(3, -4 - b)), 0);
        // The slack is 5% plus 2(a+b), so a boundary about a unit thick still passes on thin
        // shapes. For 1 by 30 that is about 4.7 + 62 against a true area of about 94.2.
        EXPECT_NEAR(e->area(), ZELMath::kPi * a * b, 0.05 * ZELMath::kPi * a * b + 2 * (a + b));
    }
}

TEST(ZELContour_Ellipse, RectangleForm) {
    // The construction plots (4,1) (0,1) (0,1) (4,1), (3,2) (1,2) (1,0) (3,0), then (2,2) and (2,0)
    // twice each in the last pass and twice each for the tips; ordered around the centre (2, 1).
    std::unique_ptr<Contour> ellipse(Contour::createEllipse(ZELRect<float>(0, 0, 4, 2)));
    // The rectangle (0,0,4,2) gives centre (2,1) and radii 2 and 1, the same shape as the centre
    // form shifted. It has sixteen points, because (2,2) and (2,0) each occur four times.
    EXPECT_EQ(coordinatesOf(*ellipse), (Coordinates{{4, 1},
                                                    {4, 1},
                                                    {3, 2},
                                                    {2, 2},
                                                    {2, 2},
                                                    {2, 2},
                                                    {2, 2},
                                                    {1, 2},
                                                    {0, 1},
                                                    {0, 1},
                                                    {1, 0},
                                                    {2, 0},
                                                    {2, 0},
                                                    {2, 0},
                                                    {2, 0},
                                                    {3, 0}}));
    EXPECT_TRUE(ellipse->closed());
    std::unique_ptr<Contour> large(Contour::createEllipse(ZELRect<float>(-20, 10, 60, 31)));
    // Rect(−20, 10, 60, 31) centres at (−20 + 30, 10 + 15.5) = (10, 25.5).
    expectOrderedAlongBoundary(*large, 10, 25.5f);
    EXPECT_TRUE(large->isPointInShape(Point(10, 25.5f)));
}

// Ellipses of fractional radii end, inside their box, for every radius of a grid; among them those
// whose error stalled between its two thresholds.
TEST(ZELContour_Ellipse, FractionalRadiiEnd) {
    // A grid of 1600 ellipses: a runs from 0.35 to 12.05 in steps of 0.3, and b from 0.55 to 20.05
    // in steps of 0.5. Every point must lie within one unit beyond each radius.
    for (int tenthsA = 1; tenthsA <= 40; ++tenthsA) {
        for (int tenthsB = 1; tenthsB <= 40; ++tenthsB) {
            const float a = tenthsA * 0.3f + 0.05f, b = tenthsB * 0.5f + 0.05f;
            std::unique_ptr<Contour> ellipse(Contour::createEllipse(Point(0, 0), a, b));
            ASSERT_GT(ellipse->count(), 0) << a << " " << b;
            for (const Point& p : *ellipse) {
                ASSERT_LE(std::fabs(p.x()), a + 1) << a << " " << b;
                ASSERT_LE(std::fabs(p.y()), b + 1) << a << " " << b;
            }
        }
    }
    for (const auto& [a, b] : {std::pair{1.25f, 20.0f}, std::pair{1.1f, 15.0f}, std::pair{1.2f, 20.0f}}) {
        std::unique_ptr<Contour> ellipse(Contour::createEllipse(Point(0, 0), a, b));
        EXPECT_GT(ellipse->count(), 0);
        // Bounds the point count by 4·(a+b+2) truncated. For 1.25 and 20 that is 4·23 = 92 points.
        EXPECT_LE(ellipse->count(), 4 * static_cast<std::int64_t>(a + b + 2)) << a << " " << b;
    }
}

TEST(ZELContour_Figures, EmptyAndRefusedSizes) {
    // Each figure is made while the array is built, through a raw pointer that the loop then hands
    // to a unique_ptr. All of them must come out empty and closed. Zero, negative and NaN sizes
    // and invalid rectangles report noErr; only non-finite, far-out or too-large figures report
    // paramErr.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Contour* contour;
        ZELStatus status;
    };
    // Radius 2^24 − 1 is still a whole float, so it is refused for its point count, not for its
    // position.
    const Case cases[] = {
        {"circle of radius 0", Contour::createCircle(Point(1, 1), 0), noErr},
        {"circle of negative radius", Contour::createCircle(Point(1, 1), -3), noErr},
        {"circle of NaN radius", Contour::createCircle(Point(1, 1), nan), noErr},
        {"ellipse of b 0", Contour::createEllipse(Point(1, 1), 3, 0), noErr},
        {"ellipse of an invalid rectangle", Contour::createEllipse(ZELRect<float>(0, 0, 5, 0)), noErr},
        // Positions that cannot step in whole units would never end.
        {"circle of infinite radius", Contour::createCircle(Point(1, 1), inf), paramErr},
        {"circle beyond float's whole numbers", Contour::createCircle(Point(1, 1), 3e7f), paramErr},
        {"ellipse of infinite a", Contour::createEllipse(Point(1, 1), inf, 2), paramErr},
        {"ellipse in a rectangle far out", Contour::createEllipse(ZELRect<float>(1e8f, 0, 10, 10)), paramErr},
        // Figures of more points than a construction may make.
        {"circle of radius 2^24 - 1", Contour::createCircle(Point(0, 0), 16777215), paramErr},
        {"ellipse of radii 3e6 and 8e6", Contour::createEllipse(Point(0, 0), 3e6f, 8e6f), paramErr},
        {"ellipse in a rectangle of 1e7 by 1e7", Contour::createEllipse(ZELRect<float>(0, 0, 1e7f, 1e7f)), paramErr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Contour> contour(c.contour);
        EXPECT_EQ(contour->count(), 0) << c.what;
        EXPECT_TRUE(contour->closed()) << c.what;
        EXPECT_EQ(contour->error(), c.status) << c.what;
    }
}

TEST(ZELContour_Shape, SquareBothWays) {
    const Coordinates ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The same square in reverse order. Area, centre and the inside test must not depend on the
    // winding, so the area comes out as 1 either way.
    const Coordinates cw(ccw.rbegin(), ccw.rend());
    for (const Coordinates& square : {ccw, cw}) {
        Contour contour = contourOf(square);
        EXPECT_EQ(contour.area(), 1.0);
        const Point center = contour.center();
        EXPECT_EQ(center.x(), 0.5f);
        EXPECT_EQ(center.y(), 0.5f);
        EXPECT_TRUE(contour.isPointInShape(Point(0.5f, 0.5f)));
        EXPECT_FALSE(contour.isPointInShape(Point(2, 2)));
        EXPECT_EQ(contour.vertexCount(), 4u);
        contour.closed(false);
        // Opening the contour makes even its centre count as outside.
        EXPECT_FALSE(contour.isPointInShape(Point(0.5f, 0.5f)));
        EXPECT_EQ(contour.area(), 1.0);  // the closed flag is not read
    }
}

// Without area, the centre is the mean of the points. For example, (0,0), (1,1), (5,5) give (6/3,
// 6/3) = (2, 2), and no contour is empty; an empty contour gives (0,0). No point lies inside such
// a contour.
TEST(ZELContour_Shape, CentreOfContoursWithoutArea) {
    struct Case {
        Coordinates points;
        float x, y;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{{3, -2}}, 3, -2},
        {{{0, 0}, {4, 2}}, 2, 1},
        {{{0, 0}, {1, 1}, {5, 5}}, 2, 2},
    };
    for (const Case& c : cases) {
        const Contour contour = contourOf(c.points);
        EXPECT_EQ(contour.area(), 0.0);
        const Point center = contour.center();
        EXPECT_EQ(center.x(), c.x) << c.points.size() << " points";
        EXPECT_EQ(center.y(), c.y) << c.points.size() << " points";
        EXPECT_FALSE(contour.isPointInShape(Point(c.x, c.y)));
    }
}

TEST(ZELContour_Shape, AgreesWithBoostOnRandomSimplePolygons) {
    namespace bg = boost::geometry;
    using BoostPoint = bg::model::d2::point_xy<double>;
    using BoostPolygon = bg::model::polygon<BoostPoint, false /* counter-clockwise */>;
    // A fixed seed, so a failing trial reproduces the same polygon.
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int trial = 0; trial < 100; ++trial) {
        // A star-shaped polygon: sorted angles, random radii.
        const int vertices = 3 + trial % 40;
        // Uses 3 + trial % 40, that is 3 to 42 vertices. Sorted angles with radii of at least 5
        // around one centre give a star-shaped polygon whose edges do not cross.
        std::vector<double> angles;
        for (int i = 0; i < vertices; ++i) angles.push_back(unit(rng) * ZELMath::kTwoPi);
        std::sort(angles.begin(), angles.end());
        const float cx = static_cast<float>(unit(rng) * 200 - 100),
                    cy = static_cast<float>(unit(rng) * 200 - 100);
        Contour contour;
        contour.closed(true);
        BoostPolygon polygon;
        for (const double angle : angles) {
            const double radius = 5 + unit(rng) * 95;
            const float x = cx + static_cast<float>(radius * std::cos(angle));
            const float y = cy + static_cast<float>(radius * std::sin(angle));
            contour.appendPoint(x, y);
            bg::append(polygon.outer(), BoostPoint(x, y));
        }
        // Boost.Geometry's correct puts the ring into the declared counter-clockwise order and
        // closes it by repeating the first point. The contour is only flagged closed and never
        // repeats a point.
        bg::correct(polygon);
        // A linestring of the ring lets distance measure to the edges. Against the filled polygon,
        // an inside probe would be at distance 0.
        const bg::model::linestring<BoostPoint> boundary(polygon.outer().begin(), polygon.outer().end());
        SCOPED_TRACE(trial);
        const double area = bg::area(polygon);
        // A relative tolerance, because the contour's coordinates are floats.
        EXPECT_NEAR(contour.area(), area, 1e-5 * area);
        BoostPoint centroid;
        bg::centroid(polygon, centroid);
        const Point center = contour.center();
        EXPECT_NEAR(center.x(), centroid.x(), 1e-3);
        EXPECT_NEAR(center.y(), centroid.y(), 1e-3);
        for (int i = 0; i < 200; ++i) {
            // Probes range ±110 around the centre, past the farthest vertex at radius 100, so both
            // inside and outside results are exercised.
            const float x = cx + static_cast<float>(unit(rng) * 220 - 110);
            const float y = cy + static_cast<float>(unit(rng) * 220 - 110);
            const BoostPoint probe(x, y);
            if (bg::distance(probe, boundary) < 1e-3) continue;  // on an edge, where the two rules differ
            EXPECT_EQ(contour.isPointInShape(Point(x, y)), bg::within(probe, polygon)) << x << ", " << y;
        }
    }
}

// Each case changes the same six-point contour one way. The result must match a contour built
// fresh from its points.
TEST(ZELContour_Shape, ComputationsFollowEveryChange) {
    const Coordinates start{{0, 0}, {6, 0}, {8, 3}, {6, 6}, {0, 6}, {-2, 3}};
    struct Case {
        const char* what;
        std::function<void(Contour&)> change;
    };
    const Case cases[] = {
        {"append", [](Contour& c) { c.appendPoint(3, -9); }},
        {"insert", [](Contour& c) { c.insert(1, Point(3, -5)); }},
        {"remove by index", [](Contour& c) { c.remove(std::int64_t{2}); }},
        {"remove a segment", [](Contour& c) { c.remove(ZELSegment(1, 2)); }},
        {"remove all and refill",
         [](Contour& c) {
             c.removeAll();
             // Refills with (0,0), (1,3), (4,2), (9,1) from i², 3i % 4.
             for (int i = 0; i < 4; ++i) c.appendPoint(i * i, 3 * i % 4);
         }},
        {"resize", [](Contour& c) { c.resize(4); }},
        {"copy", [](Contour& c) { c.copy(contourOf({{1, 1}, {9, 1}, {5, 7}})); }},
        {"append a contour", [](Contour& c) { c += contourOf({{-4, -4}, {-1, -6}}); }},
        {"move", [](Contour& c) { c.move(2.5f, -1); }},
        {"write through an item", [](Contour& c) { c.item(2).x(20); }},
        {"set a point", [](Contour& c) { c.setPoint(2, 20, -3); }},
        {"write through a kept item",
         [](Contour& c) {
             // The reference is taken first, an area is computed, and only then is the write made
             // through the reference. A later read must still see that write.
             Point& kept = c[3];
             EXPECT_GT(c.area(), 0.0);
             kept.y(30);
         }},
    };
    for (const Case& c : cases) {
        Contour contour = contourOf(start);
        // Area and the inside test are read before the change. If the contour keeps computed
        // values, they then exist and must be refreshed afterwards.
        EXPECT_GT(contour.area(), 0.0);
        EXPECT_TRUE(contour.isPointInShape(Point(3, 3)));
        c.change(contour);
        // The fresh contour is built from the changed points, so exact equality of area and centre
        // is expected.
        const Contour fresh = contourOf(coordinatesOf(contour));
        SCOPED_TRACE(c.what);
        EXPECT_EQ(contour.area(), fresh.area());
        EXPECT_TRUE(contour.center().equal(fresh.center()));
        for (const auto& [x, y] : Coordinates{{3, 3}, {7, 1}, {19, 3}, {5, 25}, {3, -4}, {-1, -5}})
            EXPECT_EQ(contour.isPointInShape(Point(x, y)), fresh.isPointInShape(Point(x, y))) << x << ", " << y;
    }
}

TEST(ZELContour_Extremes, BoundingBoxAndItsFailures) {
    const Contour contour = contourOf({{3, 1}, {-1, 4}, {2, -2}});
    // The two corners combine minima and maxima across different points. The left corner (−1, −2)
    // takes x from (−1,4) and y from (2,−2).
    const auto corners = contour.extremes();
    EXPECT_EQ(corners.left().x(), -1);
    EXPECT_EQ(corners.left().y(), -2);
    EXPECT_EQ(corners.right().x(), 3);
    EXPECT_EQ(corners.right().y(), 4);
    const ZELRect<float> box = contour.boundingBox();
    // The box starts at (−1, −2) with width 3 − (−1) = 4 and height 4 − (−2) = 6.
    EXPECT_TRUE(box.equal(ZELRect<float>(-1, -2, 4, 6)));
    EXPECT_EQ(contour.error(), noErr);

    const Contour single = contourOf({{5, 5}});
    // A single point yields an empty rectangle and sets unsuitableObjectStatusErr.
    EXPECT_TRUE(single.boundingBox().equal(ZELRect<float>()));
    EXPECT_EQ(single.error(), unsuitableObjectStatusErr);
    const Contour level = contourOf({{0, 2}, {5, 2}, {9, 2}});
    EXPECT_FALSE(level.boundingBox().isValid());  // no height
}

TEST(ZELContour_List, IndexOfFindsCoordinates) {
    Contour contour = contourOf({{1, 1}, {2, 2}, {3, 3}, {2, 2}});
    // (2,2) appears at indexes 1 and 3; the first match is returned.
    EXPECT_EQ(contour.indexOf(Point(2, 2)), 1);
    EXPECT_EQ(contour.indexOf(OtherPoint(3, 3)), 2);  // whatever the class of the point searched for
    EXPECT_EQ(contour.indexOf(Point(3, 2)), -1);
    contour.append(OtherPoint(7, 8));  // stored as a plain point
    // Index 4 follows the four earlier points. The stored item reports the plain point's class
    // name.
    EXPECT_STREQ(contour.item(4).className(), "ZEL2DPoint");
    EXPECT_EQ(contour.indexOf(Point(7, 8)), 4);
}

// Plotted points arrive in runs; the contour ends as appending them one at a time leaves it, also
// when it had room for some beforehand.
TEST(ZELContour_List, PlottedRunsEndAsSingleAppends) {
    // A resize below the count drops points: room 0 removes (9,9), leaving 6. Larger sizes keep
    // (9,9) and add no points, so the count is 7.
    const float x[] = {1, 2, 3, 4, 5, 6}, y[] = {-1, -2, -3, -4, -5, -6};
    for (const std::int64_t room : {0, 2, 6, 10}) {
        SCOPED_TRACE(room);
        Contour runs = contourOf({{9, 9}}), single = contourOf({{9, 9}});
        runs.resize(room);
        single.resize(room);
        runs.appendPoints(x, y, 6);
        for (int i = 0; i < 6; ++i) single.appendPoint(x[i], y[i]);
        EXPECT_EQ(coordinatesOf(runs), coordinatesOf(single));
        // Equal capacities mean the bulk append grows storage just as six single appends do.
        EXPECT_EQ(runs.capacity(), single.capacity());
        EXPECT_EQ(runs.count(), room == 0 ? 6 : 7);
    }
    // A construction's contour holds exactly its points.
    std::unique_ptr<Contour> circle(Contour::createCircle(Point(0, 0), 300));
    // The circle's storage has no spare room beyond its points.
    EXPECT_EQ(circle->capacity(), circle->count());
}

TEST(ZELContour_List, SetPointByIndex) {
    Contour contour = contourOf({{1, 1}, {2, 2}, {3, 3}});
    contour.setPoint(1, -5, 7.5f);
    EXPECT_EQ(coordinatesOf(contour), (Coordinates{{1, 1}, {-5, 7.5f}, {3, 3}}));
    // Both −1 and the count itself, 3, throw out_of_range, and the points are left as they were.
    for (const std::int64_t bad : {std::int64_t{-1}, std::int64_t{3}})
        EXPECT_THROW(contour.setPoint(bad, 0, 0), std::out_of_range) << bad;
    EXPECT_EQ(coordinatesOf(contour), (Coordinates{{1, 1}, {-5, 7.5f}, {3, 3}}));
}

TEST(ZELContour_List, CloneCopyMoveAndNames) {
    Contour contour = contourOf({{1, 2}, {3, 4}});
    // clone returns a ZELObject pointer that is owned here. The class name and the closed flag
    // come with the points.
    std::unique_ptr<ZELObject> clone(contour.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->className(), "ZELContour");
    EXPECT_TRUE(static_cast<Contour&>(*clone).closed());
    EXPECT_TRUE(clone->equal(contour));
    Contour open = contourOf({{9, 9}}, false);
    open.copy(contour);  // the list's copy: points, not the closed flag
    EXPECT_TRUE(open.equal(contour));
    EXPECT_FALSE(open.closed());
    open.move(1, -1);
    // move shifts every point by (1, −1).
    EXPECT_EQ(coordinatesOf(open), (Coordinates{{2, 1}, {4, 3}}));
    // isA accepts these four names but not ZELArray or ZELObject, even though the clone is held as
    // a ZELObject.
    for (const char* name : {"ZELContour", "ZEL2DShape", "ZELList", "ZELContainer"})
        EXPECT_TRUE(contour.isA(name));
    EXPECT_FALSE(contour.isA("ZELArray"));
    EXPECT_FALSE(contour.isA("ZELObject"));
}
