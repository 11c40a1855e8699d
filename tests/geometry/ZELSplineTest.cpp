// Splines: the tridiagonal solvers, the periodic 1-D spline against GSL's periodic cubic spline,
// and the closed 2-D spline through the points of a contour.
#include <gsl/gsl_errno.h>
#include <gsl/gsl_spline.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "ZELSpline2D.h"

using namespace ZEL;
using namespace ZEL::ZELMath;
using namespace ZEL::ZELGeometry2D;

namespace {

using Sample = ZEL2DPoint<float>;
using Samples = ZELArray<Sample>;
using Spline1D = ZELSpline1DPeriodic<float>;
using Spline2D = ZELSpline2DPeriodic<float>;
using Contour = ZELContour<float>;

Samples samplesOf(const std::vector<float>& x, const std::vector<float>& y) {
    Samples samples;
    for (std::size_t i = 0; i < x.size(); ++i) samples.append(Sample(x[i], y[i]));
    return samples;
}

Contour square(float side) {
    Contour contour;
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {side, 0.0f}, {side, side}, {0.0f, side}})
        contour.appendPoint(x, y);
    return contour;
}

// The solvers are protected hooks: a spline that lets the tests reach them.
class OpenSpline : public Spline1D {
  public:
    bool thomas(float* a, float* b, float* c, float* r, float* u, std::uint64_t n) {
        return ZELSpline1D<float>::_tridiagonalSolver(a, b, c, r, u, n);
    }
    bool cyclic(float* a, float* b, float* c, float* r, float* u, std::uint64_t n) {
        return _tridiagonalSolver(a, b, c, r, u, n);
    }
};

}  // namespace

TEST(ZELSpline_Solvers, ThomasAndCyclicSystems) {
    // 2u0 + u1 = 4; u0 + 3u1 + u2 = 10; u1 + 2u2 = 8 has the solution (1, 2, 3).
    {
        float a[] = {0, 1, 1}, b[] = {2, 3, 2}, c[] = {1, 1, 0}, r[] = {4, 10, 8}, u[3];
        OpenSpline spline;
        ASSERT_TRUE(spline.thomas(a, b, c, r, u, 3));
        EXPECT_FLOAT_EQ(u[0], 1);
        EXPECT_FLOAT_EQ(u[1], 2);
        EXPECT_FLOAT_EQ(u[2], 3);
    }
    // The cyclic system with corners: 4u0 + u1 + u3 = 10, u0 + 4u1 + u2 = 12, u1 + 4u2 + u3 = 18,
    // u0 + u2 + 4u3 = 20 has the solution (1, 2, 3, 4).
    {
        float a[] = {1, 1, 1, 1}, b[] = {4, 4, 4, 4}, c[] = {1, 1, 1, 1}, r[] = {10, 12, 18, 20}, u[4];
        OpenSpline spline;
        ASSERT_TRUE(spline.cyclic(a, b, c, r, u, 4));
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(u[i], i + 1, 1e-5);
    }
    // Fewer than three equations.
    float a[] = {1, 1}, b[] = {4, 4}, c[] = {1, 1}, r[] = {1, 1}, u[2] = {7, 7};
    OpenSpline thomas, cyclic;
    EXPECT_FALSE(thomas.thomas(a, b, c, r, u, 2));
    EXPECT_EQ(thomas.error(), paramErr);
    EXPECT_FALSE(cyclic.cyclic(a, b, c, r, u, 2));
    EXPECT_EQ(cyclic.error(), paramErr);
    EXPECT_EQ(u[0], 7);
}

TEST(ZELSpline_Periodic1D, AgreesWithGSL) {
    gsl_set_error_handler_off();
    std::mt19937 rng(31337);
    std::uniform_real_distribution<double> step(0.1, 3.0), value(-20, 20), unit(0, 1);
    for (const int n : {4, 5, 9, 33, 200, 1000}) {
        std::vector<double> x{value(rng)}, y{value(rng)};
        for (int i = 1; i < n; ++i) {
            x.push_back(x.back() + step(rng));
            y.push_back(value(rng));
        }
        y.back() = y.front();  // periodic samples
        const std::vector<float> xf(x.begin(), x.end()), yf(y.begin(), y.end());
        std::vector<double> xd(xf.begin(), xf.end()), yd(yf.begin(), yf.end());
        std::unique_ptr<gsl_spline, void (*)(gsl_spline*)> gsl(
            gsl_spline_alloc(gsl_interp_cspline_periodic, n), gsl_spline_free);
        ASSERT_EQ(gsl_spline_init(gsl.get(), xd.data(), yd.data(), n), GSL_SUCCESS);
        Spline1D spline;
        ASSERT_TRUE(spline.feed(samplesOf(xf, yf)));
        EXPECT_FLOAT_EQ(spline.period(), xf.back() - xf.front());
        SCOPED_TRACE(n);
        double worst = 0;
        for (int i = 0; i < 500; ++i) {
            const float t = static_cast<float>(xd.front() + unit(rng) * (xd.back() - xd.front()));
            const double expected = gsl_spline_eval(gsl.get(), t, nullptr);
            worst = std::max(worst, std::fabs(spline.interpolatedValue(t) - expected));
        }
        EXPECT_LE(worst, 1e-4);  // values within ±20: agreement to single precision
        for (std::size_t i = 0; i < xf.size(); ++i)
            EXPECT_NEAR(spline.interpolatedValue(xf[i]), yf[i], 1e-5) << i;
    }
}

TEST(ZELSpline_Periodic1D, ReducesEveryParameterIntoOnePeriod) {
    Spline1D spline;
    ASSERT_TRUE(spline.feed(samplesOf({2, 3, 5, 6}, {1, -1, 4, 1})));
    EXPECT_EQ(spline.period(), 4.0f);
    for (const float t : {2.0f, 2.5f, 3.75f, 5.9f}) {
        const double value = spline.interpolatedValue(t);
        for (const float k : {-3.0f, -1.0f, 1.0f, 10.0f})
            EXPECT_NEAR(spline.interpolatedValue(t + k * 4), value, 1e-4) << t << " + " << k << " periods";
    }
}

TEST(ZELSpline_Periodic1D, FailuresAndTheirStatuses) {
    Spline1D spline;
    EXPECT_EQ(spline.period(), -1.0f);
    EXPECT_EQ(spline.interpolatedValue(1), 0.0);  // never fed
    EXPECT_FALSE(spline.feed(samplesOf({0, 1}, {0, 1})));
    EXPECT_EQ(spline.error(), invalidSourceErr);
    EXPECT_FALSE(spline.isValid());

    // Three samples leave a system of two equations: paramErr, zero second derivatives, straight
    // lines between the samples.
    ASSERT_TRUE(spline.feed(samplesOf({0, 1, 3}, {0, 2, 0})));
    EXPECT_EQ(spline.error(), paramErr);
    EXPECT_NEAR(spline.interpolatedValue(0.5f), 1.0, 1e-6);
    EXPECT_NEAR(spline.interpolatedValue(2.0f), 1.0, 1e-6);

    // Samples at one parameter: the evaluated interval has no width.
    ASSERT_TRUE(spline.feed(samplesOf({2, 2, 2, 2}, {0, 1, 5, 0})));
    EXPECT_EQ(spline.interpolatedValue(2.0f), 0.0);
    EXPECT_EQ(spline.error(), unsuitableObjectStatusErr);
}

TEST(ZELSpline_Periodic1D, CompareCopyCloneAndForms) {
    Spline1D a, b;
    ASSERT_TRUE(a.feed(samplesOf({0, 1, 2, 3}, {0, 1, 0, 0})));
    EXPECT_FALSE(a.equal(b));
    b.copy(a);
    EXPECT_TRUE(b.equal(a));
    EXPECT_EQ(b.period(), 3.0f);  // the period follows the samples
    EXPECT_EQ(b.interpolatedValue(0.5f), a.interpolatedValue(0.5f));
    std::unique_ptr<ZELObject> clone(a.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->className(), "ZELSpline1DPeriodic");
    EXPECT_TRUE(clone->equal(a));
    EXPECT_EQ(Spline1D().clone(), nullptr);  // never fed: not valid
    for (const char* name : {"ZELSpline1DPeriodic", "ZELSpline1D", "ZELInterpolator"})
        EXPECT_TRUE(a.isA(name));

    std::ostringstream text;
    a.readableDescription(text);
    EXPECT_NE(text.str().find(">\nSource Values={\n<Object\tclass=ZEL2DPoint"), std::string::npos);
    EXPECT_NE(text.str().find("};\nComputed Values={\n<Object\tclass=ZELArray"), std::string::npos);
    std::ostringstream stream;
    a.write(stream);  // the two arrays' forms: samples of 8 bytes, second derivatives of 4
    EXPECT_EQ(stream.str().size(), 2 * (4 + 2 + 8) + 4 * 8 + 4 * 4);
    EXPECT_EQ(stream.str().substr(0, 4), ".QCN");
}

// Samples given as plain arrays make the same spline as the same samples as points; the source and
// second derivatives as containers follow every feed.
TEST(ZELSpline_Periodic1D, PlainSamplesAndTheContainerForms) {
    const std::vector<float> x{0, 1, 2.5f, 4, 6}, y{1, -2, 0.5f, 3, 1};
    Spline1D points, plain;
    ASSERT_TRUE(points.feed(samplesOf(x, y)));
    ASSERT_TRUE(plain.feedSamples(x, y));
    EXPECT_TRUE(plain.equal(points));
    EXPECT_TRUE(plain.source().equal(points.source()));
    EXPECT_TRUE(plain.computed().equal(points.computed()));
    EXPECT_EQ(plain.source().capacity(), 5);

    ASSERT_TRUE(plain.feedSamples({0, 2, 3, 7}, {5, 6, 7, 5}));
    ASSERT_EQ(plain.source().count(), 4);
    EXPECT_EQ(plain.source().item(3).x(), 7.0f);
    EXPECT_EQ(plain.computed().count(), 4);
    EXPECT_FALSE(plain.equal(points));

    EXPECT_FALSE(plain.feedSamples({0, 1, 2, 3}, {0, 1, 2}));
    EXPECT_EQ(plain.error(), paramErr);
    EXPECT_FALSE(plain.isValid());
    EXPECT_EQ(plain.source().count(), 0);
    EXPECT_EQ(plain.computed().count(), 0);
}

// A contour is read through its packed coordinates, or along its nodes once a point was handed out
// for writing; an array of points by index: the same points make the same curve every way.
TEST(ZELSpline_Closed2D, EveryContainerOfPointsFeedsTheSameCurve) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> coordinate(-50, 50);
    Contour packed;
    ZELArray<Sample> array;
    for (int i = 0; i < 40; ++i) {
        const Sample point(coordinate(rng), coordinate(rng));
        packed.append(point);
        array.append(point);
    }
    Contour walked(packed);
    walked.item(0).x(walked.item(0).x());  // a point handed out for writing: no packing from now on
    ASSERT_EQ(walked.packedPoints(), nullptr);
    ASSERT_NE(packed.packedPoints(), nullptr);
    Spline2D fromPacked, fromWalked, fromArray;
    fromPacked.feed(packed);
    fromWalked.feed(walked);
    fromArray.feed(array);
    EXPECT_GT(fromPacked.length(), 0.0);
    for (const Spline2D* other : {&fromWalked, &fromArray}) {
        EXPECT_EQ(other->length(), fromPacked.length());
        EXPECT_TRUE(other->equal(fromPacked));
    }
}

TEST(ZELSpline_Closed2D, SquareRunsThroughEveryCorner) {
    Spline2D spline;
    spline.feed(square(10));
    EXPECT_EQ(spline.error(), noErr);
    EXPECT_EQ(spline.length(), 40.0);
    // count + 1 samples: the corners at 0, 10, 20, 30 and the first corner again at 40.
    const auto* x = spline.xInterpolator();
    ASSERT_EQ(x->source().count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(x->source().item(i).x(), 10.0f * i);
    EXPECT_EQ(x->computed().count(), 5);
    EXPECT_EQ(static_cast<const Spline1D*>(x)->period(), 40.0f);
    struct Case {
        float t, x, y;
    };
    const Case cases[] = {{0, 0, 0},  {10, 10, 0}, {20, 10, 10}, {30, 0, 10},
                          {40, 0, 0}, {80, 0, 0},  {-10, 0, 10}};
    for (const Case& c : cases) {
        const Sample& p = spline.interpolatedValue(c.t);
        EXPECT_NEAR(p.x(), c.x, 1e-5) << c.t;
        EXPECT_NEAR(p.y(), c.y, 1e-5) << c.t;
    }
    // A negative parameter is brought into the period: −5 is the point at 35.
    const Sample at35 = spline.interpolatedValue(35);
    const Sample& atMinus5 = spline.interpolatedValue(-5);
    EXPECT_NEAR(atMinus5.x(), at35.x(), 1e-5);
    EXPECT_NEAR(atMinus5.y(), at35.y(), 1e-5);
    EXPECT_LT(at35.x(), 0.0f);  // the closed curve bulges beyond the square's sides between corners
}

TEST(ZELSpline_Closed2D, SmallSquareHasAFractionalPeriod) {
    Spline2D spline;
    spline.feed(square(0.2f));
    EXPECT_NEAR(spline.length(), 0.8, 1e-6);
    const Sample p = spline.interpolatedValue(0.3f);
    const Sample& later = spline.interpolatedValue(0.3f + 0.8f * 3);
    EXPECT_NEAR(later.x(), p.x(), 1e-5);
    EXPECT_NEAR(later.y(), p.y(), 1e-5);
    const Sample& corner = spline.interpolatedValue(0.4f);
    EXPECT_NEAR(corner.x(), 0.2, 1e-5);
    EXPECT_NEAR(corner.y(), 0.2, 1e-5);
}

TEST(ZELSpline_Closed2D, RandomContoursPassThroughTheirPoints) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    for (int trial = 0; trial < 20; ++trial) {
        Contour points;
        const int count = 4 + trial * 7;
        for (int i = 0; i < count; ++i) points.appendPoint(coordinate(rng), coordinate(rng));
        Spline2D spline;
        spline.feed(points);
        ASSERT_EQ(spline.error(), noErr);
        const auto& knots = spline.xInterpolator()->source();
        for (int i = 0; i < count; ++i) {
            const Sample& p = spline.interpolatedValue(knots.item(i).x());
            EXPECT_NEAR(p.x(), points.item(i).x(), 2e-3) << trial << ":" << i;
            EXPECT_NEAR(p.y(), points.item(i).y(), 2e-3) << trial << ":" << i;
        }
    }
}

TEST(ZELSpline_Closed2D, FailuresFreshAndCopies) {
    Spline2D fresh;
    const Sample& nothing = fresh.interpolatedValue(3);
    EXPECT_EQ(nothing.x(), 0.0f);
    EXPECT_EQ(nothing.y(), 0.0f);
    EXPECT_TRUE(fresh.isValid());

    Spline2D spline;
    spline.feed(square(10));
    Contour three;
    for (int i = 0; i < 3; ++i) three.appendPoint(i, i * i);
    spline.feed(three);
    EXPECT_EQ(spline.error(), invalidSourceErr);
    EXPECT_EQ(spline.length(), 0.0);
    EXPECT_EQ(spline.interpolatedValue(1).x(), 0.0f);

    // A copy of a fed spline is the same curve; a copy of one never fed has no interpolators.
    spline.feed(square(10));
    std::unique_ptr<ZELObject> clone(spline.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->className(), "ZELSpline2DPeriodic");
    EXPECT_TRUE(clone->equal(spline));
    EXPECT_NEAR(static_cast<Spline2D&>(*clone).interpolatedValue(5).x(), spline.interpolatedValue(5).x(), 0);
    Spline2D copy(fresh);
    EXPECT_FALSE(copy.isValid());
    copy.feed(square(10));
    EXPECT_EQ(copy.length(), 0.0);
    EXPECT_FALSE(fresh.equal(spline));
    fresh.copy(spline);
    EXPECT_TRUE(fresh.equal(spline));
    EXPECT_EQ(fresh.length(), 40.0);

    std::ostringstream text;
    spline.readableDescription(text);
    EXPECT_NE(text.str().find(">\nlength=40;x_interpolator={\n<Object\tclass=ZELSpline1DPeriodic"),
              std::string::npos);
    EXPECT_NE(text.str().find("};\ny_interpolator={\n<Object"), std::string::npos);
}
