// The geometry beside its peers, in items per second: contour area, centre and hit test on a
// 100,000-vertex polygon beside Boost.Geometry; the circle, ellipse and Bezier rasterisations into
// contours beside the same rasterisations into a std::vector of float pairs; the closed spline
// (feed 100,000 points, 1,000,000 evaluations) beside GSL's periodic cubic spline; indexed walks
// over a 100,000-point contour beside a plain loop.
#include <benchmark/benchmark.h>
#include <gsl/gsl_spline.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ZELBezierCurves.h"
#include "ZELCore2DGeometry.h"
#include "ZELSpline2D.h"
#include "internal/ZELRasterisers.h"

namespace {

using namespace ZEL::ZELGeometry2D;
namespace bg = boost::geometry;

using Contour = ZELContour<float>;
using Point = ZEL2DPoint<float>;
using Pairs = std::vector<std::pair<float, float>>;
using BoostPoint = bg::model::d2::point_xy<float>;
using BoostPolygon = bg::model::polygon<BoostPoint, false /* counter-clockwise */>;

constexpr int kPolygonVertices = 100000;
constexpr int kSplineEvaluations = 1000000;

// A star-shaped polygon: increasing angles, random radii; the same points for every peer.
const Pairs& polygonPoints() {
    static const Pairs points = [] {
        std::mt19937 rng(2024);
        std::uniform_real_distribution<float> radius(500, 1000);
        Pairs out;
        for (int i = 0; i < kPolygonVertices; ++i) {
            const double angle = 6.283185307179586 * i / kPolygonVertices;
            const float r = radius(rng);
            out.emplace_back(r * static_cast<float>(std::cos(angle)),
                             r * static_cast<float>(std::sin(angle)));
        }
        return out;
    }();
    return points;
}

Contour polygonContour() {
    Contour contour;
    for (const auto& [x, y] : polygonPoints()) contour.appendPoint(x, y);
    contour.closed(true);
    return contour;
}

BoostPolygon polygonBoost() {
    BoostPolygon polygon;
    for (const auto& [x, y] : polygonPoints()) bg::append(polygon.outer(), BoostPoint(x, y));
    bg::correct(polygon);
    return polygon;
}

// Probes inside and outside the polygon, used in turn.
const Pairs kProbes = {{10, 20}, {-300, 250}, {1200, 0}, {480, -10}, {-990, -990}, {0, 499}};

void perVertex(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kPolygonVertices);
}

// ---- rasterisations ------------------------------------------------------------------------------

struct PairPlotter {
    Pairs& points;
    void operator()(float x, float y) { points.emplace_back(x, y); }
};

// Runs a construction per iteration and counts its points.
template <typename Construct>
void perPoint(benchmark::State& state, Construct construct) {
    std::int64_t points = 0;
    for (auto _ : state) points += construct();
    state.SetItemsProcessed(points);
}

constexpr float kRadius = 1000, kSemiAxisA = 1000, kSemiAxisB = 400;

// ---- splines -------------------------------------------------------------------------------------

struct SplineSamples {
    std::vector<double> t, x, y;
};

// The knots and samples of the closed spline through the polygon, as the feed lays them out.
const SplineSamples& splineSamples() {
    static const SplineSamples samples = [] {
        const Pairs& points = polygonPoints();
        double length = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto& [x0, y0] = points[i];
            const auto& [x1, y1] = points[(i + 1) % points.size()];
            length += std::hypot(x1 - x0, y1 - y0);
        }
        SplineSamples out;
        const std::size_t n = points.size();
        for (std::size_t i = 0; i <= n; ++i) {
            out.t.push_back(static_cast<float>(static_cast<double>(i) * length / static_cast<double>(n)));
            out.x.push_back(points[i % n].first);
            out.y.push_back(points[i % n].second);
        }
        return out;
    }();
    return samples;
}

void registerAll() {
    auto add = [](const std::string& name, auto&& function) {
        benchmark::RegisterBenchmark(("geometry/" + name).c_str(), function)->Unit(benchmark::kMicrosecond);
    };

    add("contour area/zel", [](benchmark::State& state) {
        const Contour contour = polygonContour();
        for (auto _ : state) benchmark::DoNotOptimize(contour.area());
        perVertex(state);
    });
    // The first computation after a change packs the coordinates again: the change (a move by
    // nothing, which walks every point) and the area together.
    add("contour area/zel-after-change", [](benchmark::State& state) {
        Contour contour = polygonContour();
        for (auto _ : state) {
            contour.move(0, 0);
            benchmark::DoNotOptimize(contour.area());
        }
        perVertex(state);
    });
    add("contour area/boost", [](benchmark::State& state) {
        const BoostPolygon polygon = polygonBoost();
        for (auto _ : state) benchmark::DoNotOptimize(bg::area(polygon));
        perVertex(state);
    });
    add("contour centre/zel", [](benchmark::State& state) {
        const Contour contour = polygonContour();
        for (auto _ : state) {
            const Point center = contour.center();
            benchmark::DoNotOptimize(center.x());
        }
        perVertex(state);
    });
    add("contour centre/boost", [](benchmark::State& state) {
        const BoostPolygon polygon = polygonBoost();
        for (auto _ : state) {
            BoostPoint center;
            bg::centroid(polygon, center);
            benchmark::DoNotOptimize(center);
        }
        perVertex(state);
    });
    add("contour hit test/zel", [](benchmark::State& state) {
        const Contour contour = polygonContour();
        std::size_t probe = 0;
        for (auto _ : state) {
            const auto& [x, y] = kProbes[probe++ % kProbes.size()];
            benchmark::DoNotOptimize(contour.isPointInShape(Point(x, y)));
        }
        perVertex(state);
    });
    add("contour hit test/zel-angle-sum", [](benchmark::State& state) {
        const Contour contour = polygonContour();
        std::size_t probe = 0;
        for (auto _ : state) {
            const auto& [x, y] = kProbes[probe++ % kProbes.size()];
            benchmark::DoNotOptimize(ZEL::ZELMath::isInsideByAngleSum(contour.begin(), contour.end(), x, y));
        }
        perVertex(state);
    });
    add("contour hit test/boost", [](benchmark::State& state) {
        const BoostPolygon polygon = polygonBoost();
        std::size_t probe = 0;
        for (auto _ : state) {
            const auto& [x, y] = kProbes[probe++ % kProbes.size()];
            benchmark::DoNotOptimize(bg::within(BoostPoint(x, y), polygon));
        }
        perVertex(state);
    });

    add("circle/zel", [](benchmark::State& state) {
        perPoint(state, [] {
            std::unique_ptr<Contour> circle(Contour::createCircle(Point(3, 4), kRadius));
            return circle->count();
        });
    });
    add("circle/vector", [](benchmark::State& state) {
        perPoint(state, [] {
            Pairs points;
            PairPlotter plot{points};
            raster::circle(plot, 3, 4, kRadius);
            raster::orderAlongBoundary(points, 3, 4);
            return static_cast<std::int64_t>(points.size());
        });
    });
    add("ellipse/zel", [](benchmark::State& state) {
        perPoint(state, [] {
            std::unique_ptr<Contour> ellipse(Contour::createEllipse(Point(3, 4), kSemiAxisA, kSemiAxisB));
            return ellipse->count();
        });
    });
    add("ellipse/vector", [](benchmark::State& state) {
        perPoint(state, [] {
            Pairs points;
            PairPlotter plot{points};
            raster::ellipse(plot, 3, 4, kSemiAxisA, kSemiAxisB);
            raster::orderAlongBoundary(points, 3, 4);
            return static_cast<std::int64_t>(points.size());
        });
    });
    add("quadratic Bezier/zel", [](benchmark::State& state) {
        perPoint(state, [] {
            Contour curve;
            _bezierQuadraticCurve(curve, -900, -700, 1200, 950, 800, -850);
            return curve.count();
        });
    });
    add("quadratic Bezier/vector", [](benchmark::State& state) {
        perPoint(state, [] {
            Pairs points;
            PairPlotter plot{points};
            raster::quadraticCurve(plot, -900, -700, 1200, 950, 800, -850);
            return static_cast<std::int64_t>(points.size());
        });
    });
    add("cubic Bezier/zel", [](benchmark::State& state) {
        perPoint(state, [] {
            Contour curve;
            bezierCubicCurve(curve, Point(-900, -700), Point(1500, 900), Point(-1200, 950), Point(800, -850));
            return curve.count();
        });
    });
    add("cubic Bezier/vector", [](benchmark::State& state) {
        perPoint(state, [] {
            Pairs points;
            PairPlotter plot{points};
            raster::cubicCurve(plot, -900, -700, 1500, 900, -1200, 950, 800, -850);
            return static_cast<std::int64_t>(points.size());
        });
    });

    // One feed and a million evaluations along the closed curve per iteration.
    const auto feedAndEvaluate = [](Contour& contour) {
        ZELSpline2DPeriodic<float> spline;
        spline.feed(contour);
        const double step = spline.length() / kSplineEvaluations;
        float sum = 0;
        for (int i = 0; i < kSplineEvaluations; ++i) {
            const Point& p = spline.interpolatedValue(static_cast<float>(i * step));
            sum += p.x() + p.y();
        }
        benchmark::DoNotOptimize(sum);
    };
    add("spline feed and evaluate/zel", [feedAndEvaluate](benchmark::State& state) {
        Contour contour = polygonContour();
        for (auto _ : state) feedAndEvaluate(contour);
        state.SetItemsProcessed(state.iterations() * kSplineEvaluations);
    });
    // The feed reads the contour's packed coordinates, packed again after every change: here a
    // move by nothing before each feed, so that the packing walk over the points is counted too.
    add("spline feed and evaluate/zel-after-change", [feedAndEvaluate](benchmark::State& state) {
        Contour contour = polygonContour();
        for (auto _ : state) {
            contour.move(0, 0);
            feedAndEvaluate(contour);
        }
        state.SetItemsProcessed(state.iterations() * kSplineEvaluations);
    });
    add("spline feed and evaluate/gsl", [](benchmark::State& state) {
        const SplineSamples& samples = splineSamples();
        const std::size_t n = samples.t.size();
        for (auto _ : state) {
            std::unique_ptr<gsl_spline, void (*)(gsl_spline*)> x(
                gsl_spline_alloc(gsl_interp_cspline_periodic, n), gsl_spline_free);
            std::unique_ptr<gsl_spline, void (*)(gsl_spline*)> y(
                gsl_spline_alloc(gsl_interp_cspline_periodic, n), gsl_spline_free);
            std::unique_ptr<gsl_interp_accel, void (*)(gsl_interp_accel*)> ax(gsl_interp_accel_alloc(),
                                                                              gsl_interp_accel_free);
            std::unique_ptr<gsl_interp_accel, void (*)(gsl_interp_accel*)> ay(gsl_interp_accel_alloc(),
                                                                              gsl_interp_accel_free);
            gsl_spline_init(x.get(), samples.t.data(), samples.x.data(), n);
            gsl_spline_init(y.get(), samples.t.data(), samples.y.data(), n);
            const double step = samples.t.back() / kSplineEvaluations;
            float sum = 0;
            for (int i = 0; i < kSplineEvaluations; ++i) {
                const double t = static_cast<float>(i * step);
                sum += static_cast<float>(gsl_spline_eval(x.get(), t, ax.get())) +
                       static_cast<float>(gsl_spline_eval(y.get(), t, ay.get()));
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kSplineEvaluations);
    });

    // Every point by index, first to last.
    add("contour indexed walk/zel", [](benchmark::State& state) {
        const Contour contour = polygonContour();
        for (auto _ : state) {
            float sum = 0;
            for (std::int64_t i = 0; i < contour.count(); ++i) sum += contour.item(i).x();
            benchmark::DoNotOptimize(sum);
        }
        perVertex(state);
    });
    add("contour indexed walk/vector", [](benchmark::State& state) {
        const Pairs& points = polygonPoints();
        for (auto _ : state) {
            float sum = 0;
            for (std::size_t i = 0; i < points.size(); ++i) sum += points[i].first;
            benchmark::DoNotOptimize(sum);
        }
        perVertex(state);
    });
}

const bool kRegistered = (registerAll(), true);

}  // namespace
