// Rasterised Bezier curves appended to contours (the rasterisations are in internal/ZELRasterisers.h):
// one point per plotted pixel, piece by piece. Curves with a coordinate that cannot be stepped in
// whole units (not finite, or beyond float's whole numbers) would never end: they append nothing,
// like pieces that fail their restraints. A curve stays within a unit of the box of its control
// points, and one whose points would number more than kMaxConstructionPoints (2^24) appends nothing
// and sets paramErr on the contour.
#pragma once

#include "ZELCore2DGeometry.h"

namespace ZEL {
namespace ZELGeometry2D {

// Appends the quadratic Bezier curve from (x0, y0) over the control point (x1, y1) to (x2, y2).
void _bezierQuadraticCurve(ZELContour<float>& contour, float x0, float y0, float x1, float y1, float x2,
                           float y2);

// Appends the cubic Bezier curve from p0 over the control points p1 and p2 to p3.
void bezierCubicCurve(ZELContour<float>& contour, const ZEL2DPoint<float>& p0, const ZEL2DPoint<float>& p1,
                      const ZEL2DPoint<float>& p2, const ZEL2DPoint<float>& p3);

// A new open contour (owned by the caller) holding the quadratic B-spline through the source's
// points; empty for fewer than 3 points.
ZELContour<float>* bezierQuadraticSpline(const ZELContour<float>& source);

}  // namespace ZELGeometry2D
}  // namespace ZEL
