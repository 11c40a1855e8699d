// The rasterisations of the contours, written once over any plotter that takes points (x, y):
// contours take them as point objects, the benchmarks as plain pairs. The segment construction and
// Zingl's curve algorithms of 2012 (plotCircle, plotEllipse, plotEllipseRect, plotQuadBezierSeg,
// plotQuadBezier, plotCubicBezierSeg, plotCubicBezier, plotQuadSpline) run in floating point, each
// plotted pixel one point. Callers keep the sizes and coordinates to what can be stepped in whole
// units.
//
// Curve pieces step in whole units from their start and end where they meet their end point. A
// piece whose start and end differ in their fractional parts never meets it: it ends once its
// position has come within half a unit of the end, or passed it, on both axes (each leg of a cubic
// piece once it has on one axis); for whole-number pieces that is the same test.
//
// Every loop ends for every finite input. A curve lies inside the box of its control points, and so
// do the control points of its pieces: the pieces are given that box, their cut points and control
// points are kept inside it, and a piece stops stepping where its position would leave it by more
// than a unit (which rounding in the cuts, or a piece that steps without ever meeting its end,
// would otherwise do). A step that moves the position on neither axis ends the piece too. For
// whole-number control points none of this changes a point.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZEL {
namespace ZELGeometry2D {
namespace raster {

// p1, then steps of at most one unit on the longer axis to p2, in double; equal points plot p1
// once, and a span that is not finite takes no steps.
template <typename Plot>
void segment(Plot& plot, float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    plot(x1, y1);
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    const double longer = std::max(std::trunc(std::fabs(dx)), std::trunc(std::fabs(dy)));
    if (longer < 1 || !(longer < 9.2e18)) return;
    const auto steps = static_cast<std::int64_t>(longer);
    const double stepX = dx / longer, stepY = dy / longer;
    double qx = x1, qy = y1;
    for (std::int64_t i = 0; i < steps; ++i) {
        qx += stepX;
        qy += stepY;
        plot(static_cast<float>(qx), static_cast<float>(qy));
    }
}

// Both have one point in each quadrant per pass; `orderAlongBoundary` puts them in polygon order.
template <typename Plot>
void circle(Plot& plot, float cx, float cy, float radius) {
    float x = -radius, y = 0, err = 2 - 2 * radius;
    do {
        plot(cx - x, cy + y);
        plot(cx - y, cy - x);
        plot(cx + x, cy - y);
        plot(cx + y, cy + x);
        const float s = err;
        if (s <= y) {
            y += 1;
            err += 2 * y + 1;
        }
        if (s > x || err > y) {
            x += 1;
            err += 2 * x + 1;
        }
    } while (x < 0);
}

template <typename Plot>
void ellipse(Plot& plot, float cx, float cy, float a, float b) {
    float x = -a, y = 0;
    float dx = (1 - 2 * a) * b * b, dy = a * a;
    float err = dx + dy;
    do {
        plot(cx - x, cy + y);
        plot(cx + x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        const float e2 = 2 * err;
        // With whole-number radii one of the steps is always taken; fractional ones can leave the
        // error between the two thresholds, and the x step then ends the stall.
        if (e2 >= dx || e2 > dy) {
            x += 1;
            dx += 2 * b * b;
            err += dx;
        }
        if (e2 <= dy) {
            y += 1;
            dy += 2 * a * a;
            err += dy;
        }
    } while (x <= 0);
    while (y < b) {  // the tips of flat ellipses
        y += 1;
        plot(cx, cy + y);
        plot(cx, cy - y);
    }
}

// The ellipse inscribed in the rectangle from (x0, y0) to (x1, y1).
template <typename Plot>
void ellipseInRect(Plot& plot, float x0, float y0, float x1, float y1) {
    const double a = std::trunc(std::fabs(static_cast<double>(x1 - x0)));
    const double b = std::trunc(std::fabs(static_cast<double>(y1 - y0)));
    const double b1 = std::fmod(b, 2.0);
    double dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
    double err = dx + dy + b1 * a * a;
    float left = x0, right = x1;
    if (x0 > x1) {
        left = x1;
        right = x1 + static_cast<float>(a);
    }
    float top = std::min(y0, y1) + static_cast<float>(std::floor((b + 1) / 2));
    float bottom = top - static_cast<float>(b1);
    const double a8 = 8 * a * a, b8 = 8 * b * b;
    do {
        plot(right, top);
        plot(left, top);
        plot(left, bottom);
        plot(right, bottom);
        const double e2 = 2 * err;
        if (e2 <= dy) {
            top += 1;
            bottom -= 1;
            dy += a8;
            err += dy;
        }
        if (e2 >= dx || 2 * err > dy) {
            left += 1;
            right -= 1;
            dx += b8;
            err += dx;
        }
    } while (left <= right);
    left -= 1;
    right += 1;
    while (top - bottom <= b) {  // the tips of flat ellipses
        plot(left, top);
        plot(right, top);
        plot(left, bottom);
        plot(right, bottom);
        top += 1;
        bottom -= 1;
    }
}

// Puts points in order along the boundary of a figure around (cx, cy): by angle, counter-clockwise
// from angle 0, nearer points first on one ray.
inline void orderAlongBoundary(std::vector<std::pair<float, float>>& points, float cx, float cy) {
    struct Placed {
        double angle;
        double distance;
        std::pair<float, float> point;
    };
    std::vector<Placed> placed;
    placed.reserve(points.size());
    for (const auto& point : points) {
        const double dx = static_cast<double>(point.first) - cx, dy = static_cast<double>(point.second) - cy;
        double angle = std::atan2(dy, dx);
        if (angle < 0) angle += 6.283185307179586;
        placed.push_back({angle, dx * dx + dy * dy, point});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.angle < b.angle || (a.angle == b.angle && a.distance < b.distance);
    });
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = placed[i].point;
}

namespace detail {

// floor(v + 0.5): the rounding of the published algorithms.
inline double rounded(double value) {
    return std::floor(value + 0.5);
}

// The box of a curve's control points: the curve and the control points of its pieces lie inside
// it. Positions count as inside within a unit of it, the nearest whole positions on its edge.
struct Box {
    float minX, minY, maxX, maxY;

    template <typename... Coordinates>
    static Box of(float x, float y, Coordinates... more) {
        Box box{x, y, x, y};
        box.add(more...);
        return box;
    }
    float clampX(double x) const { return static_cast<float>(std::clamp(x, double{minX}, double{maxX})); }
    float clampY(double y) const { return static_cast<float>(std::clamp(y, double{minY}, double{maxY})); }
    bool holds(float x, float y) const {
        return x >= minX - 1 && x <= maxX + 1 && y >= minY - 1 && y <= maxY + 1;
    }

  private:
    void add() {}
    template <typename... Coordinates>
    void add(float x, float y, Coordinates... more) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        add(more...);
    }
};

// Whether a position stepping by `step` has come within half a unit of `end` or passed it: the
// nearest a position on the piece's grid comes to an end off that grid. For an end on the grid
// this is reaching it.
inline bool reached(float position, float end, float step) {
    return (position - end) * step > -0.5f;
}

}  // namespace detail

// A piece from P0 over P1 to P2 whose gradient does not change sign (plotQuadBezierSeg). The
// closing segment construction of a piece that stopped on its end plots that position once.
template <typename Plot>
void quadraticSegment(Plot& plot, const detail::Box& box, float x0, float y0, float x1, float y1, float x2,
                      float y2) {
    const float sx = x2 - x1, sy = y2 - y1;
    float xx = x0 - x1, yy = y0 - y1;
    if (xx * sx > 0 || yy * sy > 0) return;  // the gradient changes sign: not a piece
    double cur = xx * sy - yy * sx;          // the curvature
    if (sx * sx + sy * sy > xx * xx + yy * yy) {
        // The leg towards P2 is the longer one: step from P2.
        x2 = x0;
        x0 = sx + x1;
        y2 = y0;
        y0 = sy + y1;
        cur = -cur;
    }
    if (cur != 0) {
        const float stepX = x2 > x0 ? 1.0f : -1.0f, stepY = y2 > y0 ? 1.0f : -1.0f;
        const float bigX = (xx + sx) * stepX, bigY = (yy + sy) * stepY;
        double xy = 2 * bigX * bigY;
        xx = bigX * bigX;
        yy = bigY * bigY;
        if (cur * stepX * stepY < 0) {  // step along the curve's own sense of rotation
            xx = -xx;
            yy = -yy;
            xy = -xy;
            cur = -cur;
        }
        double dx = 4.0 * stepY * cur * (x1 - x0) + xx - xy;
        double dy = 4.0 * stepX * cur * (y0 - y1) + yy - xy;
        double err = dx + dy + xy;
        xx += xx;
        yy += yy;
        for (;;) {
            plot(x0, y0);
            if (x0 == x2 && y0 == y2) return;  // the piece is complete
            const double e = 2 * err, d = dx;
            if (!(e > dy) && !(e < d)) break;  // no step: the error says nothing more
            if (e > dy) {
                x0 += stepX;
                dx -= xy;
                dy += yy;
                err += dy;
            }
            if (e < d) {
                y0 += stepY;
                dy -= xy;
                dx += xx;
                err += dx;
            }
            if (!(dy < 0 && dx > 0)) break;  // the gradient turned
            if (detail::reached(x0, x2, stepX) && detail::reached(y0, y2, stepY)) break;
            if (!box.holds(x0, y0)) break;  // stepping past the curve
        }
    }
    segment(plot, x0, y0, x2, y2);
}

// Any quadratic curve (plotQuadBezier): cut where the x or the y gradient changes sign, at whole
// numbers, into pieces for the segment routine. The cuts are computed in double, whose products of
// coordinates are exact where float's would cancel, and kept inside the control points' box.
template <typename Plot>
void quadraticCurve(Plot& plot, float x0, float y0, float x1, float y1, float x2, float y2) {
    using detail::rounded;
    const detail::Box box = detail::Box::of(x0, y0, x1, y1, x2, y2);
    if ((x0 - x1) * (x2 - x1) > 0) {  // a horizontal cut where the x gradient turns
        const float sum = x0 - 2 * x1 + x2, offset = x0 - x1;
        if ((y0 - y1) * (y2 - y1) > 0 &&
            std::fabs(((y0 - 2 * y1 + y2) / sum) * offset) > std::fabs(y0 - y1)) {
            // The vertical cut comes first along the curve: run it from the other end.
            const float yOffset = y0 - y1;
            x0 = x2;
            x2 = offset + x1;
            y0 = y2;
            y2 = yOffset + y1;
        }
        double t = (x0 - x1) / static_cast<double>(sum);
        double r = (1 - t) * ((1 - t) * y0 + 2 * t * y1) + t * t * y2;
        t = (static_cast<double>(x0) * x2 - static_cast<double>(x1) * x1) * t / (x0 - x1);
        const float cx = box.clampX(rounded(t)), cy = box.clampY(rounded(r));
        r = (y1 - y0) * (t - x0) / (x1 - x0) + y0;
        quadraticSegment(plot, box, x0, y0, cx, box.clampY(rounded(r)), cx, cy);
        r = (y1 - y2) * (t - x2) / (x1 - x2) + y2;
        x0 = x1 = cx;
        y0 = cy;
        y1 = box.clampY(rounded(r));
    }
    if ((y0 - y1) * (y2 - y1) > 0) {  // a vertical cut where the y gradient turns
        double t = (y0 - y1) / static_cast<double>(y0 - 2 * y1 + y2);
        double r = (1 - t) * ((1 - t) * x0 + 2 * t * x1) + t * t * x2;
        t = (static_cast<double>(y0) * y2 - static_cast<double>(y1) * y1) * t / (y0 - y1);
        const float cx = box.clampX(rounded(r)), cy = box.clampY(rounded(t));
        r = (x1 - x0) * (t - y0) / (y1 - y0) + x0;
        quadraticSegment(plot, box, x0, y0, box.clampX(rounded(r)), cy, cx, cy);
        r = (x1 - x2) * (t - y2) / (y1 - y2) + x2;
        x0 = cx;
        x1 = box.clampX(rounded(r));
        y0 = y1 = cy;
    }
    quadraticSegment(plot, box, x0, y0, x1, y1, x2, y2);
}

// A piece from (x0, y0) over (x1, y1) and (x2, y2) to (x3, y3) whose gradient does not change sign
// (plotCubicBezierSeg): two legs stepped from both ends towards each other, then the segment
// construction between where they stopped.
template <typename Plot>
void cubicSegment(Plot& plot, const detail::Box& box, float x0, float y0, float x1, float y1, float x2,
                  float y2, float x3, float y3) {
    using detail::reached;
    constexpr double kRestraint = 0.01;
    float sx = x3 > x0 ? 1.0f : -1.0f, sy = y3 > y0 ? 1.0f : -1.0f;
    const float xc = -std::fabs(x0 + x1 - x2 - x3), xa = xc - 4 * sx * (x1 - x2);
    float xb = sx * (x0 - x1 - x2 + x3);
    const float yc = -std::fabs(y0 + y1 - y2 - y3), ya = yc - 4 * sy * (y1 - y2);
    float yb = sy * (y0 - y1 - y2 + y3);
    // The restraints of a piece: the end slopes agree and the slope does not change sign; a piece
    // that fails them adds nothing.
    if (!((x1 - x0) * (x2 - x3) < kRestraint) ||
        !((x3 - x0) * (x1 - x2) < kRestraint || xb * xb < xa * xc + kRestraint))
        return;
    if (!((y1 - y0) * (y2 - y3) < kRestraint) ||
        !((y3 - y0) * (y1 - y2) < kRestraint || yb * yb < ya * yc + kRestraint))
        return;
    if (xa == 0 && ya == 0) {  // a quadratic piece
        quadraticSegment(plot, box, x0, y0, box.clampX(std::floor((3 * x1 - x0 + 1) / 2)),
                         box.clampY(std::floor((3 * y1 - y0 + 1) / 2)), x3, y3);
        return;
    }
    const float legLengths[2] = {(x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0) + 1,
                                 (x2 - x3) * (x2 - x3) + (y2 - y3) * (y2 - y3) + 1};
    for (const float length : legLengths) {
        double ab = xa * yb - xb * ya, ac = xa * yc - xc * ya, bc = xb * yc - xc * yb;
        double ex = ab * (ab + ac - 3 * bc) + ac * ac;  // > 0 outside a self-intersection loop
        const double f = ex > 0 ? 1.0 : std::trunc(std::sqrt(1 + 1024 / length));
        ab *= f;
        ac *= f;
        bc *= f;
        ex *= f * f;
        double xy = 9 * (ab + ac + bc) / 8, cb = 8 * (xa - ya);
        double dx = 27 * (8 * ab * (yb * yb - ya * yc) + ex * (ya + 2 * yb + yc)) / 64 - ya * ya * (xy - ya);
        double dy = 27 * (8 * ab * (xb * xb - xa * xc) - ex * (xa + 2 * xb + xc)) / 64 - xa * xa * (xy + xa);
        double xx =
            3 * (3 * ab * (3 * yb * yb - ya * ya - 2 * ya * yc) - ya * (3 * ac * (ya + yb) + ya * cb)) / 4;
        double yy =
            3 * (3 * ab * (3 * xb * xb - xa * xa - 2 * xa * xc) - xa * (3 * ac * (xa + xb) + xa * cb)) / 4;
        xy = xa * ya * (6 * ab + 6 * ac - 3 * bc + cb);
        ac = ya * ya;
        cb = xa * xa;
        xy = 3 * (xy + 9 * f * (cb * yb * yc - xb * xc * ac) - 18 * xb * yb * ab) / 8;
        if (ex < 0) {  // inside a self-intersection loop
            dx = -dx;
            dy = -dy;
            xx = -xx;
            yy = -yy;
            xy = -xy;
            ac = -ac;
            cb = -cb;
        }
        ab = 6 * ya * ac;
        ac = -6 * xa * ac;
        bc = 6 * ya * cb;
        cb = -6 * xa * cb;
        dx += xy;
        ex = dx + dy;
        dy += xy;
        // The sub-step limit follows xy until the pixel ahead is known to be valid.
        constexpr double kValidAhead = kRestraint;
        const double* limit = &xy;
        double fx = f, fy = f;
        while (!reached(x0, x3, sx) && !reached(y0, y3, sy) && box.holds(x0, y0)) {
            plot(x0, y0);
            bool leave = false;
            do {
                const float q = static_cast<float>(2 * ex - dy);
                // Leave at the limit, or where no sub-step is left to take.
                if (dx > *limit || dy < *limit || (!(2 * ex >= dx) && !(q <= 0))) {
                    leave = true;
                    break;
                }
                if (2 * ex >= dx) {
                    fx -= 1;
                    dx += xx;
                    xx += ab;
                    yy += bc;
                    ex += dx;
                    xy += ac;
                    dy += xy;
                }
                if (q <= 0) {
                    fy -= 1;
                    dy += yy;
                    yy += cb;
                    xx += ac;
                    ex += dy;
                    xy += bc;
                    dx += xy;
                }
            } while (fx > 0 && fy > 0);
            if (leave) break;
            if (2 * fx <= f) {
                x0 += sx;
                fx += f;
            }
            if (2 * fy <= f) {
                y0 += sy;
                fy += f;
            }
            if (limit == &xy && dx < 0 && dy > 0) limit = &kValidAhead;
        }
        // The other leg runs from the far end towards where this one stopped.
        std::swap(x0, x3);
        std::swap(y0, y3);
        sx = -sx;
        sy = -sy;
        xb = -xb;
        yb = -yb;
    }
    // Whatever lies between the legs (a cusp or a crossing).
    segment(plot, x0, y0, x3, y3);
}

namespace detail {

// The parameters in (−1, 1) where the cubic's gradient along one axis changes sign.
inline void addGradientChanges(std::vector<double>& changes, float a, float b, float c) {
    if (a != 0) {
        const float discriminant = b * b - a * c;
        if (discriminant > 0) {
            const double root = std::sqrt(static_cast<double>(discriminant));
            for (const double t : {(b - root) / a, (b + root) / a})
                if (std::fabs(t) < 1.0) changes.push_back(t);
        }
    } else if (2 * std::fabs(b) > std::fabs(c)) {
        changes.push_back(c / (2.0 * b));
    }
}

}  // namespace detail

// Any cubic curve (plotCubicBezier): cut where a gradient changes sign into pieces whose control
// points are scaled so that they end on whole numbers.
template <typename Plot>
void cubicCurve(Plot& plot, float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
    const float xc = x0 + x1 - x2 - x3, xa = xc - 4 * (x1 - x2);
    const float xb = x0 - x1 - x2 + x3, xd = xb + 4 * (x1 + x2);
    const float yc = y0 + y1 - y2 - y3, ya = yc - 4 * (y1 - y2);
    const float yb = y0 - y1 - y2 + y3, yd = yb + 4 * (y1 + y2);
    const detail::Box box = detail::Box::of(x0, y0, x1, y1, x2, y2, x3, y3);
    std::vector<double> cuts;
    detail::addGradientChanges(cuts, xa, xb, xc);
    detail::addGradientChanges(cuts, ya, yb, yc);
    for (std::size_t i = 1; i < cuts.size();) {
        if (cuts[i - 1] > cuts[i]) {
            std::swap(cuts[i - 1], cuts[i]);
            i = 1;
        } else {
            ++i;
        }
    }
    cuts.push_back(1.0);
    double t1 = -1.0;
    float startX = x0, startY = y0, fx0 = x0, fy0 = y0;
    for (const double t2 : cuts) {
        float fx1 = static_cast<float>(
            (t1 * (t1 * xb - 2 * xc) - t2 * (t1 * (t1 * xa - 2 * xb) + xc) + xd) / 8 - fx0);
        float fy1 = static_cast<float>(
            (t1 * (t1 * yb - 2 * yc) - t2 * (t1 * (t1 * ya - 2 * yb) + yc) + yd) / 8 - fy0);
        float fx2 = static_cast<float>(
            (t2 * (t2 * xb - 2 * xc) - t1 * (t2 * (t2 * xa - 2 * xb) + xc) + xd) / 8 - fx0);
        float fy2 = static_cast<float>(
            (t2 * (t2 * yb - 2 * yc) - t1 * (t2 * (t2 * ya - 2 * yb) + yc) + yd) / 8 - fy0);
        const float fx3 = static_cast<float>((t2 * (t2 * (3 * xb - t2 * xa) - 3 * xc) + xd) / 8);
        const float fy3 = static_cast<float>((t2 * (t2 * (3 * yb - t2 * ya) - 3 * yc) + yd) / 8);
        fx0 -= fx3;
        fy0 -= fy3;
        const float endX = box.clampX(detail::rounded(fx3)), endY = box.clampY(detail::rounded(fy3));
        if (fx0 != 0) {
            const float k = (startX - endX) / fx0;
            fx1 *= k;
            fx2 *= k;
        }
        if (fy0 != 0) {
            const float k = (startY - endY) / fy0;
            fy1 *= k;
            fy2 *= k;
        }
        if (startX != endX || startY != endY)
            cubicSegment(plot, box, startX, startY, box.clampX(startX + fx1), box.clampY(startY + fy1),
                         box.clampX(startX + fx2), box.clampY(startY + fy2), endX, endY);
        startX = endX;
        startY = endY;
        fx0 = fx3;
        fy0 = fy3;
        t1 = t2;
    }
}

// The quadratic B-spline through n + 1 points (plotQuadSpline), its pieces plotted from the last
// point towards the first; at least three points.
template <typename Plot>
void quadraticSpline(Plot& plot, std::vector<float> x, std::vector<float> y) {
    const std::size_t n = x.size() - 1;
    const float firstX = x[0], firstY = y[0];
    // Forward sweep of the tridiagonal system; its diagonal constants settle after six rows.
    constexpr std::size_t kDiagonalSlots = 6;
    float m[kDiagonalSlots];
    float mi = 1;
    float x0 = x[1] = 8 * x[1] - 2 * x[0];
    float y0 = y[1] = 8 * y[1] - 2 * y[0];
    for (std::size_t i = 2; i < n; ++i) {
        if (i - 2 < kDiagonalSlots) m[i - 2] = mi = 1 / (6 - mi);
        x[i] = x0 = std::floor(8 * x[i] - x0 * mi + 0.5f);
        y[i] = y0 = std::floor(8 * y[i] - y0 * mi + 0.5f);
    }
    float x2 = x[n], y2 = y[n];
    float x1 = std::floor((x0 - 2 * x2) / (5 - mi) + 0.5f);
    float y1 = std::floor((y0 - 2 * y2) / (5 - mi) + 0.5f);
    // Back substitution, one quadratic piece per corner.
    for (std::size_t i = n - 2; i > 0; --i) {
        if (i <= kDiagonalSlots) mi = m[i - 1];
        x0 = std::floor((x[i] - x1) * mi + 0.5f);
        y0 = std::floor((y[i] - y1) * mi + 0.5f);
        quadraticCurve(plot, (x0 + x1) / 2, (y0 + y1) / 2, x1, y1, x2, y2);
        x2 = (x0 + x1) / 2;
        y2 = (y0 + y1) / 2;
        x1 = x0;
        y1 = y0;
    }
    quadraticCurve(plot, firstX, firstY, x1, y1, x2, y2);
}

}  // namespace raster
}  // namespace ZELGeometry2D
}  // namespace ZEL
