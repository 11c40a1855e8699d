#include "ZELSpline1D.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace ZEL {
namespace ZELMath {

namespace {

// The Thomas algorithm (no pivoting) for K right sides of one tridiagonal matrix of n ≥ 3 rows:
// the diagonal b is eliminated once, and each right side r[k] and its solution u[k] take the same
// steps as in a solve of its own. b and the right sides are overwritten.
template <typename T, std::size_t K>
void thomas(const T* a, T* b, const T* c, T* const (&r)[K], T* const (&u)[K], std::uint64_t n) {
    for (std::uint64_t i = 1; i < n; ++i) {
        const T m = a[i] / b[i - 1];
        b[i] -= c[i - 1] * m;
        for (T* rk : r) rk[i] -= m * rk[i - 1];
    }
    for (std::size_t k = 0; k < K; ++k) u[k][n - 1] = r[k][n - 1] / b[n - 1];
    for (std::uint64_t i = n - 1; i-- > 0;)
        for (std::size_t k = 0; k < K; ++k) u[k][i] = (r[k][i] - c[i] * u[k][i + 1]) / b[i];
}

}  // namespace

// ---- ZELSpline1D ---------------------------------------------------------------------------------

template <typename T>
ZELSpline1D<T>::ZELSpline1D(const ZELSpline1D& other) : ZELInterpolator<T>(other) {
    takeOver(other);
}

template <typename T>
void ZELSpline1D<T>::takeOver(const ZELSpline1D& other) {
    try {
        m_knots = other.m_knots;
        m_values = other.m_values;
        m_second = other.m_second;
        m_increasing = other.m_increasing;
        m_sourceCapacity = other.m_sourceCapacity;
    } catch (const std::bad_alloc&) {
        defaultStatus();
        this->setError(memAllocErr);
    }
    samplesChanged();
}

template <typename T>
void ZELSpline1D<T>::samplesChanged() {
    m_formsValid = false;
    m_lastInterval = 0;
}

template <typename T>
void ZELSpline1D<T>::defaultStatus() {
    ZELObject::defaultStatus();
    m_knots.clear();
    m_values.clear();
    m_second.clear();
    m_sourceCapacity = 0;
    samplesChanged();
}

template <typename T>
bool ZELSpline1D<T>::takeSamples(std::vector<T>&& knots, std::vector<T>&& values, std::int64_t capacity) {
    defaultStatus();
    const std::size_t n = knots.size();
    if (n < 3) {
        this->setError(invalidSourceErr);
        return false;
    }
    if (values.size() != n) {
        this->setError(paramErr);
        return false;
    }
    try {
        m_second.assign(n, T(0));
    } catch (const std::bad_alloc&) {
        defaultStatus();
        this->setError(memAllocErr);
        return false;
    }
    m_knots = std::move(knots);
    m_values = std::move(values);
    m_sourceCapacity = capacity;
    m_increasing = true;
    for (std::size_t i = 1; i < n; ++i)
        if (!(m_knots[i] >= m_knots[i - 1])) m_increasing = false;
    return _setup();
}

template <typename T>
bool ZELSpline1D<T>::feed(const Samples& samples) {
    std::vector<T> knots, values;
    try {
        knots.reserve(static_cast<std::size_t>(samples.count()));
        values.reserve(static_cast<std::size_t>(samples.count()));
    } catch (const std::bad_alloc&) {
        defaultStatus();
        this->setError(memAllocErr);
        return false;
    }
    for (std::int64_t i = 0; i < samples.count(); ++i) {
        knots.push_back(samples.items()[i].x());
        values.push_back(samples.items()[i].y());
    }
    return takeSamples(std::move(knots), std::move(values), samples.capacity());
}

template <typename T>
bool ZELSpline1D<T>::feedSamples(std::vector<T> knots, std::vector<T> values) {
    const auto capacity = static_cast<std::int64_t>(knots.size());
    return takeSamples(std::move(knots), std::move(values), capacity);
}

template <typename T>
const typename ZELSpline1D<T>::Samples& ZELSpline1D<T>::source() const {
    if (!m_formsValid) {
        m_source.removeAll();
        if (m_sourceCapacity > 0) m_source.resize(m_sourceCapacity);
        for (std::size_t i = 0; i < m_knots.size(); ++i) m_source.append(Sample(m_knots[i], m_values[i]));
        m_computed.removeAll();
        if (!m_second.empty()) m_computed.resize(static_cast<std::int64_t>(m_second.size()));
        for (const T value : m_second) m_computed.append(value);
        m_formsValid = true;
    }
    return m_source;
}

template <typename T>
const ZELArray<T>& ZELSpline1D<T>::computed() const {
    source();  // made together
    return m_computed;
}

template <typename T>
bool ZELSpline1D<T>::_tridiagonalSolver(T* a, T* b, T* c, T* r, T* u, std::uint64_t n) {
    if (n < 3) {
        this->setError(paramErr);
        return false;
    }
    thomas<T, 1>(a, b, c, {r}, {u}, n);
    return true;
}

template <typename T>
bool ZELSpline1D<T>::_canInterpolate() const {
    return m_second.size() >= 3 && m_second.size() == m_knots.size();
}

template <typename T>
std::int64_t ZELSpline1D<T>::intervalOf(T t) const {
    const T* x = m_knots.data();
    const std::int64_t last = static_cast<std::int64_t>(m_knots.size()) - 1;
    if (m_increasing) {
        for (const std::int64_t k : {m_lastInterval, m_lastInterval + 1})
            if (k < last && x[k] <= t && t < x[k + 1]) return m_lastInterval = k;
    }
    std::int64_t lo = 0, hi = last;
    while (hi - lo > 1) {
        const std::int64_t k = (hi + lo) / 2;
        if (x[k] > t)
            hi = k;
        else
            lo = k;
    }
    return m_lastInterval = lo;
}

template <typename T>
double ZELSpline1D<T>::_interpolatedValue(T t) const {
    const std::int64_t lo = intervalOf(t), hi = lo + 1;
    const T* x = m_knots.data();
    const T* y = m_values.data();
    const T* second = m_second.data();
    const T h = x[hi] - x[lo];
    if (h == T(0)) {
        this->setError(unsuitableObjectStatusErr);
        return 0.0;
    }
    const T a = (x[hi] - t) / h;
    const T b = (t - x[lo]) / h;
    return a * y[lo] + b * y[hi] +
           ((a * a * a - a) * second[lo] + (b * b * b - b) * second[hi]) * (h * h) / T(6);
}

template <typename T>
void ZELSpline1D<T>::_readableDescription(std::ostream& stream) const {
    const Samples& samples = source();
    stream << "Source Values={\n";
    for (std::int64_t i = 0; i < samples.count(); ++i) samples.item(i).readableDescription(stream);
    stream << "};\nComputed Values={\n";
    computed().readableDescription(stream);
    stream << "};\n";
}

// Containers write their form but read nothing back, so neither do splines (the root's reading).
template <typename T>
void ZELSpline1D<T>::_toStream(std::ostream& stream) const {
    source().write(stream);
    computed().write(stream);
}

template <typename T>
bool ZELSpline1D<T>::_compare(const ZELObject& other) const {
    const auto& spline = dynamic_cast<const ZELSpline1D&>(other);
    return m_knots == spline.m_knots && m_values == spline.m_values && m_second == spline.m_second;
}

template <typename T>
void ZELSpline1D<T>::_copy(const ZELObject& other) {
    takeOver(dynamic_cast<const ZELSpline1D&>(other));
}

// ---- ZELSpline1DPeriodic -------------------------------------------------------------------------

template <typename T>
T ZELSpline1DPeriodic<T>::period() const {
    if (!this->_canInterpolate()) return T(-1);
    return this->m_knots.back() - this->m_knots.front();
}

template <typename T>
bool ZELSpline1DPeriodic<T>::_setup() {
    const std::size_t n = this->m_knots.size();
    std::vector<T> work;  // the rows' a, b, c and r, one after the other
    try {
        work.resize(4 * n);
    } catch (const std::bad_alloc&) {
        this->setError(memAllocErr);
        return false;
    }
    T* const a = work.data();
    T* const b = a + n;
    T* const c = b + n;
    T* const r = c + n;
    const T* x = this->m_knots.data();
    T* y = this->m_values.data();
    y[n - 1] = y[0];  // the last sample closes the curve on the first
    // Row 0 takes the last interval as its left neighbour; rows 1 .. n − 2 are the usual ones.
    const T hFirst = x[1] - x[0], hLast = x[n - 1] - x[n - 2];
    a[0] = hLast;
    b[0] = 2 * (hFirst + hLast);
    c[0] = hFirst;
    r[0] = 6 * ((y[1] - y[0]) / hFirst - (y[n - 1] - y[n - 2]) / hLast);
    for (std::size_t i = 1; i <= n - 2; ++i) {
        a[i] = x[i] - x[i - 1];
        b[i] = 2 * (x[i + 1] - x[i - 1]);
        c[i] = x[i + 1] - x[i];
        r[i] = 6 * ((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]));
    }
    T* second = this->m_second.data();
    // A solver failure leaves its status and zero second derivatives: straight lines between samples.
    _tridiagonalSolver(a, b, c, r, second, n - 1);
    second[n - 1] = second[0];
    return true;
}

template <typename T>
bool ZELSpline1DPeriodic<T>::_tridiagonalSolver(T* a, T* b, T* c, T* r, T* u, std::uint64_t n) {
    if (n < 3) {
        this->setError(paramErr);
        return false;
    }
    // The second right side w = (γ, 0, …, 0, α), solved in place into z.
    std::vector<T> z;
    try {
        z.assign(n, T(0));
    } catch (const std::bad_alloc&) {
        this->setError(memAllocErr);
        return false;
    }
    const T alpha = c[n - 1];  // the corner below
    const T beta = a[0];       // the corner above
    const T gamma = -b[0];
    b[0] -= gamma;
    b[n - 1] -= alpha * beta / gamma;
    z[0] = gamma;
    z[n - 1] = alpha;
    // Both systems have the corrected matrix: its elimination is done once for both right sides,
    // with the steps that two solves of their own would take.
    thomas<T, 2>(a, b, c, {r, z.data()}, {u, z.data()}, n);
    const T factor = (u[0] + beta * u[n - 1] / gamma) / (1 + z[0] + beta * z[n - 1] / gamma);
    for (std::uint64_t i = 0; i < n; ++i) u[i] -= factor * z[i];
    return true;
}

template <typename T>
double ZELSpline1DPeriodic<T>::_interpolatedValue(T t) const {
    const double first = this->m_knots.front();
    const double span = this->m_knots.back() - first;  // exact in double
    // Parameters inside the period are taken as they are, so that the knots stay exact.
    const double offset = static_cast<double>(t) - first;
    if (!(offset >= 0 && offset < span) && span > 0 && std::isfinite(span) && std::isfinite(offset)) {
        double reduced = std::fmod(offset, span);
        if (reduced < 0) reduced += span;
        t = static_cast<T>(first + reduced);
    }
    return ZELSpline1D<T>::_interpolatedValue(t);
}

template class ZELSpline1D<float>;
template class ZELSpline1DPeriodic<float>;

}  // namespace ZELMath
}  // namespace ZEL
