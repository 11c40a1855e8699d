#include "ZELBezierCurves.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ZELMath.h"
#include "internal/ZELRasterisers.h"

namespace ZEL {
namespace ZELGeometry2D {

namespace {

bool steppable(std::initializer_list<float> coordinates) {
    return std::all_of(coordinates.begin(), coordinates.end(),
                       [](float value) { return ZELMath::isUnitSteppable(value); });
}

}  // namespace

void _bezierQuadraticCurve(ZELContour<float>& contour, float x0, float y0, float x1, float y1, float x2,
                           float y2) {
    if (!steppable({x0, y0, x1, y1, x2, y2})) return;
    contour.appendRasterised([=](auto& plot) { raster::quadraticCurve(plot, x0, y0, x1, y1, x2, y2); });
}

void bezierCubicCurve(ZELContour<float>& contour, const ZEL2DPoint<float>& p0, const ZEL2DPoint<float>& p1,
                      const ZEL2DPoint<float>& p2, const ZEL2DPoint<float>& p3) {
    if (!steppable({p0.x(), p0.y(), p1.x(), p1.y(), p2.x(), p2.y(), p3.x(), p3.y()})) return;
    const float x0 = p0.x(), y0 = p0.y(), x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y(), x3 = p3.x(),
                y3 = p3.y();
    contour.appendRasterised(
        [=](auto& plot) { raster::cubicCurve(plot, x0, y0, x1, y1, x2, y2, x3, y3); });
}

ZELContour<float>* bezierQuadraticSpline(const ZELContour<float>& source) {
    auto result = std::make_unique<ZELContour<float>>();
    if (source.count() < 3) return result.release();
    std::vector<float> x, y;
    x.reserve(static_cast<std::size_t>(source.count()));
    y.reserve(static_cast<std::size_t>(source.count()));
    for (const ZEL2DPoint<float>& point : source) {
        if (!ZELMath::isUnitSteppable(point.x()) || !ZELMath::isUnitSteppable(point.y()))
            return result.release();
        x.push_back(point.x());
        y.push_back(point.y());
    }
    result->appendRasterised([&x, &y](auto& plot) { raster::quadraticSpline(plot, x, y); });
    return result.release();
}

}  // namespace ZELGeometry2D
}  // namespace ZEL
