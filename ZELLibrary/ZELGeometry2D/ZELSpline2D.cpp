#include "ZELSpline2D.h"

#include <new>
#include <vector>

namespace ZEL {
namespace ZELGeometry2D {

namespace {

// A clone of an interpolator; nil for none, or for one that was never fed (it cannot be cloned).
template <typename T>
ZELMath::ZELSpline1D<T>* cloneInterpolator(const ZELMath::ZELSpline1D<T>* source) {
    if (source == nullptr) return nullptr;
    std::unique_ptr<ZELObject> copy(source->clone());
    auto* interpolator = dynamic_cast<ZELMath::ZELSpline1D<T>*>(copy.get());
    if (interpolator != nullptr) copy.release();
    return interpolator;
}

// Visits the coordinates of the points in order: a contour's packed coordinates where it has them,
// a list along its nodes, other containers by index.
template <typename T, typename Visit>
void forEachPoint(const ZELContainer<ZEL2DPoint<T>>& points, Visit visit) {
    if (const auto* contour = dynamic_cast<const ZELContour<T>*>(&points)) {
        if (const auto* packed = contour->packedPoints()) {
            for (const auto& point : *packed) visit(point.x(), point.y());
            return;
        }
    }
    if (const auto* list = dynamic_cast<const ZELList<ZEL2DPoint<T>>*>(&points)) {
        for (const auto* node = list->head(); node != nullptr; node = node->next())
            visit(node->value().x(), node->value().y());
        return;
    }
    for (std::int64_t i = 0; i < points.count(); ++i) visit(points.item(i).x(), points.item(i).y());
}

}  // namespace

template <typename T>
ZELSpline2D<T>::ZELSpline2D(const ZELSpline2D& other)
    : ZELObject(other),
      m_x(cloneInterpolator(other.m_x.get())),
      m_y(cloneInterpolator(other.m_y.get())),
      m_length(other.m_length) {}

template <typename T>
void ZELSpline2D<T>::defaultStatus() {
    ZELObject::defaultStatus();
    if (m_x != nullptr) m_x->defaultStatus();
    if (m_y != nullptr) m_y->defaultStatus();
    m_length = 0.0;
}

template <typename T>
void ZELSpline2D<T>::feed(const Points& points) {
    defaultStatus();
    if (!isValid()) return;
    if (points.count() < 4) {
        setError(invalidSourceErr);
        return;
    }
    _setup(points);
}

// The samples are the points followed by the first point again, at parameters spread evenly over
// the perimeter: the curve passes through every point and closes where it began. They go to the
// interpolators as plain arrays.
template <typename T>
void ZELSpline2D<T>::_setup(const Points& points) {
    _setupLength(points);
    const std::int64_t n = points.count();
    std::vector<T> knots, knotsForY, xs, ys;  // each interpolator takes its own arrays
    try {
        for (auto* samples : {&knots, &knotsForY, &xs, &ys}) samples->resize(static_cast<std::size_t>(n + 1));
    } catch (const std::bad_alloc&) {
        defaultStatus();
        setError(memAllocErr);
        return;
    }
    std::int64_t i = 0;
    forEachPoint(points, [&](T x, T y) {
        xs[i] = x;
        ys[i++] = y;
    });
    xs[n] = xs[0];
    ys[n] = ys[0];
    for (i = 0; i <= n; ++i)
        knots[i] = knotsForY[i] = static_cast<T>(static_cast<double>(i) * m_length / static_cast<double>(n));
    if (m_x->feedSamples(std::move(knots), std::move(xs)) && m_y->feedSamples(std::move(knotsForY), std::move(ys)))
        return;
    const ZELStatus status = m_x->error() + m_y->error();
    if (status != noErr) {
        defaultStatus();
        setError(status);
    }
}

template <typename T>
const ZEL2DPoint<T>& ZELSpline2D<T>::interpolatedValue(T t) const {
    m_value.x(T(0));
    m_value.y(T(0));
    if (isValid()) {
        m_value.x(static_cast<T>(m_x->interpolatedValue(t)));
        m_value.y(static_cast<T>(m_y->interpolatedValue(t)));
    }
    return m_value;
}

template <typename T>
void ZELSpline2D<T>::_readableDescription(std::ostream& stream) const {
    stream << "length=" << m_length << ";x_interpolator={\n";
    if (m_x != nullptr) m_x->readableDescription(stream);
    stream << "};\ny_interpolator={\n";
    if (m_y != nullptr) m_y->readableDescription(stream);
    stream << "};\n";
}

template <typename T>
bool ZELSpline2D<T>::_compare(const ZELObject& other) const {
    const auto& spline = dynamic_cast<const ZELSpline2D&>(other);
    if (!isValid() || !spline.isValid()) return !isValid() && !spline.isValid();
    return m_x->equal(*spline.m_x) && m_y->equal(*spline.m_y);
}

template <typename T>
void ZELSpline2D<T>::_copy(const ZELObject& other) {
    const auto& spline = dynamic_cast<const ZELSpline2D&>(other);
    defaultStatus();
    if (spline.isValid()) {
        m_x.reset(cloneInterpolator(spline.m_x.get()));
        m_y.reset(cloneInterpolator(spline.m_y.get()));
    }
    m_length = spline.m_length;
}

template <typename T>
ZELSpline2DPeriodic<T>::ZELSpline2DPeriodic()
    : ZELSpline2D<T>(new (std::nothrow) ZELMath::ZELSpline1DPeriodic<T>(),
                     new (std::nothrow) ZELMath::ZELSpline1DPeriodic<T>()) {
    if (!this->isValid()) this->setError(memAllocErr);
}

template <typename T>
void ZELSpline2DPeriodic<T>::_setupLength(const typename ZELSpline2D<T>::Points& points) {
    const std::int64_t n = points.count();
    if (n == 0) return;
    // The points of a container are all of the point class: their distance is that of coordinates.
    const ZEL2DPoint<T>& first = points.item(0);
    T x = first.x(), y = first.y();
    double length = this->m_length;
    forEachPoint(points, [&](T nextX, T nextY) {
        length += ZEL2DPoint<T>::distanceBetween(x, y, nextX, nextY);
        x = nextX;
        y = nextY;
    });
    this->m_length = length + ZEL2DPoint<T>::distanceBetween(x, y, first.x(), first.y());
}

template class ZELSpline2D<float>;
template class ZELSpline2DPeriodic<float>;

}  // namespace ZELGeometry2D
}  // namespace ZEL
