// The cubic splines of one parameter through samples that are 2-D points, with their tridiagonal
// solvers (the Thomas algorithm and its cyclic form by Sherman and Morrison).
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "ZELArray.h"
#include "ZELCore2DGeometry.h"
#include "ZELMath.h"

namespace ZEL {
namespace ZELMath {

// A cubic spline through samples (x, y), x increasing, evaluated from one second derivative per
// sample. The set-up that finds them is the subclass's. The spline works on plain arrays of the
// sample coordinates; the samples and second derivatives as containers are made from them when
// asked for.
template <typename T>
class ZELSpline1D : public ZELInterpolator<T> {
  public:
    using Sample = ZELGeometry2D::ZEL2DPoint<T>;
    using Samples = ZELArray<Sample>;

    static const char* objectName() { return "ZELSpline1D"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override {
        return isAChain(ZELInterpolator<T>::isA(name), name, "ZELSpline1D");
    }

    void defaultStatus() override;
    // Resets, copies the samples and runs the set-up; fewer than 3 samples give invalidSourceErr.
    virtual bool feed(const Samples& samples);
    // The same for the samples (knots[i], values[i]) given as plain arrays, which the spline takes
    // over; arrays of different sizes give paramErr.
    bool feedSamples(std::vector<T> knots, std::vector<T> values);

    // The samples and the second derivatives; made on first use after a change, and valid until
    // the next change of the spline.
    const Samples& source() const;
    const ZELArray<T>& computed() const;

  protected:
    ZELSpline1D() = default;
    ZELSpline1D(const ZELSpline1D& other);

    virtual bool _setup() = 0;
    // Solves the tridiagonal system (sub-diagonal a, diagonal b, super-diagonal c, right side r)
    // of n equations into u; b and r are overwritten. Fewer than 3 equations give paramErr.
    virtual bool _tridiagonalSolver(T* a, T* b, T* c, T* r, T* u, std::uint64_t n);
    // (The periodic form solves the cyclic system, whose corners are c[n − 1] below and a[0] above.)

    bool _canInterpolate() const override;
    double _interpolatedValue(T t) const override;
    void _readableDescription(std::ostream& stream) const override;
    void _toStream(std::ostream& stream) const override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;

    // The samples' knots (x) and values (y), and one second derivative per sample.
    std::vector<T> m_knots, m_values, m_second;

  private:
    // Resets, takes the samples (the source's capacity kept for its container form), sizes the
    // second derivatives and answers the set-up's result.
    bool takeSamples(std::vector<T>&& knots, std::vector<T>&& values, std::int64_t capacity);
    void samplesChanged();
    void takeOver(const ZELSpline1D& other);

    // The interval [lo, lo + 1] whose cubic evaluates t: the bisection over the knots. With knots
    // that never decrease its answer is the interval holding t, so the search first tries where
    // the last one ended and the one after it.
    std::int64_t intervalOf(T t) const;

    bool m_increasing = false;
    mutable std::int64_t m_lastInterval = 0;
    // The containers' forms of the arrays, and the capacity the samples came with.
    std::int64_t m_sourceCapacity = 0;
    mutable Samples m_source;
    mutable ZELArray<T> m_computed;
    mutable bool m_formsValid = true;
};

// The periodic cubic spline: the last sample closes the curve on the first, and its set-up solves
// the cyclic system. The period is the parameter span of the samples; every parameter is brought
// into one period before evaluation.
template <typename T>
class ZELSpline1DPeriodic : public ZELSpline1D<T> {
    using Sample = typename ZELSpline1D<T>::Sample;

  public:
    ZELSpline1DPeriodic() = default;
    ZELSpline1DPeriodic(const ZELSpline1DPeriodic& other) = default;

    static const char* objectName() { return "ZELSpline1DPeriodic"; }
    const char* className() const override { return objectName(); }

    // xₙ₋₁ − x₀ once a set-up succeeded, else −1.
    T period() const;

  protected:
    ZELObject* _clone() const override { return new ZELSpline1DPeriodic(*this); }
    bool _setup() override;
    bool _tridiagonalSolver(T* a, T* b, T* c, T* r, T* u, std::uint64_t n) override;
    double _interpolatedValue(T t) const override;
};

extern template class ZELSpline1D<float>;
extern template class ZELSpline1DPeriodic<float>;

}  // namespace ZELMath
}  // namespace ZEL
