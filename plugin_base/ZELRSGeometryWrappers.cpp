#include "ZELRSGeometryWrappers.h"

#include <memory>

namespace ZEL {
namespace ZELRSTUDIO {

ZELRSRect::ZELRSRect(const ZELRSSize2D& size) {
    if (size.isValid()) this->size(size);
}

ZELRSContour::ZELRSContour(const ZELContour<float>& contour) {
    for (const auto& point : contour) append(point);
    closed(contour.closed());
}

ZELRSContour* ZELRSContour::adapted(const ZELContour<float>* native) {
    const std::unique_ptr<const ZELContour<float>> owned(native);
    auto* contour = new ZELRSContour(*owned);
    contour->setError(owned->error());
    return contour;
}

ZELRSContour* ZELRSContour::createCircle(const ZELRSPoint& center, float radius) {
    return adapted(
        ZELContour::createCircle(ZELGeometry2D::ZEL2DPoint<float>(center.x(), center.y()), radius));
}

ZELRSContour* ZELRSContour::createEllipse(const ZELRSPoint& center, float a, float b) {
    return adapted(ZELContour::createEllipse(ZELGeometry2D::ZEL2DPoint<float>(center.x(), center.y()), a, b));
}

ZELRSContour* ZELRSContour::createEllipse(const ZELRSRect& bounds) {
    return adapted(ZELContour::createEllipse(ZELGeometry2D::ZELRect<float>(
        bounds.origin().x(), bounds.origin().y(), bounds.size().width(), bounds.size().height())));
}

}  // namespace ZELRSTUDIO
}  // namespace ZEL
