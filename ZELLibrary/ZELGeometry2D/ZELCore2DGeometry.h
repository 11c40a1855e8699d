// The 2-D value classes of the geometry: point, the shape interface, rectangle, line and contour.
// Shape coordinates are single precision, sizes double precision; every computation states the
// precision it is done in where the result depends on it.
//
// The contour's constructions (segment, circle, ellipse, Bezier curves, spline) plot one point per
// whole unit of the figure, so a large figure makes many points: a construction whose points would
// number more than kMaxConstructionPoints (2^24) is refused before anything is allocated, with
// paramErr and nothing added. Its points are counted by a run of the rasterisation that keeps
// none; a failed allocation while the points are then added stops the plotting at once.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ZELList.h"
#include "ZELPair.h"
#include "ZELSize2D.h"
#include "internal/ZELGeometryStreams.h"

namespace ZEL {
namespace ZELGeometry2D {

template <typename T>
class ZEL2DPoint : public ZELPair<T, T> {
  public:
    ZEL2DPoint() = default;
    ZEL2DPoint(const T& x, const T& y) : ZELPair<T, T>(x, y) {}
    ZEL2DPoint(const ZEL2DPoint& other) = default;
    ZEL2DPoint& operator=(const ZEL2DPoint& other) {
        ZELObject::operator=(other);
        return *this;
    }
    // A point of the other precision: the coordinates converted; uid and status stay.
    template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T>>>
    ZEL2DPoint& operator=(const ZEL2DPoint<U>& other) {
        this->m_left = static_cast<T>(other.x());
        this->m_right = static_cast<T>(other.y());
        return *this;
    }

    static const char* objectName() { return "ZEL2DPoint"; }
    const char* className() const override { return objectName(); }

    const T& x() const { return this->m_left; }
    const T& y() const { return this->m_right; }
    void x(const T& value) { this->m_left = value; }
    void y(const T& value) { this->m_right = value; }
    // Takes the coordinates of any point, whatever its class (assignment refuses foreign classes).
    void setCoordinates(const ZEL2DPoint& other) {
        this->m_left = other.m_left;
        this->m_right = other.m_right;
    }

    // Whether the other point stands at the same position. Points are compared by their
    // coordinates whatever their class: a host point reaches the geometry as an adapter class.
    bool samePosition(const ZEL2DPoint& other) const {
        return &other == this || (x() == other.x() && y() == other.y());
    }

    // distance() of two points of this class, given by their coordinates.
    static double distanceBetween(T x1, T y1, T x2, T y2) {
        if (x1 == x2 && y1 == y2) return 0.0;
        const T dx = x1 - x2, dy = y1 - y2;
        return std::sqrt(dx * dx + dy * dy);
    }
    // 0 for a point at the same position; else the root of dx² + dy², all in T.
    double distance(const ZEL2DPoint& other) const {
        if (samePosition(other)) return 0.0;
        const T dx = x() - other.x();
        const T dy = y() - other.y();
        return std::sqrt(dx * dx + dy * dy);
    }
    // 0 for a point at the same position; else dy / dx in T (a vertical pair gives an infinity).
    double slope(const ZEL2DPoint& other) const {
        if (samePosition(other)) return 0.0;
        return (y() - other.y()) / (x() - other.x());
    }
    // 0 for a point at the same position; else y − x·slope, in double.
    double intercept(const ZEL2DPoint& other) const {
        if (samePosition(other)) return 0.0;
        return static_cast<double>(y()) - static_cast<double>(x()) * slope(other);
    }
    // The halfway point in T; a point at the same position is its own midpoint.
    ZEL2DPoint midPoint(const ZEL2DPoint& other) const {
        if (samePosition(other)) return ZEL2DPoint(x(), y());
        return ZEL2DPoint((x() + other.x()) / 2, (y() + other.y()) / 2);
    }

  protected:
    ZELObject* _clone() const override { return new ZEL2DPoint(*this); }
    void _readableDescription(std::ostream& stream) const override {
        stream << "<x>" << this->m_left << "</x><y>" << this->m_right << "</y>\n";
    }
    void _toStream(std::ostream& stream) const override {
        detail::writeRaw(stream, this->m_left);
        detail::writeRaw(stream, this->m_right);
    }
    void _fromStream(std::istream& stream) override {
        T x{}, y{};
        if (detail::readRaw(stream, x) && detail::readRaw(stream, y)) {
            this->m_left = x;
            this->m_right = y;
        }
    }
};

// The shape interface answered by the rectangle, the line and the contour. It holds no data and
// is never deleted through.
template <typename T>
class ZELShape2D {
  public:
    virtual double area() const = 0;
    virtual std::uint32_t vertexCount() const = 0;
    virtual ZEL2DPoint<T> center() const = 0;
    virtual bool isPointInShape(const ZEL2DPoint<T>& point) const = 0;
    virtual void move(T dx, T dy) = 0;

  protected:
    ~ZELShape2D() = default;
};

inline constexpr const char* kShapeName = "ZEL2DShape";

// An origin and a size; valid when the size is.
template <typename T>
class ZELRect : public ZELPair<ZEL2DPoint<T>, ZEL2DSize<double>>, public ZELShape2D<T> {
    using Base = ZELPair<ZEL2DPoint<T>, ZEL2DSize<double>>;

  public:
    ZELRect() = default;
    ZELRect(const ZEL2DPoint<T>& origin, const ZEL2DSize<double>& size) : Base(origin, size) {}
    ZELRect(T x, T y, double width, double height)
        : Base(ZEL2DPoint<T>(x, y), ZEL2DSize<double>(width, height)) {}
    ZELRect(const ZELRect& other) = default;
    ZELRect& operator=(const ZELRect& other) {
        ZELObject::operator=(other);
        return *this;
    }

    static const char* objectName() { return "ZELRect"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override;

    const ZEL2DPoint<T>& origin() const { return this->m_left; }
    const ZEL2DSize<double>& size() const { return this->m_right; }
    // Setters take the values of points and sizes of any class.
    void origin(const ZEL2DPoint<T>& value) { this->m_left.setCoordinates(value); }
    void size(const ZEL2DSize<double>& value) {
        this->m_right.width(value.width());
        this->m_right.height(value.height());
    }

    bool isValid() const override { return this->m_right.isValid(); }
    void defaultStatus() override;

    std::uint32_t vertexCount() const override { return 4; }
    double area() const override;
    ZEL2DPoint<T> center() const override;
    bool isPointInShape(const ZEL2DPoint<T>& point) const override;
    void move(T dx, T dy) override;
    // The largest rectangle of this one's aspect ratio that fits in bounds, centred in it.
    ZELRect scaleInRect(const ZELRect& bounds) const;

  protected:
    ZELObject* _clone() const override { return new ZELRect(*this); }
    void _readableDescription(std::ostream& stream) const override;
    void _toStream(std::ostream& stream) const override;
    void _fromStream(std::istream& stream) override;
};

// Two end points; valid when they differ.
template <typename T>
class ZELLine : public ZELPair<ZEL2DPoint<T>, ZEL2DPoint<T>>, public ZELShape2D<T> {
    using Base = ZELPair<ZEL2DPoint<T>, ZEL2DPoint<T>>;

  public:
    ZELLine() = default;
    ZELLine(const ZEL2DPoint<T>& p1, const ZEL2DPoint<T>& p2) : Base(p1, p2) {}
    ZELLine(const ZELLine& other) = default;
    ZELLine& operator=(const ZELLine& other) {
        ZELObject::operator=(other);
        return *this;
    }

    static const char* objectName() { return "ZELLine"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override;

    const ZEL2DPoint<T>& p1() const { return this->m_left; }
    const ZEL2DPoint<T>& p2() const { return this->m_right; }
    void p1(const ZEL2DPoint<T>& value) { this->m_left.setCoordinates(value); }
    void p2(const ZEL2DPoint<T>& value) { this->m_right.setCoordinates(value); }

    bool isValid() const override { return !this->m_left.samePosition(this->m_right); }
    void defaultStatus() override;

    std::uint32_t vertexCount() const override { return 2; }
    double area() const override { return 0.0; }
    ZEL2DPoint<T> center() const override { return this->m_left.midPoint(this->m_right); }
    // Within a perpendicular distance below 1.5 of the infinite line through the end points.
    bool isPointInShape(const ZEL2DPoint<T>& point) const override;
    void move(T dx, T dy) override;

  protected:
    ZELObject* _clone() const override { return new ZELLine(*this); }
    void _readableDescription(std::ostream& stream) const override;
    void _toStream(std::ostream& stream) const override;
    void _fromStream(std::istream& stream) override;
};

// The most points one construction adds to a contour (about 1 GiB of points).
constexpr std::int64_t kMaxConstructionPoints = std::int64_t{1} << 24;

// An ordered list of points with a closed flag: a polyline when open, a polygon when closed (only
// the hit test reads the flag). The constructions rasterise in whole units of the coordinates.
template <typename T>
class ZELContour : public ZELList<ZEL2DPoint<T>>, public ZELShape2D<T> {
    using List = ZELList<ZEL2DPoint<T>>;
    using Node = ZELListItem<ZEL2DPoint<T>>;

  public:
    using Point = ZEL2DPoint<T>;

    // Walks the points in order without indexing.
    class const_iterator {
      public:
        explicit const_iterator(const Node* node) : m_node(node) {}
        const Point& operator*() const { return m_node->value(); }
        const Point* operator->() const { return &m_node->value(); }
        const_iterator& operator++() {
            m_node = m_node->next();
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_node == other.m_node; }
        bool operator!=(const const_iterator& other) const { return m_node != other.m_node; }

      private:
        const Node* m_node;
    };

    ZELContour() = default;
    ZELContour(const ZELContour& other);
    // The segment construction from p1 to p2 (empty, with paramErr, when the points are equal).
    ZELContour(const Point& p1, const Point& p2);
    explicit ZELContour(const ZELLine<T>& line);
    ZELContour& operator=(const ZELContour& other) {
        ZELObject::operator=(other);
        return *this;
    }

    // New contours owned by the caller.
    static ZELContour* createFromPoints(const Point& p1, const Point& p2);
    static ZELContour* createCircle(const Point& center, T radius);
    static ZELContour* createEllipse(const Point& center, T a, T b);
    static ZELContour* createEllipse(const ZELRect<T>& bounds);

    static const char* objectName() { return "ZELContour"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override;

    bool closed() const { return m_closed; }
    void closed(bool value) { m_closed = value; }

    const_iterator begin() const { return const_iterator(this->head()); }
    const_iterator end() const { return const_iterator(nullptr); }

    void appendPoint(T x, T y) { this->append(Point(x, y)); }
    // Appends the points (x[i], y[i]) in order, as appendPoint would one by one; false when not
    // all of them could be added (the status says why).
    bool appendPoints(const T* x, const T* y, std::int64_t n);
    // Appends the points `rasterise(plot)` plots, when they number at most kMaxConstructionPoints:
    // they are counted first by a run that keeps none. More are refused with paramErr, and
    // nothing is added; a failed allocation stops the plotting at once (memAllocErr). True when
    // every point was added.
    template <typename Rasterise>
    bool appendRasterised(Rasterise rasterise);
    // Point `index` takes the coordinates, as writing through item(index) would, without handing
    // the point out; an index outside [0, count) throws the range error.
    void setPoint(std::int64_t index, T x, T y);

    std::uint32_t vertexCount() const override { return static_cast<std::uint32_t>(this->count()); }
    double area() const override;
    ZEL2DPoint<T> center() const override;
    bool isPointInShape(const ZEL2DPoint<T>& point) const override;
    void move(T dx, T dy) override;
    // (minimum corner, maximum corner); fewer than 2 points give zeros and unsuitableObjectStatusErr.
    ZELPair<Point, Point> extremes() const;
    ZELRect<T> boundingBox() const;

  protected:
    ZELObject* _clone() const override { return new ZELContour(*this); }
    // A point is found by its coordinates, whatever the class of the point searched for.
    std::int64_t _indexOfItem(const Point& item) const override;

    // The list's changes, each dropping the packed coordinates.
    bool _append(const Point& item) override;
    bool _insert(std::int64_t index, const Point& item) override;
    Point _remove(std::int64_t index) override;
    bool _remove(const ZELSegment& segment) override;
    void _removeAll() override;
    bool _resize(std::int64_t n, bool keep) override;
    using List::_indexedItem;
    // A point handed out for writing.
    Point& _indexedItem(std::int64_t index) override;

  public:
    struct PackedPoint {
        T px, py;
        T x() const { return px; }
        T y() const { return py; }
    };
    // The points as plain coordinates, in order, packed on first use after a change and kept until
    // the next; nil once a point was handed out for writing (it may change at any later time, so
    // packing stays off until the contour is emptied) or when there is no memory for them.
    const std::vector<PackedPoint>* packedPoints() const;

  private:
    // The shape computations run on the packed points, or on the points themselves when they
    // cannot be packed.
    template <typename Compute>
    auto onPoints(Compute compute) const;
    void changed() { m_packedValid = false; }

    // Sorts the points along the boundary around `center`, as the circle and ellipse constructions
    // leave them interleaved by quadrant.
    void orderAround(T cx, T cy);
    static ZELContour* refused(std::unique_ptr<ZELContour> contour);

    bool m_closed = false;
    mutable std::vector<PackedPoint> m_packed;
    mutable bool m_packedValid = false;
    bool m_pointsLent = false;
};

// Appends plotted points (x, y) to a contour, gathered in runs: the contour makes room for a run at
// once. The points reach the contour at each full run, at flush() and when the plotter goes. A run
// the contour cannot take stops the plotting: the plotter throws Stopped.
template <typename T>
class ZELContourPlotter {
  public:
    struct Stopped {};

    explicit ZELContourPlotter(ZELContour<T>& contour) : m_contour(contour) {}
    ~ZELContourPlotter() { flush(); }
    ZELContourPlotter(const ZELContourPlotter&) = delete;
    ZELContourPlotter& operator=(const ZELContourPlotter&) = delete;

    void operator()(T x, T y) {
        m_x[m_size] = x;
        m_y[m_size] = y;
        if (++m_size == kRun && !flush()) throw Stopped{};
    }
    // False when the contour could not take every point.
    bool flush() {
        const bool taken = m_contour.appendPoints(m_x, m_y, m_size);
        m_size = 0;
        return taken;
    }

  private:
    static constexpr std::int64_t kRun = 256;
    ZELContour<T>& m_contour;
    T m_x[kRun], m_y[kRun];
    std::int64_t m_size = 0;
};

// Counts plotted points and stops the plotting (throws TooMany) past a limit; keeps none.
template <typename T>
class ZELPointCounter {
  public:
    struct TooMany {};

    explicit ZELPointCounter(std::int64_t limit) : m_limit(limit) {}
    void operator()(T, T) {
        if (++m_count > m_limit) throw TooMany{};
    }

  private:
    std::int64_t m_limit;
    std::int64_t m_count = 0;
};

template <typename T>
template <typename Rasterise>
bool ZELContour<T>::appendRasterised(Rasterise rasterise) {
    try {
        ZELPointCounter<T> counter(kMaxConstructionPoints);
        rasterise(counter);
    } catch (const typename ZELPointCounter<T>::TooMany&) {
        this->setError(paramErr);
        return false;
    }
    try {
        ZELContourPlotter<T> plot(*this);
        rasterise(plot);
        return plot.flush();
    } catch (const typename ZELContourPlotter<T>::Stopped&) {
        return false;
    }
}

extern template class ZELRect<float>;
extern template class ZELLine<float>;
extern template class ZELContour<float>;

}  // namespace ZELGeometry2D
}  // namespace ZEL
