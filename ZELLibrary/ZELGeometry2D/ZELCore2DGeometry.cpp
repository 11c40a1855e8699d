#include "ZELCore2DGeometry.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "ZELMath.h"
#include "internal/ZELRasterisers.h"

namespace ZEL {
namespace ZELGeometry2D {

// ---- ZELRect -------------------------------------------------------------------------------------

template <typename T>
bool ZELRect<T>::isA(const char* name) const {
    return isAChain(isAChain(Base::isA(name), name, kShapeName), name, "ZELRect");
}

template <typename T>
void ZELRect<T>::defaultStatus() {
    ZELObject::defaultStatus();
    this->m_left.defaultStatus();
    this->m_right.defaultStatus();
}

template <typename T>
double ZELRect<T>::area() const {
    return size().width() * size().height();
}

template <typename T>
ZEL2DPoint<T> ZELRect<T>::center() const {
    if (!isValid()) {
        this->setError(invalidObjectErr);
        return ZEL2DPoint<T>();
    }
    return ZEL2DPoint<T>(origin().x() + static_cast<T>(size().width() / 2.0),
                         origin().y() + static_cast<T>(size().height() / 2.0));
}

template <typename T>
bool ZELRect<T>::isPointInShape(const ZEL2DPoint<T>& point) const {
    if (!isValid()) {
        this->setError(invalidObjectErr);
        return false;
    }
    const T right = static_cast<T>(origin().x() + size().width());
    const T bottom = static_cast<T>(origin().y() + size().height());
    return origin().x() <= point.x() && point.x() <= right && origin().y() <= point.y() &&
           point.y() <= bottom;
}

template <typename T>
void ZELRect<T>::move(T dx, T dy) {
    this->m_left.x(origin().x() + dx);
    this->m_left.y(origin().y() + dy);
}

template <typename T>
ZELRect<T> ZELRect<T>::scaleInRect(const ZELRect& bounds) const {
    if (!bounds.isValid() || !isValid()) {
        this->setError(invalidObjectErr);
        return ZELRect();
    }
    const double ratio = size().ratio();
    const double width = bounds.size().width(), height = bounds.size().height();
    double newWidth, newHeight;
    if (height * ratio > width) {
        newWidth = width;
        newHeight = (1.0 / ratio) * width;
    } else {
        newWidth = height * ratio;
        newHeight = height;
    }
    const T x = static_cast<T>(bounds.origin().x() + (width - newWidth) / 2);
    const T y = static_cast<T>((height - newHeight) / 2 + bounds.origin().y());
    return ZELRect(x, y, newWidth, newHeight);
}

template <typename T>
void ZELRect<T>::_readableDescription(std::ostream& stream) const {
    stream << "<origin>";
    this->m_left.write(stream);
    stream << "</origin>\n<size>";
    this->m_right.write(stream);
    stream << "</size>\n";
}

template <typename T>
void ZELRect<T>::_toStream(std::ostream& stream) const {
    this->m_left.write(stream);
    this->m_right.write(stream);
}

template <typename T>
void ZELRect<T>::_fromStream(std::istream& stream) {
    this->m_left.read(stream);
    this->m_right.read(stream);
}

// ---- ZELLine -------------------------------------------------------------------------------------

template <typename T>
bool ZELLine<T>::isA(const char* name) const {
    return isAChain(isAChain(Base::isA(name), name, kShapeName), name, "ZELLine");
}

template <typename T>
void ZELLine<T>::defaultStatus() {
    ZELObject::defaultStatus();
    this->m_left.defaultStatus();
    this->m_right.defaultStatus();
}

template <typename T>
bool ZELLine<T>::isPointInShape(const ZEL2DPoint<T>& point) const {
    if (point.samePosition(p1()) || point.samePosition(p2())) return true;
    if (!isValid()) return false;
    const T cross =
        (p2().x() - p1().x()) * (p1().y() - point.y()) - (p2().y() - p1().y()) * (p1().x() - point.x());
    const double distance = p1().distance(p2());
    return std::round(std::fabs(static_cast<double>(cross)) / distance) <= 1.0;
}

template <typename T>
void ZELLine<T>::move(T dx, T dy) {
    this->m_left.x(p1().x() + dx);
    this->m_left.y(p1().y() + dy);
    this->m_right.x(p2().x() + dx);
    this->m_right.y(p2().y() + dy);
}

template <typename T>
void ZELLine<T>::_readableDescription(std::ostream& stream) const {
    stream << "<p1>";
    this->m_left.write(stream);
    stream << "</p1>\n<p2>";
    this->m_right.write(stream);
    stream << "</p2>\n";
}

template <typename T>
void ZELLine<T>::_toStream(std::ostream& stream) const {
    this->m_left.write(stream);
    this->m_right.write(stream);
}

template <typename T>
void ZELLine<T>::_fromStream(std::istream& stream) {
    this->m_left.read(stream);
    this->m_right.read(stream);
}

// ---- ZELContour ----------------------------------------------------------------------------------

template <typename T>
ZELContour<T>::ZELContour(const ZELContour& other) : List(other), m_closed(other.m_closed) {}

template <typename T>
ZELContour<T>::ZELContour(const Point& p1, const Point& p2) {
    this->removeAll();
    if (p1.samePosition(p2)) {
        this->setError(paramErr);
        return;
    }
    const T x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y();
    appendRasterised([=](auto& plot) { raster::segment(plot, x1, y1, x2, y2); });
}

template <typename T>
ZELContour<T>::ZELContour(const ZELLine<T>& line) : ZELContour(line.p1(), line.p2()) {}

template <typename T>
ZELContour<T>* ZELContour<T>::createFromPoints(const Point& p1, const Point& p2) {
    return new ZELContour(p1, p2);
}

template <typename T>
bool ZELContour<T>::isA(const char* name) const {
    return isAChain(isAChain(List::isA(name), name, kShapeName), name, "ZELContour");
}

template <typename T>
const std::vector<typename ZELContour<T>::PackedPoint>* ZELContour<T>::packedPoints() const {
    if (m_pointsLent) return nullptr;
    if (!m_packedValid) {
        try {
            m_packed.clear();
            m_packed.reserve(static_cast<std::size_t>(this->count()));
            for (const Point& point : *this) m_packed.push_back({point.x(), point.y()});
            m_packedValid = true;
        } catch (const std::bad_alloc&) {
            m_packed = std::vector<PackedPoint>();
            return nullptr;
        }
    }
    return &m_packed;
}

template <typename T>
template <typename Compute>
auto ZELContour<T>::onPoints(Compute compute) const {
    if (const std::vector<PackedPoint>* packed = packedPoints())
        return compute(packed->data(), packed->data() + packed->size());
    return compute(begin(), end());
}

template <typename T>
void ZELContour<T>::setPoint(std::int64_t index, T x, T y) {
    Node* node = this->_findItemByIndex(index);
    if (node == nullptr) this->throwRangeError();
    changed();
    node->value().x(x);
    node->value().y(y);
}

template <typename T>
bool ZELContour<T>::appendPoints(const T* x, const T* y, std::int64_t n) {
    if (n <= 0) return true;
    changed();
    const std::int64_t fit = this->makeRoomFor(n);
    for (std::int64_t i = 0; i < fit; ++i)
        if (!this->appendBuilt(x[i], y[i])) return false;
    return fit == n;
}

template <typename T>
double ZELContour<T>::area() const {
    return std::fabs(
               onPoints([](auto first, auto last) { return ZELMath::polygonTwiceSignedArea(first, last); })) /
           2.0;
}

template <typename T>
ZEL2DPoint<T> ZELContour<T>::center() const {
    const ZELMath::ZELPolygonSums sums =
        onPoints([](auto first, auto last) { return ZELMath::polygonSums(first, last); });
    if (sums.count == 0) return Point();
    // A polygon without area (one or two points, or all on one line) has its mean point as centre.
    if (sums.twiceSignedArea == 0.0)
        return Point(static_cast<T>(sums.sumX / static_cast<double>(sums.count)),
                     static_cast<T>(sums.sumY / static_cast<double>(sums.count)));
    const double threeS = 3.0 * sums.twiceSignedArea;
    return Point(static_cast<T>(sums.momentX / threeS), static_cast<T>(sums.momentY / threeS));
}

template <typename T>
bool ZELContour<T>::isPointInShape(const ZEL2DPoint<T>& point) const {
    if (!m_closed || this->count() < 3) return false;
    const std::int64_t edges = this->count();
    const T x = point.x(), y = point.y();
    return onPoints(
        [=](auto first, auto last) { return ZELMath::isInsidePolygon(first, last, edges, x, y); });
}

template <typename T>
void ZELContour<T>::move(T dx, T dy) {
    changed();
    for (Node* node = this->_findItemByIndex(0); node != nullptr; node = node->next()) {
        Point& point = node->value();
        point.x(point.x() + dx);
        point.y(point.y() + dy);
    }
}

template <typename T>
ZELPair<ZEL2DPoint<T>, ZEL2DPoint<T>> ZELContour<T>::extremes() const {
    if (this->count() < 2) {
        this->setError(unsuitableObjectStatusErr);
        return {};
    }
    T minX = begin()->x(), maxX = minX, minY = begin()->y(), maxY = minY;
    for (const Point& point : *this) {
        minX = std::min(minX, point.x());
        maxX = std::max(maxX, point.x());
        minY = std::min(minY, point.y());
        maxY = std::max(maxY, point.y());
    }
    return {Point(minX, minY), Point(maxX, maxY)};
}

template <typename T>
ZELRect<T> ZELContour<T>::boundingBox() const {
    const auto corners = extremes();
    const Point& low = corners.left();
    const Point& high = corners.right();
    return ZELRect<T>(low, ZEL2DSize<double>(high.x() - low.x(), high.y() - low.y()));
}

template <typename T>
bool ZELContour<T>::_append(const Point& item) {
    changed();
    return List::_append(item);
}

template <typename T>
bool ZELContour<T>::_insert(std::int64_t index, const Point& item) {
    changed();
    return List::_insert(index, item);
}

template <typename T>
ZEL2DPoint<T> ZELContour<T>::_remove(std::int64_t index) {
    changed();
    return List::_remove(index);
}

template <typename T>
bool ZELContour<T>::_remove(const ZELSegment& segment) {
    changed();
    return List::_remove(segment);
}

// No point is left that could have been handed out: packing may resume.
template <typename T>
void ZELContour<T>::_removeAll() {
    changed();
    List::_removeAll();
    m_pointsLent = false;
}

template <typename T>
bool ZELContour<T>::_resize(std::int64_t n, bool keep) {
    changed();
    return List::_resize(n, keep);
}

template <typename T>
ZEL2DPoint<T>& ZELContour<T>::_indexedItem(std::int64_t index) {
    m_pointsLent = true;
    changed();
    return List::_indexedItem(index);
}

template <typename T>
std::int64_t ZELContour<T>::_indexOfItem(const Point& item) const {
    std::int64_t index = 0;
    for (const Point& point : *this) {
        if (point.samePosition(item)) return index;
        ++index;
    }
    return -1;
}

// ---- circles and ellipses ------------------------------------------------------------------------
// The rasterisations plot the four quadrants side by side; the points are then put in order along
// the boundary so that the contour is the polygon of the figure.

// A figure whose positions cannot be stepped in whole units would never end: it is refused, empty.
template <typename T>
ZELContour<T>* ZELContour<T>::refused(std::unique_ptr<ZELContour> contour) {
    contour->setError(paramErr);
    return contour.release();
}

template <typename T>
void ZELContour<T>::orderAround(T cx, T cy) {
    changed();
    std::vector<std::pair<float, float>> points;
    points.reserve(static_cast<std::size_t>(this->count()));
    for (const Point& point : *this) points.emplace_back(point.x(), point.y());
    raster::orderAlongBoundary(points, cx, cy);
    auto at = points.begin();
    for (Node* node = this->_findItemByIndex(0); node != nullptr; node = node->next(), ++at) {
        node->value().x(at->first);
        node->value().y(at->second);
    }
}

template <typename T>
ZELContour<T>* ZELContour<T>::createCircle(const Point& center, T radius) {
    auto contour = std::make_unique<ZELContour>();
    contour->closed(true);
    if (!(radius > 0)) return contour.release();
    if (!ZELMath::isUnitSteppable(radius)) return refused(std::move(contour));
    const T cx = center.x(), cy = center.y();
    if (contour->appendRasterised([=](auto& plot) { raster::circle(plot, cx, cy, radius); }))
        contour->orderAround(cx, cy);
    return contour.release();
}

template <typename T>
ZELContour<T>* ZELContour<T>::createEllipse(const Point& center, T a, T b) {
    auto contour = std::make_unique<ZELContour>();
    contour->closed(true);
    if (!(a > 0) || !(b > 0)) return contour.release();
    if (!ZELMath::isUnitSteppable(a) || !ZELMath::isUnitSteppable(b)) return refused(std::move(contour));
    const T cx = center.x(), cy = center.y();
    if (contour->appendRasterised([=](auto& plot) { raster::ellipse(plot, cx, cy, a, b); }))
        contour->orderAround(cx, cy);
    return contour.release();
}

template <typename T>
ZELContour<T>* ZELContour<T>::createEllipse(const ZELRect<T>& bounds) {
    auto contour = std::make_unique<ZELContour>();
    contour->closed(true);
    if (!bounds.isValid()) return contour.release();
    const T x0 = bounds.origin().x(), y0 = bounds.origin().y();
    const T x1 = static_cast<T>(bounds.origin().x() + bounds.size().width());
    const T y1 = static_cast<T>(bounds.origin().y() + bounds.size().height());
    for (const T corner : {x0, y0, x1, y1})
        if (!ZELMath::isUnitSteppable(corner)) return refused(std::move(contour));
    if (contour->appendRasterised([=](auto& plot) { raster::ellipseInRect(plot, x0, y0, x1, y1); }))
        contour->orderAround((x0 + x1) / 2, (y0 + y1) / 2);
    return contour.release();
}

template class ZELRect<float>;
template class ZELLine<float>;
template class ZELContour<float>;

}  // namespace ZELGeometry2D
}  // namespace ZEL
