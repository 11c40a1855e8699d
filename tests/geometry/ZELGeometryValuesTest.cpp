// Points, sizes, rectangles and lines in two and three dimensions: values, statuses, texts and
// stream bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ZELCore2DGeometry.h"
#include "ZELCore3DGeometry.h"
#include "ZELOSType.h"
#include "ZELSize3D.h"

using namespace ZEL;
using namespace ZEL::ZELGeometry2D;
using namespace ZEL::ZELGeometry3D;

namespace {

using Point = ZEL2DPoint<float>;
using Size = ZEL2DSize<double>;
using Rect = ZELRect<float>;
using Line = ZELLine<float>;
using Point3D = ZEL3DPoint<float>;
using Size3D = ZEL3DSize<double>;
using Plane = ZELPlane<float>;

// The expected slope and intercept for vertical pairs.
constexpr double kInf = std::numeric_limits<double>::infinity();

template <typename T>
std::string rawBytes(const T& value) {
    // The value's bytes as they lie in memory. Expected stream text thus follows the host's byte
    // order and float layout.
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string streamForm(const ZELObject& object) {
    std::ostringstream stream;
    // Collects what write emits into a string for exact comparison.
    object.write(stream);
    return stream.str();
}

// The part of the readable description between the opening element line and "</Object>".
std::string fields(const ZELObject& object) {
    std::ostringstream stream;
    object.readableDescription(stream);
    const std::string text = stream.str();
    // The substring ends before the last "</Object>\n", leaving only the member lines.
    const auto open = text.find(">\n") + 2;
    return text.substr(open, text.rfind("</Object>\n") - open);
}

// A point of another class, as the host's adapters are.
class OtherPoint : public Point {
  public:
    using Point::Point;
    // Only the reported class name differs from Point.
    const char* className() const override { return "OtherPoint"; }
};

}  // namespace

TEST(Geometry_Names, ClassNamesAndIsA) {
    struct Case {
        std::function<ZELObject*()> make;
        const char* name;
        std::vector<const char*> is;
        std::vector<const char*> isNot;
    };
    // Point, Size, Rect, Line and the 3-D point and size answer to "ZELPair"; Plane does not. None
    // of the seven answers to "ZELObject".
    const Case cases[] = {
        {[] { return new Point(); }, "ZEL2DPoint", {"ZEL2DPoint", "ZELPair"}, {"ZELObject", "ZEL2DShape"}},
        {[] { return new Size(); }, "ZEL2DSize", {"ZEL2DSize", "ZELPair"}, {"ZEL2DPoint"}},
        {[] { return new Rect(); },
         "ZELRect",
         {"ZELRect", "ZEL2DShape", "ZELPair"},
         {"ZELLine", "ZELObject"}},
        {[] { return new Line(); }, "ZELLine", {"ZELLine", "ZEL2DShape", "ZELPair"}, {"ZELRect"}},
        {[] { return new Point3D(); }, "ZEL3DPoint", {"ZEL3DPoint", "ZELPair"}, {"ZEL2DPoint"}},
        {[] { return new Size3D(); }, "ZEL3DSize", {"ZEL3DSize", "ZELPair"}, {"ZEL2DSize"}},
        {[] { return new Plane(); }, "ZELPlane", {"ZELPlane"}, {"ZELPair", "ZELObject"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZELObject> object(c.make());
        EXPECT_STREQ(object->className(), c.name);
        for (const char* name : c.is) EXPECT_TRUE(object->isA(name)) << c.name << " is " << name;
        for (const char* name : c.isNot) EXPECT_FALSE(object->isA(name)) << c.name << " is not " << name;
    }
    // objectName needs no instance and returns the same name that className gives.
    EXPECT_STREQ(Point::objectName(), "ZEL2DPoint");
    EXPECT_STREQ(Plane::objectName(), "ZELPlane");
}

TEST(Geometry_Validity, ByClassRule) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<ZELObject*()> make;
        bool valid;
        bool holdsNaN = false;
    };
    // A size needs both sides positive. A rect follows its size, and a line needs two distinct
    // points. A 3-D size needs a depth and a valid 2-D part. A plane needs a non-zero a, b or c,
    // yet a NaN b counts as valid.
    const Case cases[] = {
        {"size 4 x 2", [] { return new Size(4, 2); }, true},
        {"size of height 0", [] { return new Size(4, 0); }, false},
        {"size of negative width", [] { return new Size(-1, 2); }, false},
        {"rect of a valid size", [] { return new Rect(5, 5, 1, 1); }, true},
        {"rect of width 0", [] { return new Rect(5, 5, 0, 1); }, false},
        {"line of two points", [] { return new Line(Point(0, 0), Point(1, 0)); }, true},
        {"line of one point twice", [] { return new Line(Point(2, 3), Point(2, 3)); }, false},
        {"3-D size", [] { return new Size3D(1, 2, 3); }, true},
        {"3-D size of depth 0", [] { return new Size3D(1, 2, 0); }, false},
        {"3-D size of an invalid 2-D size", [] { return new Size3D(0, 2, 3); }, false},
        {"zero plane", [] { return new Plane(); }, false},
        {"plane of only d", [] { return new Plane(0, 0, 0, 5); }, false},
        {"plane with a NaN coefficient", [nan] { return new Plane(0, nan, 0, 0); }, true, true},
        {"plane with c", [] { return new Plane(0, 0, 1, 0); }, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZELObject> object(c.make());
        EXPECT_EQ(object->isValid(), c.valid) << c.what;
        std::unique_ptr<ZELObject> copy(object->clone());
        // Cloning an invalid object gives a null pointer, so a non-null clone goes with validity.
        EXPECT_EQ(copy != nullptr, c.valid) << c.what << ": clone of an invalid object is nil";
        // Coefficients compare exactly, so a NaN plane never equals its clone.
        if (copy) {
            EXPECT_EQ(copy->equal(*object), !c.holdsNaN) << c.what;
        }
    }
}

TEST(Geometry_Point, DistanceSlopeInterceptMidpoint) {
    struct Case {
        Point a, b;
        double distance, slope, intercept;
        float midX, midY;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The intercept is y − slope·x at the first point. For (1,2)–(3,5) this is 2 − 1.5·1 = 0.5;
    // vertically, 0 − (−∞)·1 = +∞ and 0 − (−∞)·0 = NaN.
    const Case cases[] = {
        {{0, 0}, {3, 4}, 5, 4.0 / 3.0, 0, 1.5, 2}, {{1, 2}, {3, 5}, std::sqrt(13.0f), 1.5, 0.5, 2, 3.5},
        {{1, 0}, {1, 5}, 5, -kInf, kInf, 1, 2.5},  // a vertical pair
        {{0, 0}, {0, 5}, 5, -kInf, nan, 0, 2.5},   // 0 × infinity
        {{7, -3}, {7, -3}, 0, 0, 0, 7, -3},        // equal points: the point is its own midpoint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.a.x() << ", " << c.a.y() << ") to (" << c.b.x() << ", " << c.b.y() << ")");
        EXPECT_FLOAT_EQ(c.a.distance(c.b), c.distance);
        if (std::isinf(c.slope))
            EXPECT_EQ(c.a.slope(c.b), c.slope);
        else
            EXPECT_FLOAT_EQ(c.a.slope(c.b), c.slope);
        // NaN never compares equal to anything, so it is checked with isnan.
        if (std::isnan(c.intercept))
            EXPECT_TRUE(std::isnan(c.a.intercept(c.b)));
        else if (std::isinf(c.intercept))
            EXPECT_EQ(c.a.intercept(c.b), c.intercept);
        else
            EXPECT_FLOAT_EQ(c.a.intercept(c.b), c.intercept);
        const Point mid = c.a.midPoint(c.b);
        EXPECT_EQ(mid.x(), c.midX);
        EXPECT_EQ(mid.y(), c.midY);
    }
    // The midpoint of equal points is the point also where the sum would overflow.
    const Point far(3e38f, -3e38f);
    // 3e38 + 3e38 exceeds float's largest value, so averaging through the sum would give infinity.
    // Equal points must return the point itself.
    EXPECT_EQ(far.midPoint(Point(3e38f, -3e38f)).x(), 3e38f);
    // A point of another class (as a host point's adapter is) at the same position meets it.
    EXPECT_EQ(Point(1, 1).slope(OtherPoint(1, 1)), 0.0);
    EXPECT_EQ(Point(1, 1).distance(OtherPoint(1, 1)), 0.0);
}

TEST(Geometry_Point, WideningAssignmentKeepsIdentity) {
    ZEL2DPoint<double> target(9, 9);
    const std::string uid = target.uid();
    // Assigning a float point to a double point converts the coordinates. The uid is unchanged, so
    // identity is not copied.
    target = Point(1.5f, -2.25f);
    EXPECT_EQ(target.x(), 1.5);
    EXPECT_EQ(target.y(), -2.25);
    EXPECT_EQ(uid, target.uid());
}

TEST(Geometry_Point3D, DistanceAndMidpoint) {
    const Point3D origin(0, 0, 0), p(2, 3, 6);
    // √(4 + 9 + 36) = 7.
    EXPECT_FLOAT_EQ(origin.distance(p), 7);
    EXPECT_EQ(p.distance(Point3D(2, 3, 6)), 0.0);
    const Point3D mid = Point3D(1, 2, 3).midPoint(Point3D(3, 2, 1));
    EXPECT_EQ(mid.x(), 2);
    EXPECT_EQ(mid.y(), 2);
    EXPECT_EQ(mid.z(), 2);
    const Point3D same = p.midPoint(Point3D(2, 3, 6));  // equal points: the point itself
    EXPECT_TRUE(same.equal(p));
}

TEST(Geometry_Size, RatioAndItsStatus) {
    EXPECT_EQ(Size(4, 2).ratio(), 2.0);
    const Size flat(4, 0);
    // Height 0 gives ratio 0 and sets the status, although the size is const.
    EXPECT_EQ(flat.ratio(), 0.0);
    EXPECT_EQ(flat.error(), invalidObjectErr);
    // 3/2 gives 1.5, so an integer size is not divided in integers.
    EXPECT_EQ(ZEL2DSize<std::int32_t>(3, 2).ratio(), 1.5);
}

TEST(Geometry_Rect, CenterAndHitTest) {
    // The rectangle spans x 1 to 4 and y 1 to 6, centre (2.5, 3.5). Both corners count as inside,
    // while points 0.0001 beyond an edge do not.
    const Rect rect(1, 1, 3, 5);
    const Point center = rect.center();
    EXPECT_EQ(center.x(), 2.5f);
    EXPECT_EQ(center.y(), 3.5f);
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{1, 1, true},        {4, 6, true},        {2.5f, 3.5f, true},
                          {4.0001f, 6, false}, {1, 6.0001f, false}, {0.9999f, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(rect.isPointInShape(Point(c.x, c.y)), c.inside) << c.x << ", " << c.y;
    EXPECT_EQ(rect.error(), noErr);
    EXPECT_EQ(rect.vertexCount(), 4u);
    // 3 · 5 = 15.
    EXPECT_EQ(rect.area(), 15.0);
}

TEST(Geometry_Rect, InvalidRectangleOperations) {
    const Rect flat(1, 1, -2, 5);
    // Width −2 gives −10, with no status set.
    EXPECT_EQ(flat.area(), -10.0);  // no validity test
    EXPECT_EQ(flat.error(), noErr);
    // An invalid rectangle's centre is (0,0), and invalidObjectErr is set on the const object.
    const Point center = flat.center();
    EXPECT_EQ(center.x(), 0.0f);
    EXPECT_EQ(center.y(), 0.0f);
    EXPECT_EQ(flat.error(), invalidObjectErr);
    Rect other(1, 1, 0, 5);
    EXPECT_FALSE(other.isPointInShape(Point(1, 1)));
    EXPECT_EQ(other.error(), invalidObjectErr);
    // defaultStatus clears the status left by the failed hit test.
    other.defaultStatus();
    EXPECT_EQ(other.error(), noErr);
}

TEST(Geometry_Rect, MoveAndScaleInRect) {
    Rect rect(1, 2, 4, 2);
    // Only the origin moves, from (1,2) to (0, 2.5).
    rect.move(-1, 0.5f);
    EXPECT_EQ(rect.origin().x(), 0.0f);
    EXPECT_EQ(rect.origin().y(), 2.5f);
    EXPECT_EQ(rect.size().width(), 4.0);

    struct Case {
        Rect bounds;
        float x, y;
        double width, height;
    };
    // The 4 by 2 rectangle keeps its ratio of 2, is fitted to the bounds and centred in them; its
    // own origin (9,9) plays no part. For 10 by 10, the height is 5 and y = (10 − 5)/2 = 2.5. In
    // (−5, 7, 8, 2), x = −5 + (8 − 4)/2 = −3.
    const Case cases[] = {
        {Rect(0, 0, 10, 10), 0, 2.5f, 10, 5},
        {Rect(0, 0, 10, 2), 3, 0, 4, 2},
        {Rect(-5, 7, 8, 2), -3, 7, 4, 2},
    };
    for (const Case& c : cases) {
        const Rect fitted = Rect(9, 9, 4, 2).scaleInRect(c.bounds);
        EXPECT_EQ(fitted.origin().x(), c.x);
        EXPECT_EQ(fitted.origin().y(), c.y);
        EXPECT_EQ(fitted.size().width(), c.width);
        EXPECT_EQ(fitted.size().height(), c.height);
    }
    for (const auto& [self, bounds] :
         {std::pair{Rect(0, 0, 4, 0), Rect(0, 0, 10, 10)}, std::pair{Rect(0, 0, 4, 2), Rect(0, 0, 0, 10)}}) {
        // An invalid rectangle or invalid bounds gives an empty Rect and sets invalidObjectErr on
        // the rectangle being fitted.
        const Rect fitted = self.scaleInRect(bounds);
        EXPECT_TRUE(fitted.equal(Rect()));
        EXPECT_EQ(self.error(), invalidObjectErr);
    }
}

TEST(Geometry_Line, HitTestAndCenter) {
    // Points under 1.5 units from the line hit: 1.4 hits and 1.5 does not. (100, 0), far past p2,
    // still hits, so the test is not limited to the span between the two points.
    const Line line(Point(0, 0), Point(10, 0));
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{5, 1.4f, true}, {5, 1.5f, false}, {100, 0, true}, {5, -1.4f, true},
                          {0, 0, true},    {10, 0, true},    {-3, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(line.isPointInShape(Point(c.x, c.y)), c.inside) << c.x << ", " << c.y;
    const Point center = line.center();
    EXPECT_EQ(center.x(), 5);
    EXPECT_EQ(line.vertexCount(), 2u);
    EXPECT_EQ(line.area(), 0.0);
}

TEST(Geometry_Line, DegenerateLine) {
    Line line(Point(3, 4), Point(3, 4));
    EXPECT_FALSE(line.isValid());
    EXPECT_EQ(line.area(), 0.0);
    const Point center = line.center();  // the point itself
    EXPECT_EQ(center.x(), 3);
    EXPECT_EQ(center.y(), 4);
    EXPECT_TRUE(line.isPointInShape(Point(3, 4)));
    EXPECT_FALSE(line.isPointInShape(Point(3, 4.5f)));
    EXPECT_TRUE(line.isPointInShape(OtherPoint(3, 4)));  // another class, the same position
    EXPECT_FALSE(line.isPointInShape(OtherPoint(3, 5)));
    // Both ends move: p1 and p2 become (4, 3).
    line.move(1, -1);
    EXPECT_EQ(line.p1().x(), 4);
    EXPECT_EQ(line.p2().y(), 3);
}

TEST(Geometry_Texts, ReadableDescriptions) {
    struct Case {
        std::function<ZELObject*()> make;
        std::string text;
    };
    // Points and sizes write their numbers as text in elements. Rect and Line put their members'
    // raw bytes inside: float for points, double for the rect's size. The 3-D types use
    // "name=value;", and the plane writes its equation, so d = −2 shows as "+-2".
    const Case cases[] = {
        {[] { return new Point(1.5f, -2); }, "<x>1.5</x><y>-2</y>\n"},
        {[] { return new Size(4, 2.5); }, "<width>4</width>\n<height>2.5</height>\n"},
        {[] { return new Rect(1, 2, 3, 4); }, "<origin>" + rawBytes(1.0f) + rawBytes(2.0f) +
                                                  "</origin>\n<size>" + rawBytes(3.0) + rawBytes(4.0) +
                                                  "</size>\n"},
        {[] { return new Line(Point(1, 2), Point(3, 4)); }, "<p1>" + rawBytes(1.0f) + rawBytes(2.0f) +
                                                                "</p1>\n<p2>" + rawBytes(3.0f) +
                                                                rawBytes(4.0f) + "</p2>\n"},
        {[] { return new Point3D(1, 2, 3.5f); }, "x=1;y=2;z=3.5;\n"},
        {[] { return new Size3D(1, 2, 3); }, "width=1;height=2;z=3;\n"},
        {[] { return new Plane(1, 0, 0, -2); }, "1x+0y+0z+-2=0;\n"},
        {[] { return new Plane(1, 2, 3, 4); }, "1x+2y+3z+4=0;\n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZELObject> object(c.make());
        EXPECT_EQ(fields(*object), c.text) << object->className();
    }
}

TEST(Geometry_Streams, BytesAndRoundTrip) {
    struct Case {
        std::function<ZELObject*()> make;
        std::function<ZELObject*()> blank;
        std::string bytes;
    };
    // Most types write raw bytes. Point3D writes z as text after raw x and y, and the plane writes
    // all four coefficients as text, each number followed by a space.
    const Case cases[] = {
        {[] { return new Point(1.5f, -2); }, [] { return new Point(); }, rawBytes(1.5f) + rawBytes(-2.0f)},
        {[] { return new Size(4, 2.5); }, [] { return new Size(); }, rawBytes(4.0) + rawBytes(2.5)},
        {[] { return new ZEL2DSize<std::int32_t>(640, 480); }, [] { return new ZEL2DSize<std::int32_t>(); },
         rawBytes(std::int32_t{640}) + rawBytes(std::int32_t{480})},
        {[] { return new Rect(1, 2, 3, 4); }, [] { return new Rect(); },
         rawBytes(1.0f) + rawBytes(2.0f) + rawBytes(3.0) + rawBytes(4.0)},
        {[] { return new Line(Point(1, 2), Point(3, 4)); }, [] { return new Line(); },
         rawBytes(1.0f) + rawBytes(2.0f) + rawBytes(3.0f) + rawBytes(4.0f)},
        // The formatted numbers are followed by one space, so that what is written reads back.
        {[] { return new Point3D(1, 2, 3.25f); }, [] { return new Point3D(); },
         rawBytes(1.0f) + rawBytes(2.0f) + "3.25 "},
        {[] { return new Size3D(1, 2, 3); }, [] { return new Size3D(); },
         rawBytes(1.0) + rawBytes(2.0) + rawBytes(3.0)},
        {[] { return new Plane(1, -2, 0.5f, 4); }, [] { return new Plane(); }, "1 -2 0.5 4 "},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZELObject> object(c.make());
        SCOPED_TRACE(object->className());
        EXPECT_EQ(streamForm(*object), c.bytes);
        // Two objects in one stream read back one after the other.
        std::stringstream stream(streamForm(*object) + streamForm(*object));
        std::unique_ptr<ZELObject> first(c.blank()), second(c.blank());
        first->read(stream);
        second->read(stream);
        EXPECT_TRUE(first->equal(*object));
        EXPECT_TRUE(second->equal(*object));
    }
}

TEST(Geometry_Streams, ShortStreamsChangeNothing) {
    const std::function<ZELObject*()> makers[] = {
        [] { return new Point(7, 8); },      [] { return new Size(7, 8); },
        [] { return new Point3D(7, 8, 9); }, [] { return new Plane(7, 8, 9, 10); },
        [] { return new Size3D(7, 8, 9); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<ZELObject> object(make()), expected(make());
        std::string bytes = streamForm(*object);
        // Drops the last byte, then keeps half of the rest: a point's 8 bytes become 3. The read
        // must leave the object unchanged.
        bytes.pop_back();
        std::istringstream stream(bytes.substr(0, bytes.size() / 2));
        object->read(stream);
        EXPECT_TRUE(object->equal(*expected)) << object->className();
    }
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    // A stream already failed receives nothing.
    Point(1, 2).write(failed);
    EXPECT_EQ(failed.str(), "");
}

TEST(Geometry_Values, CompareCopyAndReset) {
    struct Case {
        std::function<ZELObject*()> first;
        std::function<ZELObject*()> second;
        std::function<ZELObject*()> zero;
    };
    const Case cases[] = {
        {[] { return new Point(1, 2); }, [] { return new Point(1, 3); }, [] { return new Point(); }},
        {[] { return new Size(1, 2); }, [] { return new Size(2, 1); }, [] { return new Size(); }},
        {[] { return new Rect(1, 2, 3, 4); }, [] { return new Rect(1, 2, 3, 5); }, [] { return new Rect(); }},
        {[] { return new Line(Point(1, 2), Point(3, 4)); }, [] { return new Line(Point(0, 2), Point(3, 4)); },
         [] { return new Line(); }},
        {[] { return new Point3D(1, 2, 3); }, [] { return new Point3D(1, 2, 4); },
         [] { return new Point3D(); }},
        {[] { return new Size3D(1, 2, 3); }, [] { return new Size3D(1, 2, 4); }, [] { return new Size3D(); }},
        {[] { return new Plane(1, 2, 3, 4); }, [] { return new Plane(1, 2, 3, 5); },
         [] { return new Plane(); }},
    };
    // An object of an unrelated class, so the copy from it must be refused.
    const ZELOSType foreign;
    for (const Case& c : cases) {
        std::unique_ptr<ZELObject> a(c.first()), b(c.second()), zero(c.zero());
        SCOPED_TRACE(a->className());
        EXPECT_FALSE(a->equal(*b));
        b->copy(*a);
        EXPECT_TRUE(a->equal(*b));
        b->copy(foreign);  // another class: refused
        EXPECT_TRUE(a->equal(*b));
        // defaultStatus resets the value to that of a default-constructed object and clears any
        // status.
        b->defaultStatus();
        EXPECT_TRUE(b->equal(*zero));
        EXPECT_EQ(b->error(), noErr);
    }
}

TEST(Geometry_Values, ResetClearsMemberStatuses) {
    // Width 0 makes the size invalid, so ratio sets invalidObjectErr on that member.
    Rect rect(1, 1, 0, 5);
    rect.size().ratio();  // leaves invalidObjectErr on the size member
    EXPECT_EQ(rect.size().error(), invalidObjectErr);
    rect.defaultStatus();
    // Resetting the rectangle also clears its member's status and moves the origin from 1 back to
    // 0.
    EXPECT_EQ(rect.size().error(), noErr);
    EXPECT_EQ(rect.origin().x(), 0.0f);
}
