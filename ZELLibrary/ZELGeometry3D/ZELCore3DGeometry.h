// The 3-D value classes of the geometry: the point and the plane a·x + b·y + c·z + d = 0 with its
// least-squares fit through points.
#pragma once

#include <cstdint>
#include <cstdio>

#include "ZELCore2DGeometry.h"
#include "ZELObject.h"
#include "ZELPair.h"

namespace ZEL {
namespace ZELGeometry3D {

template <typename T>
class ZEL3DPoint : public ZELPair<ZELGeometry2D::ZEL2DPoint<T>, T> {
    using Base = ZELPair<ZELGeometry2D::ZEL2DPoint<T>, T>;

  public:
    ZEL3DPoint() = default;
    ZEL3DPoint(const T& x, const T& y, const T& z) : Base(ZELGeometry2D::ZEL2DPoint<T>(x, y), z) {}
    ZEL3DPoint(const ZEL3DPoint& other) = default;
    ZEL3DPoint& operator=(const ZEL3DPoint& other) {
        ZELObject::operator=(other);
        return *this;
    }

    static const char* objectName() { return "ZEL3DPoint"; }
    const char* className() const override { return objectName(); }

    const ZELGeometry2D::ZEL2DPoint<T>& point2D() const { return this->m_left; }
    const T& x() const { return this->m_left.x(); }
    const T& y() const { return this->m_left.y(); }
    const T& z() const { return this->m_right; }
    void x(const T& value) { this->m_left.x(value); }
    void y(const T& value) { this->m_left.y(value); }
    void z(const T& value) { this->m_right = value; }

    void defaultStatus() override {
        Base::defaultStatus();
        this->m_left.defaultStatus();
    }

    // Whether the other point stands at the same position, by its coordinates whatever its class
    // (a host point reaches the geometry as an adapter class).
    bool samePosition(const ZEL3DPoint& other) const {
        return &other == this || (x() == other.x() && y() == other.y() && z() == other.z());
    }

    // 0 for a point at the same position; else the root of dz² + (dx² + dy²), all in T.
    double distance(const ZEL3DPoint& other) const {
        if (samePosition(other)) return 0.0;
        const T dx = x() - other.x(), dy = y() - other.y(), dz = z() - other.z();
        return std::sqrt(dz * dz + (dx * dx + dy * dy));
    }
    // The halfway point in T; a point at the same position is its own midpoint.
    ZEL3DPoint midPoint(const ZEL3DPoint& other) const {
        if (samePosition(other)) return ZEL3DPoint(x(), y(), z());
        return ZEL3DPoint((x() + other.x()) / 2, (y() + other.y()) / 2, (z() + other.z()) / 2);
    }

  protected:
    ZELObject* _clone() const override { return new ZEL3DPoint(*this); }
    void _readableDescription(std::ostream& stream) const override {
        stream << "x=" << x() << ";y=" << y() << ";z=" << z() << ";\n";
    }
    // x and y raw, then z as a formatted number followed by one space.
    void _toStream(std::ostream& stream) const override {
        this->m_left.write(stream);
        ZELGeometry2D::detail::writeFormatted(stream, this->m_right);
    }
    void _fromStream(std::istream& stream) override {
        this->m_left.read(stream);
        ZELGeometry2D::detail::readFormatted(stream, this->m_right);
    }
};

// The plane a·x + b·y + c·z + d = 0; valid when its normal (a, b, c) is not zero.
template <typename T>
class ZELPlane : public ZELObject {
  public:
    ZELPlane() = default;
    // The least-squares plane through the points; no points give the zero plane and paramErr.
    ZELPlane(const ZEL3DPoint<T>* points, std::int64_t count);
    ZELPlane(const T& a, const T& b, const T& c, const T& d) : m_a(a), m_b(b), m_c(c), m_d(d) {}
    ZELPlane(const ZELPlane& other)
        : ZELObject(other), m_a(other.m_a), m_b(other.m_b), m_c(other.m_c), m_d(other.m_d) {}
    ZELPlane& operator=(const ZELPlane& other) {
        ZELObject::operator=(other);
        return *this;
    }

    static const char* objectName() { return "ZELPlane"; }
    const char* className() const override { return objectName(); }

    const T& a() const { return m_a; }
    const T& b() const { return m_b; }
    const T& c() const { return m_c; }
    const T& d() const { return m_d; }
    void a(const T& value) { m_a = value; }
    void b(const T& value) { m_b = value; }
    void c(const T& value) { m_c = value; }
    void d(const T& value) { m_d = value; }

    // A NaN coefficient counts as different from zero.
    bool isValid() const override { return m_a != 0 || m_b != 0 || m_c != 0; }
    void defaultStatus() override;

    // The distance of the point from the plane, in T; 0 for an invalid plane.
    double distance(const ZEL3DPoint<T>& point) const;
    // Whether the point satisfies the equation exactly, in T; false for an invalid plane.
    bool isPointInPlane(const ZEL3DPoint<T>& point) const;

    // The four coefficients as raw values in the host's byte order, one at a time.
    virtual void _toStream(std::FILE* file) const;
    virtual void _fromStream(std::FILE* file);

  protected:
    ZELObject* _clone() const override { return new ZELPlane(*this); }
    void _readableDescription(std::ostream& stream) const override;
    // The four coefficients as formatted numbers (widened to double), each followed by one space.
    void _toStream(std::ostream& stream) const override;
    void _fromStream(std::istream& stream) override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;

  private:
    // The symmetric 3 × 3 eigen-solver of the fit: Householder reduction to tridiagonal form, QL
    // iteration with implicit shifts, eigenvalues sorted into decreasing order, and a transform
    // turned into a rotation.
    struct Eigen {
        double matrix[3][3];
        double diagonal[3];
        double subdiagonal[3];
        bool isRotation;

        void decrSortEigenStuff();
        void tridiagonal();
        void qlAlgorithm();
        void decreasingSort();
        void guaranteeRotation();
    };

    T m_a = 0, m_b = 0, m_c = 0, m_d = 0;
};

extern template class ZELPlane<float>;

}  // namespace ZELGeometry3D
}  // namespace ZEL
