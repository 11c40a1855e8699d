#include "ZELMath.h"

namespace ZEL {
namespace ZELMath {

float narrowToFloat(double value) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (value > kLargest && value <= std::numeric_limits<double>::max())
        return std::numeric_limits<float>::max();
    if (value < -kLargest && value >= -std::numeric_limits<double>::max())
        return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

double angle2D(float x1, float y1, float x2, float y2) {
    double theta = static_cast<double>(std::atan2(y2, x2)) - static_cast<double>(std::atan2(y1, x1));
    while (theta > kPi) theta -= kTwoPi;
    while (theta < -kPi) theta += kTwoPi;
    return theta;
}

}  // namespace ZELMath
}  // namespace ZEL
