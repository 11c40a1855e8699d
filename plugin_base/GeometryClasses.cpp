// The geometry host classes: ZELPlgSize, ZELPlgSize3D, ZELPlgPoint, ZELPlgPoint3D, the interface
// ZELPlgShapeable, ZELPlgLine, ZELPlgPlane, ZELPlgRect, ZELPlgContour, ZELPlgSpline and
// ZELPlgSplinePeriodic. Each holds an adapter of the geometry (ZELRSGeometryWrappers.h), and every
// object result is a new adapter wrapped in a new host instance. Host doubles reach float fields
// through narrowToFloat, so values beyond float's range saturate.
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "BaseClasses.h"
#include "ZELBezierCurves.h"
#include "ZELMath.h"
#include "ZELRSBinding.h"
#include "ZELRSGeometryWrappers.h"
#include "ZELSpline2D.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

using Self = REALobject;
using ZELMath::narrowToFloat;
using Point2D = ZELGeometry2D::ZEL2DPoint<float>;
using Spline = ZELGeometry2D::ZELSpline2D<float>;
using SplinePeriodic = ZELGeometry2D::ZELSpline2DPeriodic<float>;


REALobject newPoint(float x, float y) {
    return wrapNew(new ZELRSPoint(x, y));
}
REALobject newPoint(const Point2D& point) {
    return newPoint(point.x(), point.y());
}
REALobject newSize(double width, double height) {
    return wrapNew(new ZELRSSize2D(width, height));
}

// A member of an instance and an argument; the neutral value when either holds no native object of
// its class.
template <typename Native, typename Other = Native, typename Body>
auto withBoth(Self self, REALobject other, Body&& body) {
    return withNative<Native>(self, [other, &body](Native& mine) {
        Other* theirs = nativeOf<Other>(other);
        using Result = decltype(body(mine, *theirs));
        return theirs == nullptr ? neutralValue<Result>() : body(mine, *theirs);
    });
}

void raiseOutOfBounds() {
    ZELRSPluginUtils::_raiseRSException("OutOfboundsException");
}

// An integer property of a control, 0 when it cannot be read.
RBInteger controlValue(REALobject control, const char* name) {
    RBInteger value = 0;
    REALGetPropValueInteger(control, name, &value);
    return value;
}

// ================================================================================================
// ZELPlgSize
// ================================================================================================

enum SizeProperty : std::int32_t { kSizeWidth = 0, kSizeHeight = 1, kSizeRatio = 2 };

double ZELPlgSizeGet(Self self, RBInteger param) {
    return withNative<ZELRSSize2D>(self, [param](ZELRSSize2D& size) {
        switch (param) {
            case kSizeWidth:
                return size.width();
            case kSizeHeight:
                return size.height();
            default:
                return size.ratio();
        }
    });
}

void ZELPlgSizeSet(Self self, RBInteger param, double value) {
    withNative<ZELRSSize2D>(self, [param, value](ZELRSSize2D& size) {
        if (param == kSizeWidth)
            size.width(value);
        else if (param == kSizeHeight)
            size.height(value);
    });
}

void ZELPlgSizeConstructor(Self self) {
    attachNative(self, new ZELRSSize2D());
}

void ZELPlgSizeConstructorValues(Self self, double width, double height) {
    attachNative(self, new ZELRSSize2D(width, height));
}

void ZELPlgSizeSwap(Self self) {
    withNative<ZELRSSize2D>(self, [](ZELRSSize2D& size) {
        const double width = size.width();
        size.width(size.height());
        size.height(width);
    });
}

void ZELPlgSizeScale(Self self, double percent) {
    withNative<ZELRSSize2D>(self, [percent](ZELRSSize2D& size) {
        if (!(percent > 0)) return;
        size.width(size.width() * percent);
        size.height(size.height() * percent);
    });
}

// Numbers in order, NaN after every number and level with another NaN.
int compareNaNLast(double mine, double theirs) {
    if (std::isnan(mine) || std::isnan(theirs)) return std::isnan(mine) - std::isnan(theirs);
    return (mine > theirs) - (mine < theirs);
}

// Sizes in order of area, then of width, then of height: a total order that calls two sizes equal
// exactly when `equal` does. Sizes level on all three keys that `equal` still calls different (a
// NaN dimension on both sides) are ordered by their objects, which keeps the order antisymmetric.
RBInteger ZELPlgSizeCompare(Self self, REALobject rhs) {
    const ZELRSSize2D* a = nativeOf<ZELRSSize2D>(self);
    const ZELRSSize2D* b = nativeOf<ZELRSSize2D>(rhs);
    if (a == b) return 0;
    if (a == nullptr) return -1;
    if (b == nullptr) return 1;
    const std::pair<double, double> keys[] = {{a->width() * a->height(), b->width() * b->height()},
                                              {a->width(), b->width()},
                                              {a->height(), b->height()}};
    for (const auto& [mine, theirs] : keys)
        if (const int order = compareNaNLast(mine, theirs)) return order;
    if (a->equal(*b)) return 0;
    return std::less<const ZELRSSize2D*>()(a, b) ? -1 : 1;
}

REALobject ZELPlgSizeAddSize(Self self, REALobject rhs) {
    return withBoth<ZELRSSize2D>(self, rhs, [](ZELRSSize2D& a, ZELRSSize2D& b) {
        return newSize(a.width() + b.width(), a.height() + b.height());
    });
}

// A new size of f(width) and f(height).
template <typename F>
REALobject mappedSize(Self self, F f) {
    return withNative<ZELRSSize2D>(
        self, [&f](ZELRSSize2D& size) { return newSize(f(size.width()), f(size.height())); });
}

REALobject ZELPlgSizeAdd(Self self, double rhs) {
    return mappedSize(self, [rhs](double v) { return v + rhs; });
}
REALobject ZELPlgSizeSubtract(Self self, double rhs) {
    return mappedSize(self, [rhs](double v) { return v - rhs; });
}
REALobject ZELPlgSizeMultiply(Self self, double rhs) {
    return mappedSize(self, [rhs](double v) { return v * rhs; });
}
REALobject ZELPlgSizeDivide(Self self, double rhs) {
    return mappedSize(self, [rhs](double v) { return v / rhs; });
}

REALobject ZELPlgSizeCreateWithControl(REALobject control) {
    if (control == nullptr) return nullptr;
    const RBInteger width = controlValue(control, "width");
    const RBInteger height = controlValue(control, "height");
    return newSize(static_cast<double>(width), static_cast<double>(height));
}

// clang-format off
REALproperty kSizeProperties[] = {
    property("width", "double",  bound(ZELPlgSizeGet), bound(ZELPlgSizeSet), kSizeWidth),
    property("height", "double", bound(ZELPlgSizeGet), bound(ZELPlgSizeSet), kSizeHeight),
    property("ratio", "double",  bound(ZELPlgSizeGet), nullptr, kSizeRatio),
};
// clang-format on

// clang-format off
REALmethodDefinition kSizeMethods[] = {
    method(bound(ZELPlgSizeConstructor),        "Constructor()"),
    method(bound(copyConstructor<ZELRSSize2D>), "Constructor(other as ZELPlgSize)"),
    method(bound(ZELPlgSizeConstructorValues),  "Constructor(w as double,h as double)"),
    method(bound(ZELPlgSizeSwap),               "swap()"),
    method(bound(ZELPlgSizeScale),              "scale(percent as double)"),
    method(bound(ZELPlgSizeCompare),            "Operator_Compare(rhs as ZELPlgSize) as integer"),
    method(bound(ZELPlgSizeAddSize),            "Operator_Add(rhs as ZELPlgSize) as ZELPlgSize"),
    method(bound(ZELPlgSizeAdd),                "Operator_Add(rhs as double) as ZELPlgSize"),
    method(bound(ZELPlgSizeSubtract),           "Operator_Subtract(rhs as double) as ZELPlgSize"),
    method(bound(ZELPlgSizeMultiply),           "Operator_Multiply(rhs as double) as ZELPlgSize"),
    method(bound(ZELPlgSizeDivide),             "Operator_Divide(rhs as double) as ZELPlgSize"),
};
// clang-format on

// clang-format off
REALmethodDefinition kSizeSharedMethods[] = {
    method(bound(ZELPlgSizeCreateWithControl), "createWithControl(c as RectControl) as ZELPlgSize", 0),
};
// clang-format on

// ================================================================================================
// ZELPlgSize3D
// ================================================================================================

REALobject ZELPlgSize3DSize2DGet(Self self, RBInteger) {
    return withNative<ZELRSSize3D>(self,
                                   [](ZELRSSize3D& size) { return newSize(size.width(), size.height()); });
}

void ZELPlgSize3DSize2DSet(Self self, RBInteger, REALobject value) {
    withBoth<ZELRSSize3D, ZELRSSize2D>(self, value, [](ZELRSSize3D& size, ZELRSSize2D& from) {
        size.width(from.width());
        size.height(from.height());
    });
}

double ZELPlgSize3DDepthGet(Self self, RBInteger) {
    return withNative<ZELRSSize3D>(self, [](ZELRSSize3D& size) { return size.depth(); });
}

void ZELPlgSize3DDepthSet(Self self, RBInteger, double value) {
    withNative<ZELRSSize3D>(self, [value](ZELRSSize3D& size) { size.depth(value); });
}

void ZELPlgSize3DConstructor(Self self) {
    attachNative(self, new ZELRSSize3D());
}

void ZELPlgSize3DConstructorValues(Self self, REALobject size, double depth) {
    const ZELRSSize2D* face = nativeOf<ZELRSSize2D>(size);
    attachNative(self,
                 face != nullptr ? new ZELRSSize3D(face->width(), face->height(), depth) : new ZELRSSize3D());
}

void ZELPlgSize3DScale(Self self, double percent) {
    withNative<ZELRSSize3D>(self, [percent](ZELRSSize3D& size) {
        if (!(percent > 0)) return;
        size.width(size.width() * percent);
        size.height(size.height() * percent);
        size.depth(size.depth() * percent);
    });
}

REALobject ZELPlgSize3DAddSize(Self self, REALobject rhs) {
    return withBoth<ZELRSSize3D>(self, rhs, [](ZELRSSize3D& a, ZELRSSize3D& b) {
        return wrapNew(
            new ZELRSSize3D(a.width() + b.width(), a.height() + b.height(), a.depth() + b.depth()));
    });
}

template <typename F>
REALobject mappedSize3D(Self self, F f) {
    return withNative<ZELRSSize3D>(self, [&f](ZELRSSize3D& size) {
        return wrapNew(new ZELRSSize3D(f(size.width()), f(size.height()), f(size.depth())));
    });
}

REALobject ZELPlgSize3DAdd(Self self, double rhs) {
    return mappedSize3D(self, [rhs](double v) { return v + rhs; });
}
REALobject ZELPlgSize3DSubtract(Self self, double rhs) {
    return mappedSize3D(self, [rhs](double v) { return v - rhs; });
}

// clang-format off
REALproperty kSize3DProperties[] = {
    property("size2D", "ZELPlgSize", bound(ZELPlgSize3DSize2DGet), bound(ZELPlgSize3DSize2DSet), 0),
    property("depth", "double",      bound(ZELPlgSize3DDepthGet), bound(ZELPlgSize3DDepthSet), 0),
};
// clang-format on

// clang-format off
REALmethodDefinition kSize3DMethods[] = {
    method(bound(ZELPlgSize3DConstructor),       "Constructor()"),
    method(bound(copyConstructor<ZELRSSize3D>),  "Constructor(other as ZELPlgSize3D)"),
    method(bound(ZELPlgSize3DConstructorValues), "Constructor(size as ZELPlgSize,depth as double)"),
    method(bound(ZELPlgSize3DScale),             "scale(percent as double)"),
    method(bound(ZELPlgSize3DAddSize),           "Operator_Add(rhs as ZELPlgSize3D) as ZELPlgSize3D"),
    method(bound(ZELPlgSize3DAdd),               "Operator_Add(rhs as double) as ZELPlgSize3D"),
    method(bound(ZELPlgSize3DSubtract),          "Operator_Subtract(rhs as double) as ZELPlgSize3D"),
};
// clang-format on

// ================================================================================================
// ZELPlgPoint
// ================================================================================================

enum PointProperty : std::int32_t { kPointX = 0, kPointY = 1 };

double ZELPlgPointGet(Self self, RBInteger param) {
    return withNative<ZELRSPoint>(
        self, [param](ZELRSPoint& point) { return param == kPointX ? point.x() : point.y(); });
}

void ZELPlgPointSet(Self self, RBInteger param, double value) {
    withNative<ZELRSPoint>(self, [param, value](ZELRSPoint& point) {
        if (param == kPointX)
            point.x(narrowToFloat(value));
        else if (param == kPointY)
            point.y(narrowToFloat(value));
    });
}

void ZELPlgPointConstructor(Self self) {
    attachNative(self, new ZELRSPoint());
}

void ZELPlgPointConstructorValues(Self self, double x, double y) {
    attachNative(self, new ZELRSPoint(narrowToFloat(x), narrowToFloat(y)));
}

void ZELPlgPointSwap(Self self) {
    withNative<ZELRSPoint>(self,
                           [](ZELRSPoint& point) { point.setCoordinates(Point2D(point.y(), point.x())); });
}

REALobject ZELPlgPointMidPoint(Self self, REALobject other) {
    return withBoth<ZELRSPoint>(self, other,
                                [](ZELRSPoint& a, ZELRSPoint& b) { return newPoint(a.midPoint(b)); });
}

void ZELPlgPointMove(Self self, double dx, double dy) {
    withNative<ZELRSPoint>(self, [dx, dy](ZELRSPoint& point) {
        point.x(point.x() + narrowToFloat(dx));
        point.y(point.y() + narrowToFloat(dy));
    });
}

double ZELPlgPointDistance(Self self, REALobject other) {
    return withBoth<ZELRSPoint>(self, other, [](ZELRSPoint& a, ZELRSPoint& b) { return a.distance(b); });
}

double ZELPlgPointSlope(Self self, REALobject other) {
    return withBoth<ZELRSPoint>(self, other, [](ZELRSPoint& a, ZELRSPoint& b) { return a.slope(b); });
}

double ZELPlgPointIntercept(Self self, REALobject other) {
    return withBoth<ZELRSPoint>(self, other, [](ZELRSPoint& a, ZELRSPoint& b) { return a.intercept(b); });
}

REALobject ZELPlgPointAddPoint(Self self, REALobject rhs) {
    return withBoth<ZELRSPoint>(
        self, rhs, [](ZELRSPoint& a, ZELRSPoint& b) { return newPoint(a.x() + b.x(), a.y() + b.y()); });
}

REALobject ZELPlgPointAdd(Self self, double rhs) {
    const float offset = narrowToFloat(rhs);
    return withNative<ZELRSPoint>(
        self, [offset](ZELRSPoint& p) { return newPoint(p.x() + offset, p.y() + offset); });
}

REALobject ZELPlgPointMultiplyPoint(Self self, REALobject rhs) {
    return withBoth<ZELRSPoint>(
        self, rhs, [](ZELRSPoint& a, ZELRSPoint& b) { return newPoint(a.x() * b.x(), a.y() * b.y()); });
}

REALobject ZELPlgPointMultiply(Self self, double rhs) {
    return withNative<ZELRSPoint>(self, [rhs](ZELRSPoint& p) {
        return newPoint(narrowToFloat(p.x() * rhs), narrowToFloat(p.y() * rhs));
    });
}

// clang-format off
REALproperty kPointProperties[] = {
    property("x", "double", bound(ZELPlgPointGet), bound(ZELPlgPointSet), kPointX),
    property("y", "double", bound(ZELPlgPointGet), bound(ZELPlgPointSet), kPointY),
};
// clang-format on

// clang-format off
REALmethodDefinition kPointMethods[] = {
    method(bound(ZELPlgPointConstructor),       "Constructor()"),
    method(bound(copyConstructor<ZELRSPoint>),  "Constructor(other as ZELPlgPoint)"),
    method(bound(ZELPlgPointConstructorValues), "Constructor(x as double,y as double)"),
    method(bound(ZELPlgPointSwap),              "swap()"),
    method(bound(ZELPlgPointMidPoint),          "midPoint(other as ZELPlgPoint) as ZELPlgPoint"),
    method(bound(ZELPlgPointMove),              "move(dx as double,dy as double)"),
    method(bound(ZELPlgPointDistance),          "distance(other as ZELPlgPoint) as double"),
    method(bound(ZELPlgPointSlope),             "slope(other as ZELPlgPoint) as double"),
    method(bound(ZELPlgPointIntercept),         "intercept(other as ZELPlgPoint) as double"),
    method(bound(ZELPlgPointAddPoint),          "Operator_Add(rhs as ZELPlgPoint) as ZELPlgPoint"),
    method(bound(ZELPlgPointAdd),               "Operator_Add(rhs as double) as ZELPlgPoint"),
    method(bound(ZELPlgPointMultiplyPoint),     "Operator_Multiply(rhs as ZELPlgPoint) as ZELPlgPoint"),
    method(bound(ZELPlgPointMultiply),          "Operator_Multiply(rhs as double) as ZELPlgPoint"),
};
// clang-format on

// ================================================================================================
// ZELPlgPoint3D
// ================================================================================================

REALobject newPoint3D(float x, float y, float z) {
    return wrapNew(new ZELRSPoint3D(x, y, z));
}

REALobject ZELPlgPoint3DPoint2DGet(Self self, RBInteger) {
    return withNative<ZELRSPoint3D>(self, [](ZELRSPoint3D& point) { return newPoint(point.x(), point.y()); });
}

void ZELPlgPoint3DPoint2DSet(Self self, RBInteger, REALobject value) {
    withBoth<ZELRSPoint3D, ZELRSPoint>(self, value, [](ZELRSPoint3D& point, ZELRSPoint& from) {
        point.x(from.x());
        point.y(from.y());
    });
}

double ZELPlgPoint3DZGet(Self self, RBInteger) {
    return withNative<ZELRSPoint3D>(self, [](ZELRSPoint3D& point) { return point.z(); });
}

void ZELPlgPoint3DZSet(Self self, RBInteger, double value) {
    withNative<ZELRSPoint3D>(self, [value](ZELRSPoint3D& point) { point.z(narrowToFloat(value)); });
}

void ZELPlgPoint3DConstructor(Self self) {
    attachNative(self, new ZELRSPoint3D());
}

void ZELPlgPoint3DConstructorValues(Self self, REALobject point2D, double z) {
    const ZELRSPoint* face = nativeOf<ZELRSPoint>(point2D);
    attachNative(self, face != nullptr ? new ZELRSPoint3D(face->x(), face->y(), narrowToFloat(z))
                                       : new ZELRSPoint3D());
}

REALobject ZELPlgPoint3DMidPoint(Self self, REALobject other) {
    return withBoth<ZELRSPoint3D>(self, other, [](ZELRSPoint3D& a, ZELRSPoint3D& b) {
        return wrapNew(new ZELRSPoint3D(a.midPoint(b)));
    });
}

void ZELPlgPoint3DMove(Self self, double dx, double dy, double dz) {
    withNative<ZELRSPoint3D>(self, [dx, dy, dz](ZELRSPoint3D& point) {
        point.x(point.x() + narrowToFloat(dx));
        point.y(point.y() + narrowToFloat(dy));
        point.z(point.z() + narrowToFloat(dz));
    });
}

double ZELPlgPoint3DDistance(Self self, REALobject other) {
    return withBoth<ZELRSPoint3D>(self, other,
                                  [](ZELRSPoint3D& a, ZELRSPoint3D& b) { return a.distance(b); });
}

double ZELPlgPoint3DDot(Self self, REALobject other) {
    return withBoth<ZELRSPoint3D>(self, other, [](ZELRSPoint3D& a, ZELRSPoint3D& b) {
        return static_cast<double>(a.z() * b.z() + (a.x() * b.x() + a.y() * b.y()));
    });
}

REALobject ZELPlgPoint3DAddPoint(Self self, REALobject rhs) {
    return withBoth<ZELRSPoint3D>(self, rhs, [](ZELRSPoint3D& a, ZELRSPoint3D& b) {
        return newPoint3D(a.x() + b.x(), a.y() + b.y(), a.z() + b.z());
    });
}

REALobject ZELPlgPoint3DAdd(Self self, double rhs) {
    const float offset = narrowToFloat(rhs);
    return withNative<ZELRSPoint3D>(self, [offset](ZELRSPoint3D& p) {
        return newPoint3D(p.x() + offset, p.y() + offset, p.z() + offset);
    });
}

REALobject ZELPlgPoint3DMultiplyPoint(Self self, REALobject rhs) {
    return withBoth<ZELRSPoint3D>(self, rhs, [](ZELRSPoint3D& a, ZELRSPoint3D& b) {
        return newPoint3D(a.x() * b.x(), a.y() * b.y(), a.z() * b.z());
    });
}

REALobject ZELPlgPoint3DMultiply(Self self, double rhs) {
    return withNative<ZELRSPoint3D>(self, [rhs](ZELRSPoint3D& p) {
        return newPoint3D(narrowToFloat(p.x() * rhs), narrowToFloat(p.y() * rhs), narrowToFloat(p.z() * rhs));
    });
}

// clang-format off
REALproperty kPoint3DProperties[] = {
    property("point2D", "ZELPlgPoint", bound(ZELPlgPoint3DPoint2DGet), bound(ZELPlgPoint3DPoint2DSet), 0),
    property("z", "double",            bound(ZELPlgPoint3DZGet), bound(ZELPlgPoint3DZSet), 0),
};
// clang-format on

// clang-format off
REALmethodDefinition kPoint3DMethods[] = {
    method(bound(ZELPlgPoint3DConstructor),       "Constructor()"),
    method(bound(copyConstructor<ZELRSPoint3D>),  "Constructor(other as ZELPlgPoint3D)"),
    method(bound(ZELPlgPoint3DConstructorValues), "Constructor(point2D as ZELPlgPoint,z as double)"),
    method(bound(ZELPlgPoint3DMidPoint),          "midPoint(other as ZELPlgPoint3D) as ZELPlgPoint3D"),
    method(bound(ZELPlgPoint3DMove),              "move(dx as double,dy as double, dz as double)"),
    method(bound(ZELPlgPoint3DDistance),          "distance(other as ZELPlgPoint3D) as double"),
    method(bound(ZELPlgPoint3DDot),               "dot(other as ZELPlgPoint3D) as double"),
    method(bound(ZELPlgPoint3DAddPoint),          "Operator_Add(rhs as ZELPlgPoint3D) as ZELPlgPoint3D"),
    method(bound(ZELPlgPoint3DAdd),               "Operator_Add(rhs as double) as ZELPlgPoint3D"),
    method(bound(ZELPlgPoint3DMultiplyPoint),     "Operator_Multiply(rhs as ZELPlgPoint3D) as ZELPlgPoint3D"),
    method(bound(ZELPlgPoint3DMultiply),          "Operator_Multiply(rhs as double) as ZELPlgPoint3D"),
};
// clang-format on

// ================================================================================================
// ZELPlgShapeable and the members its classes share
// ================================================================================================

// clang-format off
REALmethodDefinition kShapeableMethods[] = {
    interfaceMethod("area() as double"),
    interfaceMethod("vertexCount() as UInt32"),
    interfaceMethod("center() as ZELPlgPoint"),
    interfaceMethod("isPointInShape(p as ZELPlgPoint) as boolean"),
    interfaceMethod("move(dx as double,dy as double)"),
};
// clang-format on

template <typename Shape>
double shapeArea(Self self) {
    return withNative<Shape>(self, [](Shape& shape) { return shape.area(); });
}

template <typename Shape>
REALobject shapeCenter(Self self) {
    return withNative<Shape>(self, [](Shape& shape) { return newPoint(shape.center()); });
}

template <typename Shape>
bool shapeHolds(Self self, REALobject point) {
    return withBoth<Shape, ZELRSPoint>(self, point,
                                       [](Shape& shape, ZELRSPoint& p) { return shape.isPointInShape(p); });
}

template <typename Shape>
void shapeMove(Self self, double dx, double dy) {
    withNative<Shape>(self, [dx, dy](Shape& shape) { shape.move(narrowToFloat(dx), narrowToFloat(dy)); });
}

// The vertex counts of the line and the rectangle, answered without consulting the object.
template <std::uint32_t kVertices>
std::uint32_t fixedVertexCount(Self) {
    return kVertices;
}

// ================================================================================================
// ZELPlgLine
// ================================================================================================

enum LineProperty : std::int32_t {
    kLineSlope = 0,
    kLineIntercept = 1,
    kLineLength = 2,
    kLineP1 = 1,
    kLineP2 = 2
};

double ZELPlgLineMeasureGet(Self self, RBInteger param) {
    return withNative<ZELRSLine>(self, [param](ZELRSLine& line) {
        switch (param) {
            case kLineSlope:
                return line.p1().slope(line.p2());
            case kLineIntercept:
                return line.p1().intercept(line.p2());
            default:
                return line.p1().distance(line.p2());
        }
    });
}

REALobject ZELPlgLinePointGet(Self self, RBInteger param) {
    return withNative<ZELRSLine>(
        self, [param](ZELRSLine& line) { return newPoint(param == kLineP1 ? line.p1() : line.p2()); });
}

void ZELPlgLinePointSet(Self self, RBInteger param, REALobject value) {
    withBoth<ZELRSLine, ZELRSPoint>(self, value, [param](ZELRSLine& line, ZELRSPoint& point) {
        if (param == kLineP1)
            line.p1(point);
        else
            line.p2(point);
    });
}

void ZELPlgLineConstructor(Self self) {
    attachNative(self, new ZELRSLine());
}

void ZELPlgLineConstructorPoints(Self self, REALobject p1, REALobject p2) {
    const ZELRSPoint* a = nativeOf<ZELRSPoint>(p1);
    const ZELRSPoint* b = nativeOf<ZELRSPoint>(p2);
    auto* line = new ZELRSLine();
    if (a != nullptr && b != nullptr) {
        line->p1(*a);
        line->p2(*b);
    }
    attachNative(self, line);
}

void ZELPlgLineSwap(Self self) {
    withNative<ZELRSLine>(self, [](ZELRSLine& line) {
        const Point2D first(line.p1().x(), line.p1().y());
        line.p1(line.p2());
        line.p2(first);
    });
}

// clang-format off
REALproperty kLineProperties[] = {
    property("slope", "double",     bound(ZELPlgLineMeasureGet), nullptr, kLineSlope),
    property("intercept", "double", bound(ZELPlgLineMeasureGet), nullptr, kLineIntercept),
    property("length", "double",    bound(ZELPlgLineMeasureGet), nullptr, kLineLength),
    property("p1", "ZELPlgPoint",   bound(ZELPlgLinePointGet), bound(ZELPlgLinePointSet), kLineP1),
    property("p2", "ZELPlgPoint",   bound(ZELPlgLinePointGet), bound(ZELPlgLinePointSet), kLineP2),
};
// clang-format on

// clang-format off
REALmethodDefinition kLineMethods[] = {
    method(bound(ZELPlgLineConstructor),       "Constructor()"),
    method(bound(copyConstructor<ZELRSLine>),  "Constructor(other as ZELPlgLine)"),
    method(bound(ZELPlgLineConstructorPoints), "Constructor(p1 as ZELPlgPoint,p2 as ZELPlgPoint)"),
    method(bound(ZELPlgLineSwap),              "swap()"),
    method(bound(fixedVertexCount<2>),         "vertexCount() as UInt32"),
    method(bound(shapeArea<ZELRSLine>),        "area() as double"),
    method(bound(shapeCenter<ZELRSLine>),      "center() as ZELPlgPoint"),
    method(bound(shapeHolds<ZELRSLine>),       "isPointInShape(p as ZELPlgPoint) as boolean"),
    method(bound(shapeMove<ZELRSLine>),        "move(dx as double,dy as double)"),
};
// clang-format on

// ================================================================================================
// ZELPlgPlane
// ================================================================================================

using Point3D = ZELGeometry3D::ZEL3DPoint<float>;

double ZELPlgPlaneGet(Self self, RBInteger param) {
    return withNative<ZELRSPlane>(self, [param](ZELRSPlane& plane) {
        switch (param) {
            case 0:
                return plane.a();
            case 1:
                return plane.b();
            case 2:
                return plane.c();
            default:
                return plane.d();
        }
    });
}

void ZELPlgPlaneSet(Self self, RBInteger param, double value) {
    withNative<ZELRSPlane>(self, [param, value](ZELRSPlane& plane) {
        const float coefficient = narrowToFloat(value);
        switch (param) {
            case 0:
                plane.a(coefficient);
                break;
            case 1:
                plane.b(coefficient);
                break;
            case 2:
                plane.c(coefficient);
                break;
            default:
                plane.d(coefficient);
                break;
        }
    });
}

void ZELPlgPlaneConstructor(Self self) {
    attachNative(self, new ZELRSPlane());
}

// The least-squares plane through the array's points; an element that is nil or holds no point
// counts as the origin, and an empty array gives the zero plane.
void ZELPlgPlaneConstructorPoints(Self self, REALarray points) {
    const RBInteger upperBound = points != nullptr ? REALGetArrayUBound(points) : -1;
    if (upperBound < 0) {
        attachNative(self, new ZELRSPlane());
        return;
    }
    std::vector<Point3D> fitted;
    fitted.reserve(static_cast<std::size_t>(upperBound) + 1);
    for (RBInteger i = 0; i <= upperBound; ++i) {
        REALobject element = nullptr;
        REALGetArrayValueObject(points, i, &element);
        const ZELRSPoint3D* point = nativeOf<ZELRSPoint3D>(element);
        if (point != nullptr)
            fitted.emplace_back(point->x(), point->y(), point->z());
        else
            fitted.emplace_back();
        REALUnlockObject(element);
    }
    attachNative(self, new ZELRSPlane(fitted.data(), static_cast<std::int64_t>(fitted.size())));
}

bool ZELPlgPlaneHolds(Self self, REALobject point) {
    return withBoth<ZELRSPlane, ZELRSPoint3D>(
        self, point, [](ZELRSPlane& plane, ZELRSPoint3D& p) { return plane.isPointInPlane(p); });
}

double ZELPlgPlaneDistance(Self self, REALobject point) {
    return withBoth<ZELRSPlane, ZELRSPoint3D>(
        self, point, [](ZELRSPlane& plane, ZELRSPoint3D& p) { return plane.distance(p); });
}

// clang-format off
REALproperty kPlaneProperties[] = {
    property("a", "double", bound(ZELPlgPlaneGet), bound(ZELPlgPlaneSet), 0),
    property("b", "double", bound(ZELPlgPlaneGet), bound(ZELPlgPlaneSet), 1),
    property("c", "double", bound(ZELPlgPlaneGet), bound(ZELPlgPlaneSet), 2),
    property("d", "double", bound(ZELPlgPlaneGet), bound(ZELPlgPlaneSet), 3),
};
// clang-format on

// clang-format off
REALmethodDefinition kPlaneMethods[] = {
    method(bound(ZELPlgPlaneConstructor),       "Constructor()"),
    method(bound(copyConstructor<ZELRSPlane>),  "Constructor(other as ZELPlgPlane)"),
    method(bound(ZELPlgPlaneConstructorPoints), "Constructor(points() as ZELPlgPoint3D)"),
    method(bound(ZELPlgPlaneHolds),             "isPointInPlane(p as ZELPlgPoint3D) as boolean"),
    method(bound(ZELPlgPlaneDistance),          "pointDistance(p as ZELPlgPoint3D) as double"),
};
// clang-format on

// ================================================================================================
// ZELPlgRect
// ================================================================================================

enum RectProperty : std::int32_t { kRectRatio = 0, kRectOrigin = 1, kRectSize = 2, kRectBottom = 3 };

double ZELPlgRectRatioGet(Self self, RBInteger) {
    return withNative<ZELRSRect>(self, [](ZELRSRect& rect) { return rect.size().ratio(); });
}

REALobject ZELPlgRectPointGet(Self self, RBInteger param) {
    return withNative<ZELRSRect>(self, [param](ZELRSRect& rect) {
        if (param == kRectOrigin) return newPoint(rect.origin());
        return newPoint(narrowToFloat(rect.origin().x() + rect.size().width()),
                        narrowToFloat(rect.origin().y() + rect.size().height()));
    });
}

void ZELPlgRectPointSet(Self self, RBInteger param, REALobject value) {
    withBoth<ZELRSRect, ZELRSPoint>(self, value, [param](ZELRSRect& rect, ZELRSPoint& point) {
        if (param == kRectOrigin) {
            rect.origin(point);
        } else {
            // The far corner: the size follows, without a validity test.
            rect.size(ZELGeometry2D::ZEL2DSize<double>(point.x() - rect.origin().x(),
                                                       point.y() - rect.origin().y()));
        }
    });
}

REALobject ZELPlgRectSizeGet(Self self, RBInteger) {
    return withNative<ZELRSRect>(
        self, [](ZELRSRect& rect) { return newSize(rect.size().width(), rect.size().height()); });
}

void ZELPlgRectSizeSet(Self self, RBInteger, REALobject value) {
    withBoth<ZELRSRect, ZELRSSize2D>(self, value, [](ZELRSRect& rect, ZELRSSize2D& size) {
        if (size.isValid()) rect.size(size);
    });
}

void ZELPlgRectConstructor(Self self) {
    attachNative(self, new ZELRSRect());
}

void ZELPlgRectConstructorSize(Self self, REALobject size) {
    const ZELRSSize2D* given = nativeOf<ZELRSSize2D>(size);
    attachNative(self, given != nullptr ? new ZELRSRect(*given) : new ZELRSRect());
}

REALobject ZELPlgRectFitToRect(Self self, REALobject bounds) {
    return withBoth<ZELRSRect>(self, bounds, [](ZELRSRect& rect, ZELRSRect& within) {
        return wrapNew(new ZELRSRect(rect.scaleInRect(within)));
    });
}

REALobject ZELPlgRectCreateWithControl(REALobject control) {
    if (control == nullptr) return nullptr;
    const RBInteger left = controlValue(control, "left");
    const RBInteger top = controlValue(control, "top");
    const RBInteger width = controlValue(control, "width");
    const RBInteger height = controlValue(control, "height");
    auto* rect = new ZELRSRect(static_cast<float>(left), static_cast<float>(top), 0, 0);
    if (width > 0 && height > 0)
        rect->size(ZELGeometry2D::ZEL2DSize<double>(static_cast<double>(width), static_cast<double>(height)));
    return wrapNew(rect);
}

// clang-format off
REALproperty kRectProperties[] = {
    property("origin", "ZELPlgPoint", bound(ZELPlgRectPointGet), bound(ZELPlgRectPointSet), kRectOrigin),
    property("size", "ZELPlgSize",    bound(ZELPlgRectSizeGet), bound(ZELPlgRectSizeSet), kRectSize),
    property("bottom", "ZELPlgPoint", bound(ZELPlgRectPointGet), bound(ZELPlgRectPointSet), kRectBottom),
    property("ratio", "double",       bound(ZELPlgRectRatioGet), nullptr, kRectRatio),
};
// clang-format on

// clang-format off
REALmethodDefinition kRectMethods[] = {
    method(bound(ZELPlgRectConstructor),      "Constructor()"),
    method(bound(copyConstructor<ZELRSRect>), "Constructor(other as ZELPlgRect)"),
    method(bound(ZELPlgRectConstructorSize),  "Constructor(size as ZELPlgSize)"),
    method(bound(fixedVertexCount<4>),        "vertexCount() as UInt32"),
    method(bound(shapeArea<ZELRSRect>),       "area() as double"),
    method(bound(shapeCenter<ZELRSRect>),     "center() as ZELPlgPoint"),
    method(bound(shapeHolds<ZELRSRect>),      "isPointInShape(p as ZELPlgPoint) as boolean"),
    method(bound(shapeMove<ZELRSRect>),       "move(dx as double,dy as double)"),
    method(bound(ZELPlgRectFitToRect),        "fitToRect(bounds as ZELPlgRect) as ZELPlgRect"),
};
// clang-format on

// clang-format off
REALmethodDefinition kRectSharedMethods[] = {
    method(bound(ZELPlgRectCreateWithControl), "createWithControl(c as RectControl) as ZELPlgRect", 0),
};
// clang-format on

// ================================================================================================
// ZELPlgContour
// ================================================================================================

bool ZELPlgContourClosedGet(Self self, RBInteger) {
    return withNative<ZELRSContour>(self, [](ZELRSContour& contour) { return contour.closed(); });
}

void ZELPlgContourClosedSet(Self self, RBInteger, bool value) {
    withNative<ZELRSContour>(self, [value](ZELRSContour& contour) { contour.closed(value); });
}

// nil for a box without width or height: the clone of an invalid rectangle is nil.
REALobject ZELPlgContourBoundingBoxGet(Self self, RBInteger) {
    return withNative<ZELRSContour>(
        self, [](ZELRSContour& contour) { return wrapNew(ZELRSRect(contour.boundingBox()).clone()); });
}

void ZELPlgContourConstructor(Self self) {
    attachNative(self, new ZELRSContour());
}

void ZELPlgContourConstructorLine(Self self, REALobject line) {
    const ZELRSLine* given = nativeOf<ZELRSLine>(line);
    attachNative(self, given != nullptr ? new ZELRSContour(given->p1(), given->p2()) : new ZELRSContour());
}

void ZELPlgContourConstructorPoints(Self self, REALobject p1, REALobject p2) {
    const ZELRSPoint* a = nativeOf<ZELRSPoint>(p1);
    const ZELRSPoint* b = nativeOf<ZELRSPoint>(p2);
    attachNative(self, a != nullptr && b != nullptr ? new ZELRSContour(*a, *b) : new ZELRSContour());
}

std::uint32_t ZELPlgContourVertexCount(Self self) {
    return withNative<ZELRSContour>(self, [](ZELRSContour& contour) { return contour.vertexCount(); });
}

void ZELPlgContourAppend(Self self, REALobject point) {
    withBoth<ZELRSContour, ZELRSPoint>(
        self, point, [](ZELRSContour& contour, ZELRSPoint& p) { contour.appendPoint(p.x(), p.y()); });
}

std::int32_t ZELPlgContourIndexOf(Self self, REALobject point) {
    ZELRSContour* contour = nativeOf<ZELRSContour>(self);
    const ZELRSPoint* p = nativeOf<ZELRSPoint>(point);
    if (contour == nullptr || p == nullptr) return -1;
    return static_cast<std::int32_t>(contour->indexOf(*p));
}

// The contour when it holds point `index`; nil after raising OutOfboundsException otherwise.
ZELRSContour* contourHolding(Self self, std::uint32_t index) {
    ZELRSContour* contour = nativeOf<ZELRSContour>(self);
    if (contour != nullptr && index < contour->count()) return contour;
    raiseOutOfBounds();
    return nullptr;
}

REALobject ZELPlgContourPointGet(Self self, std::uint32_t index) {
    const ZELRSContour* contour = contourHolding(self, index);
    return contour != nullptr ? newPoint(contour->item(index)) : nullptr;
}

void ZELPlgContourPointSet(Self self, std::uint32_t index, REALobject point) {
    const ZELRSPoint* p = nativeOf<ZELRSPoint>(point);
    ZELRSContour* contour = contourHolding(self, index);
    if (contour == nullptr) return;
    if (p == nullptr) {
        raiseOutOfBounds();
        return;
    }
    contour->setPoint(index, p->x(), p->y());
}

void ZELPlgContourRemove(Self self, std::uint32_t index) {
    if (ZELRSContour* contour = contourHolding(self, index))
        contour->remove(static_cast<std::int64_t>(index));
}

void ZELPlgContourRemoveAll(Self self) {
    withNative<ZELRSContour>(self, [](ZELRSContour& contour) { contour.removeAll(); });
}

REALobject ZELPlgContourAddContour(Self self, REALobject rhs) {
    return withBoth<ZELRSContour>(self, rhs, [](ZELRSContour& contour, ZELRSContour& more) {
        auto* joined = new ZELRSContour(contour);
        *joined += more;
        return wrapNew(joined);
    });
}

REALobject ZELPlgContourAddPoint(Self self, REALobject point) {
    return withNative<ZELRSContour>(self, [point](ZELRSContour& contour) {
        auto* joined = new ZELRSContour(contour);
        if (const ZELRSPoint* p = nativeOf<ZELRSPoint>(point)) joined->appendPoint(p->x(), p->y());
        return wrapNew(joined);
    });
}

REALobject ZELPlgContourCreateCircle(REALobject center, double radius) {
    const ZELRSPoint* c = nativeOf<ZELRSPoint>(center);
    return c != nullptr ? wrapNew(ZELRSContour::createCircle(*c, narrowToFloat(radius))) : nullptr;
}

REALobject ZELPlgContourCreateEllipseInRect(REALobject bounds) {
    const ZELRSRect* r = nativeOf<ZELRSRect>(bounds);
    return r != nullptr ? wrapNew(ZELRSContour::createEllipse(*r)) : nullptr;
}

REALobject ZELPlgContourCreateEllipse(REALobject center, double a, double b) {
    const ZELRSPoint* c = nativeOf<ZELRSPoint>(center);
    return c != nullptr ? wrapNew(ZELRSContour::createEllipse(*c, narrowToFloat(a), narrowToFloat(b)))
                        : nullptr;
}

REALobject ZELPlgContourCreateQuadraticCurve(REALobject p0, REALobject p1, REALobject p2) {
    const ZELRSPoint* a = nativeOf<ZELRSPoint>(p0);
    const ZELRSPoint* b = nativeOf<ZELRSPoint>(p1);
    const ZELRSPoint* c = nativeOf<ZELRSPoint>(p2);
    if (a == nullptr || b == nullptr || c == nullptr) return nullptr;
    auto* curve = new ZELRSContour();
    ZELGeometry2D::_bezierQuadraticCurve(*curve, a->x(), a->y(), b->x(), b->y(), c->x(), c->y());
    return wrapNew(curve);
}

REALobject ZELPlgContourCreateCubicCurve(REALobject p0, REALobject p1, REALobject p2, REALobject p3) {
    const ZELRSPoint* a = nativeOf<ZELRSPoint>(p0);
    const ZELRSPoint* b = nativeOf<ZELRSPoint>(p1);
    const ZELRSPoint* c = nativeOf<ZELRSPoint>(p2);
    const ZELRSPoint* d = nativeOf<ZELRSPoint>(p3);
    if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) return nullptr;
    auto* curve = new ZELRSContour();
    ZELGeometry2D::bezierCubicCurve(*curve, *a, *b, *c, *d);
    return wrapNew(curve);
}

// Also behind createBezierCubicSpline: there is one spline construction, the quadratic one.
REALobject ZELPlgContourCreateQuadraticSpline(REALobject source) {
    const ZELRSContour* points = nativeOf<ZELRSContour>(source);
    if (points == nullptr) return nullptr;
    const std::unique_ptr<const ZELGeometry2D::ZELContour<float>> spline(
        ZELGeometry2D::bezierQuadraticSpline(*points));
    return wrapNew(new ZELRSContour(*spline));
}

// clang-format off
REALproperty kContourProperties[] = {
    property("closed", "boolean",         bound(ZELPlgContourClosedGet), bound(ZELPlgContourClosedSet), 0),
    property("boundingBox", "ZELPlgRect", bound(ZELPlgContourBoundingBoxGet), nullptr, 1),
};
// clang-format on

// clang-format off
REALmethodDefinition kContourMethods[] = {
    method(bound(ZELPlgContourConstructor),       "Constructor()"),
    method(bound(copyConstructor<ZELRSContour>),  "Constructor(other as ZELPlgContour)"),
    method(bound(ZELPlgContourConstructorLine),   "Constructor(line as ZELPlgLine)"),
    method(bound(ZELPlgContourConstructorPoints), "Constructor(p1 as ZELPlgPoint,p2 as ZELPlgPoint)"),
    method(bound(ZELPlgContourVertexCount),       "vertexCount() as UInt32"),
    method(bound(shapeArea<ZELRSContour>),        "area() as double"),
    method(bound(shapeCenter<ZELRSContour>),      "center() as ZELPlgPoint"),
    method(bound(shapeHolds<ZELRSContour>),       "isPointInShape(p as ZELPlgPoint) as boolean"),
    method(bound(shapeMove<ZELRSContour>),        "move(dx as double,dy as double)"),
    method(bound(ZELPlgContourAppend),            "append(p as ZELPlgPoint)"),
    method(bound(ZELPlgContourIndexOf),           "indexOf(p as ZELPlgPoint) as Int32"),
    method(bound(ZELPlgContourPointGet),          "point(i as UInt32) as ZELPlgPoint"),
    method(bound(ZELPlgContourPointSet),          "point(i as UInt32, assigns p as ZELPlgPoint)"),
    method(bound(ZELPlgContourRemove),            "remove(i as UInt32)"),
    method(bound(ZELPlgContourRemoveAll),         "removeAll()"),
    method(bound(ZELPlgContourAddContour),        "Operator_Add(rhs as ZELPlgContour) as ZELPlgContour"),
    method(bound(ZELPlgContourAddPoint),          "Operator_Add(p as ZELPlgPoint) as ZELPlgContour"),
};
// clang-format on

// clang-format off
REALmethodDefinition kContourSharedMethods[] = {
    method(bound(ZELPlgContourCreateCircle),          "createCircle(center as ZELPlgPoint,radius as double) as ZELPlgContour"),
    method(bound(ZELPlgContourCreateEllipseInRect),   "createEllipse(bounds as ZELPlgRect) as ZELPlgContour"),
    method(bound(ZELPlgContourCreateEllipse),         "createEllipse(center as ZELPlgPoint,a as double,b as double) as ZELPlgContour"),
    method(bound(ZELPlgContourCreateQuadraticCurve),  "createBezierQuadraticCurve(p0 as ZELPlgPoint,p1 as ZELPlgPoint,p2 as ZELPlgPoint) as ZELPlgContour"),
    method(bound(ZELPlgContourCreateQuadraticSpline), "createBezierQuadraticSpline(source as ZELPlgContour) as ZELPlgContour"),
    method(bound(ZELPlgContourCreateCubicCurve),      "createBezierCubicCurve(p0 as ZELPlgPoint,p1 as ZELPlgPoint,p2 as ZELPlgPoint,p3 as ZELPlgPoint) as ZELPlgContour"),
    method(bound(ZELPlgContourCreateQuadraticSpline), "createBezierCubicSpline(source as ZELPlgContour) as ZELPlgContour"),
};
// clang-format on

// ================================================================================================
// ZELPlgSpline, ZELPlgSplinePeriodic
// ================================================================================================

double ZELPlgSplineLengthGet(Self self, RBInteger) {
    return withNative<Spline>(self, [](Spline& spline) { return spline.length(); });
}

// The elements that hold a point, in order; an array of fewer than 2 elements is ignored.
void ZELPlgSplineFeedPoints(Self self, REALarray data) {
    withNative<Spline>(self, [data](Spline& spline) {
        const RBInteger upperBound = data != nullptr ? REALGetArrayUBound(data) : -1;
        if (upperBound < 1) return;
        ZELArray<Point2D> points;
        for (RBInteger i = 0; i <= upperBound; ++i) {
            REALobject element = nullptr;
            REALGetArrayValueObject(data, i, &element);
            if (const ZELRSPoint* point = nativeOf<ZELRSPoint>(element)) points.append(*point);
            REALUnlockObject(element);
        }
        spline.feed(points);
    });
}

void ZELPlgSplineFeedContour(Self self, REALobject data) {
    withBoth<Spline, ZELRSContour>(self, data,
                                   [](Spline& spline, ZELRSContour& contour) { spline.feed(contour); });
}

REALobject ZELPlgSplineInterpolate(Self self, float value) {
    return withNative<Spline>(self,
                              [value](Spline& spline) { return newPoint(spline.interpolatedValue(value)); });
}

void ZELPlgSplinePeriodicConstructor(Self self) {
    attachNative(self, new SplinePeriodic());
}

// clang-format off
REALproperty kSplineProperties[] = {
    property("length", "double", bound(ZELPlgSplineLengthGet), nullptr, 0),
};
// clang-format on

// clang-format off
REALmethodDefinition kSplineMethods[] = {
    method(bound(ZELPlgSplineFeedPoints),  "feed(data() as ZELPlgPoint)"),
    method(bound(ZELPlgSplineFeedContour), "feed(data as ZELPlgContour)"),
    method(bound(ZELPlgSplineInterpolate), "interpolate(value as single) as ZELPlgPoint"),
};
// clang-format on

// clang-format off
REALmethodDefinition kSplinePeriodicMethods[] = {
    method(bound(ZELPlgSplinePeriodicConstructor), "Constructor()"),
    method(bound(copyConstructor<SplinePeriodic>), "Constructor(other as ZELPlgSplinePeriodic)"),
};
// clang-format on

}  // namespace

REALinterfaceDefinition ZELPlgShapeable = interfaceRecord("ZELPlgShapeable", kShapeableMethods);

// The geometry classes: ZELPlgObject's subclasses without data of their own.
constexpr const char* kRoot = "ZELPlgObject";

REALclassDefinition ZELPlgSize =
    ZELRSClassRecord("ZELPlgSize", kRoot).properties(kSizeProperties).methods(kSizeMethods).sharedMethods(kSizeSharedMethods);
REALclassDefinition ZELPlgSize3D = ZELRSClassRecord("ZELPlgSize3D", kRoot).properties(kSize3DProperties).methods(kSize3DMethods);
REALclassDefinition ZELPlgPoint = ZELRSClassRecord("ZELPlgPoint", kRoot).properties(kPointProperties).methods(kPointMethods);
REALclassDefinition ZELPlgPoint3D =
    ZELRSClassRecord("ZELPlgPoint3D", kRoot).properties(kPoint3DProperties).methods(kPoint3DMethods);
REALclassDefinition ZELPlgLine =
    ZELRSClassRecord("ZELPlgLine", kRoot).properties(kLineProperties).methods(kLineMethods).interfaces("ZELPlgShapeable");
REALclassDefinition ZELPlgPlane = ZELRSClassRecord("ZELPlgPlane", kRoot).properties(kPlaneProperties).methods(kPlaneMethods);
REALclassDefinition ZELPlgRect = ZELRSClassRecord("ZELPlgRect", kRoot)
                                     .properties(kRectProperties)
                                     .methods(kRectMethods)
                                     .sharedMethods(kRectSharedMethods)
                                     .interfaces("ZELPlgShapeable");
REALclassDefinition ZELPlgContour = ZELRSClassRecord("ZELPlgContour", kRoot)
                                        .properties(kContourProperties)
                                        .methods(kContourMethods)
                                        .sharedMethods(kContourSharedMethods)
                                        .interfaces("ZELPlgShapeable");
REALclassDefinition ZELPlgSpline = ZELRSClassRecord("ZELPlgSpline", kRoot).properties(kSplineProperties).methods(kSplineMethods);
REALclassDefinition ZELPlgSplinePeriodic = ZELRSClassRecord("ZELPlgSplinePeriodic", "ZELPlgSpline").methods(kSplinePeriodicMethods);

}  // namespace ZELRSTUDIO
}  // namespace ZEL
