// Numeric kernels of the geometry: the signed angle between two vectors, polygon area, centroid and
// hit test over any sequence of points, and the interpolator base. They take plain coordinates, so
// they need none of the geometry's classes (the cubic splines over points are ZELSpline1D.h's).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "ZELObject.h"

namespace ZEL {
namespace ZELMath {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;

// ---- conversions ---------------------------------------------------------------------------------

// A double truncated toward zero into Int, saturating at Int's limits; NaN gives 0.
template <typename Int>
Int truncateSaturated(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double kHigh = -kLow;  // 2^31 or 2^63: the first value above the range
    if (value <= kLow) return std::numeric_limits<Int>::min();
    if (value >= kHigh) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

// A double rounded to float; finite values beyond float's range give its largest finite value of
// the same sign (infinities and NaN stay what they are).
float narrowToFloat(double value);

// Whether steps of one unit from the value are exact (a finite value below the precision's limit
// of whole numbers): the rasterisations step their positions in such units.
template <typename T>
bool isUnitSteppable(T value) {
    return std::isfinite(value) && std::fabs(value) < std::ldexp(T(1), std::numeric_limits<T>::digits);
}

// ---- angles and polygons -------------------------------------------------------------------------

// atan2(y2, x2) − atan2(y1, x1), each arc tangent in single precision, brought into [−π, π].
double angle2D(float x1, float y1, float x2, float y2);

// Sums over the edges of a polygon (the last point joins the first), each shoelace term
// xᵢ·yᵢ₊₁ − xᵢ₊₁·yᵢ computed in float and the sums kept in double.
struct ZELPolygonSums {
    std::int64_t count = 0;
    double twiceSignedArea = 0.0;  // Σ tᵢ
    double momentX = 0.0;          // Σ (xᵢ + xᵢ₊₁)·tᵢ
    double momentY = 0.0;          // Σ (yᵢ + yᵢ₊₁)·tᵢ
    double sumX = 0.0;             // Σ xᵢ
    double sumY = 0.0;             // Σ yᵢ
};

namespace detail {
inline float shoelaceTerm(float xa, float ya, float xb, float yb) {
    return xa * yb - xb * ya;
}
}  // namespace detail

// Σ tᵢ alone (twice the signed area).
template <typename It>
double polygonTwiceSignedArea(It first, It last) {
    if (first == last) return 0.0;
    const float x0 = first->x(), y0 = first->y();
    float xa = x0, ya = y0;
    double sum = 0.0;
    for (++first; first != last; ++first) {
        const float xb = first->x(), yb = first->y();
        sum += detail::shoelaceTerm(xa, ya, xb, yb);
        xa = xb;
        ya = yb;
    }
    return sum + detail::shoelaceTerm(xa, ya, x0, y0);
}

template <typename It>
ZELPolygonSums polygonSums(It first, It last) {
    ZELPolygonSums sums;
    if (first == last) return sums;
    const float x0 = first->x(), y0 = first->y();
    float xa = x0, ya = y0;
    auto addEdge = [&sums](float xa, float ya, float xb, float yb) {
        const double term = detail::shoelaceTerm(xa, ya, xb, yb);
        sums.twiceSignedArea += term;
        sums.momentX += static_cast<double>(xa + xb) * term;
        sums.momentY += static_cast<double>(ya + yb) * term;
        sums.sumX += xa;
        sums.sumY += ya;
        ++sums.count;
    };
    for (++first; first != last; ++first) {
        const float xb = first->x(), yb = first->y();
        addEdge(xa, ya, xb, yb);
        xa = xb;
        ya = yb;
    }
    addEdge(xa, ya, x0, y0);
    return sums;
}

// The angle-sum hit test: the angles that the edges subtend at (px, py), the vectors from the point
// computed in float, summed in double; inside when the sum's magnitude is at least π.
template <typename It>
bool isInsideByAngleSum(It first, It last, float px, float py) {
    if (first == last) return false;
    const float x0 = first->x() - px, y0 = first->y() - py;
    float ux = x0, uy = y0;
    double sum = 0.0;
    for (++first; first != last; ++first) {
        const float vx = first->x() - px, vy = first->y() - py;
        sum += angle2D(ux, uy, vx, vy);
        ux = vx;
        uy = vy;
    }
    sum += angle2D(ux, uy, x0, y0);
    return std::fabs(sum) >= kPi;
}

enum class ZELWinding { outside, inside, nearEdge };

namespace detail {
// An edge whose subtended angle lies within about this sine of ±π: the point lies on or next to
// the edge, where the rounding of the arc tangents decides the angle sum's answer.
inline constexpr double kNearEdgeSine = 1e-3;
}  // namespace detail

// The winding number of the polygon around (px, py), from the same float vectors as the angle sum
// and exact orientation signs (float products are exact in double). Away from the edges the angle
// sum is 2π times this number up to its rounding, so both tests answer alike; next to an edge the
// answer is left to the angle sum.
template <typename It>
ZELWinding windingTest(It first, It last, float px, float py) {
    if (first == last) return ZELWinding::outside;
    const float x0 = first->x() - px, y0 = first->y() - py;
    float ux = x0, uy = y0;
    std::int64_t winding = 0;
    auto edge = [&winding](float ux, float uy, float vx, float vy) {
        const double cross = static_cast<double>(ux) * vy - static_cast<double>(uy) * vx;
        const double dot = static_cast<double>(ux) * vx + static_cast<double>(uy) * vy;
        const double lengths = (static_cast<double>(ux) * ux + static_cast<double>(uy) * uy) *
                               (static_cast<double>(vx) * vx + static_cast<double>(vy) * vy);
        const double limit = detail::kNearEdgeSine * detail::kNearEdgeSine * lengths;
        if (!(dot > 0.0) && !(cross * cross > limit)) return false;  // NaN counts as near
        if (uy <= 0.0f && vy > 0.0f && cross > 0.0) ++winding;
        if (vy <= 0.0f && uy > 0.0f && cross < 0.0) --winding;
        return true;
    };
    for (++first; first != last; ++first) {
        const float vx = first->x() - px, vy = first->y() - py;
        if (!edge(ux, uy, vx, vy)) return ZELWinding::nearEdge;
        ux = vx;
        uy = vy;
    }
    if (!edge(ux, uy, x0, y0)) return ZELWinding::nearEdge;
    return winding != 0 ? ZELWinding::inside : ZELWinding::outside;
}

// The angle-sum answer, reached through the winding number wherever that is sure to agree: the
// rounding of the angle sum stays far below π up to this many edges.
inline constexpr std::int64_t kWindingEdgeLimit = 1000000;

template <typename It>
bool isInsidePolygon(It first, It last, std::int64_t edges, float px, float py) {
    if (edges <= kWindingEdgeLimit) {
        const ZELWinding answer = windingTest(first, last, px, py);
        if (answer != ZELWinding::nearEdge) return answer == ZELWinding::inside;
    }
    return isInsideByAngleSum(first, last, px, py);
}

// ---- interpolation -------------------------------------------------------------------------------

// An interpolator answers values of a function of one parameter; 0 while it cannot.
template <typename T>
class ZELInterpolator : public ZELObject {
  public:
    static const char* objectName() { return "ZELInterpolator"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override {
        return isAChain(ZELObject::isA(name), name, "ZELInterpolator");
    }

    bool isValid() const override { return _canInterpolate(); }
    virtual double interpolatedValue(T t) const { return isValid() ? _interpolatedValue(t) : 0.0; }

  protected:
    ZELInterpolator() = default;
    ZELInterpolator(const ZELInterpolator&) = default;

    virtual bool _canInterpolate() const = 0;
    virtual double _interpolatedValue(T t) const = 0;
};

}  // namespace ZELMath
}  // namespace ZEL
