// The adapters of the geometry: each derives from one native geometry class, changes nothing of its
// behaviour, and differs only in its class name, which keys its host class in the class table, and
// in cloning to its own class. Everything a host geometry instance holds or hands out is one of
// these, so that wrapping and cloning always find its host class.
#pragma once

#include <cstdint>

#include "ZELCore2DGeometry.h"
#include "ZELCore3DGeometry.h"
#include "ZELSize2D.h"
#include "ZELSize3D.h"

namespace ZEL {
namespace ZELRSTUDIO {

// The class name of Adapter (its objectName()) on a Native object, and clones of Adapter.
template <typename Adapter, typename Native>
class ZELRSAdapter : public Native {
  public:
    using Native::Native;
    const char* className() const override { return Adapter::objectName(); }

  protected:
    ZELObject* _clone() const override { return new Adapter(static_cast<const Adapter&>(*this)); }
};

class ZELRSPoint : public ZELRSAdapter<ZELRSPoint, ZELGeometry2D::ZEL2DPoint<float>> {
  public:
    using ZELRSAdapter::ZELRSAdapter;
    // The coordinates of any 2-D float point.
    explicit ZELRSPoint(const ZEL2DPoint<float>& point) : ZELRSAdapter(point.x(), point.y()) {}
    static const char* objectName() { return "ZELRSPoint"; }
};

class ZELRSPoint3D : public ZELRSAdapter<ZELRSPoint3D, ZELGeometry3D::ZEL3DPoint<float>> {
  public:
    using ZELRSAdapter::ZELRSAdapter;
    explicit ZELRSPoint3D(const ZEL3DPoint<float>& point) : ZELRSAdapter(point.x(), point.y(), point.z()) {}
    static const char* objectName() { return "ZELRSPoint3D"; }
};

class ZELRSSize2D : public ZELRSAdapter<ZELRSSize2D, ZELGeometry2D::ZEL2DSize<double>> {
  public:
    using ZELRSAdapter::ZELRSAdapter;
    static const char* objectName() { return "ZELRSSize2D"; }
};

class ZELRSSize3D : public ZELRSAdapter<ZELRSSize3D, ZELGeometry3D::ZEL3DSize<double>> {
  public:
    using ZELRSAdapter::ZELRSAdapter;
    static const char* objectName() { return "ZELRSSize3D"; }
};

class ZELRSLine : public ZELRSAdapter<ZELRSLine, ZELGeometry2D::ZELLine<float>> {
  public:
    using ZELRSAdapter::ZELRSAdapter;
    static const char* objectName() { return "ZELRSLine"; }
};

class ZELRSPlane : public ZELRSAdapter<ZELRSPlane, ZELGeometry3D::ZELPlane<float>> {
  public:
    using ZELRSAdapter::ZELRSAdapter;
    static const char* objectName() { return "ZELRSPlane"; }
};

class ZELRSRect : public ZELRSAdapter<ZELRSRect, ZELGeometry2D::ZELRect<float>> {
  public:
    using ZELRSAdapter::ZELRSAdapter;
    // The origin and size of any float rectangle.
    explicit ZELRSRect(const ZELRect<float>& rect)
        : ZELRSAdapter(rect.origin().x(), rect.origin().y(), rect.size().width(), rect.size().height()) {}
    // Origin (0, 0) and the size when it is valid, else size (0, 0).
    explicit ZELRSRect(const ZELRSSize2D& size);
    static const char* objectName() { return "ZELRSRect"; }
};

class ZELRSContour : public ZELRSAdapter<ZELRSContour, ZELGeometry2D::ZELContour<float>> {
  public:
    using ZELRSAdapter::ZELRSAdapter;
    ZELRSContour() = default;
    ZELRSContour(const ZELRSContour& other) = default;
    // The points and closed flag of any contour.
    explicit ZELRSContour(const ZELContour<float>& contour);
    static const char* objectName() { return "ZELRSContour"; }

    // The native constructions of the same names, as adapter contours owned by the caller.
    static ZELRSContour* createCircle(const ZELRSPoint& center, float radius);
    static ZELRSContour* createEllipse(const ZELRSPoint& center, float a, float b);
    static ZELRSContour* createEllipse(const ZELRSRect& bounds);

  private:
    // An adapter holding a native construction's points, closed flag and status; deletes it.
    static ZELRSContour* adapted(const ZELContour<float>* native);
};

}  // namespace ZELRSTUDIO
}  // namespace ZEL
