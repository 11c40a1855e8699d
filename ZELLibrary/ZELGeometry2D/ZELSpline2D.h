// A closed curve through the points of a contour: one periodic cubic spline for x and one for y,
// both functions of a common parameter that runs along the closed polygon.
#pragma once

#include <memory>
#include <ostream>

#include "ZELContainer.h"
#include "ZELCore2DGeometry.h"
#include "ZELSpline1D.h"

namespace ZEL {
namespace ZELGeometry2D {

template <typename T>
class ZELSpline2D : public ZELObject {
  public:
    using Points = ZELContainer<ZEL2DPoint<T>>;
    using Interpolator = ZELMath::ZELSpline1D<T>;

    ~ZELSpline2D() override = default;

    static const char* objectName() { return "ZELSpline2D"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override { return isAChain(ZELObject::isA(name), name, "ZELSpline2D"); }

    // Both interpolators present.
    bool isValid() const override { return m_x != nullptr && m_y != nullptr; }
    void defaultStatus() override;

    // Resets, then fits the curve through the points; fewer than 4 give invalidSourceErr.
    virtual void feed(const Points& points);
    // The point at parameter t; (0, 0) until a feed succeeds. The result is a member of the spline,
    // overwritten by the next call.
    virtual const ZEL2DPoint<T>& interpolatedValue(T t) const;

    // The parameter span of the last feed: the length of the closed polygon.
    double length() const { return m_length; }
    const Interpolator* xInterpolator() const { return m_x.get(); }
    const Interpolator* yInterpolator() const { return m_y.get(); }

  protected:
    ZELSpline2D(Interpolator* x, Interpolator* y) : m_x(x), m_y(y) {}
    // Clones of the other's interpolators (none for one that was never fed) and its length.
    ZELSpline2D(const ZELSpline2D& other);

    virtual void _setupLength(const Points& points) = 0;
    virtual void _setup(const Points& points);

    void _readableDescription(std::ostream& stream) const override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;

    std::unique_ptr<Interpolator> m_x;
    std::unique_ptr<Interpolator> m_y;
    mutable ZEL2DPoint<T> m_value;
    double m_length = 0.0;
};

template <typename T>
class ZELSpline2DPeriodic : public ZELSpline2D<T> {
  public:
    ZELSpline2DPeriodic();
    ZELSpline2DPeriodic(const ZELSpline2DPeriodic& other) = default;

    static const char* objectName() { return "ZELSpline2DPeriodic"; }
    const char* className() const override { return objectName(); }

  protected:
    ZELObject* _clone() const override { return new ZELSpline2DPeriodic(*this); }
    // Adds the perimeter of the closed polygon to the length.
    void _setupLength(const typename ZELSpline2D<T>::Points& points) override;
};

extern template class ZELSpline2D<float>;
extern template class ZELSpline2DPeriodic<float>;

}  // namespace ZELGeometry2D
}  // namespace ZEL
