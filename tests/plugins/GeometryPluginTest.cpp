// The geometry of the base plugin through the stand-in host, as host code uses it: what is
// registered, every class's members, their answers without objects, the contour's exceptions.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "PluginFixture.h"

using namespace zeltest;
using json = nlohmann::json;

namespace {

// Fixture for the geometry tests. It loads only the foundation plugin and builds host values
// through the host's own constructors and setters, so each test can state its shapes as plain
// coordinates.
class GeometryPlugin : public PluginTest {
  protected:
    // Only ZEL_FOUNDATION_PLUGIN is loaded, so the registration order and the API JSON checked
    // below list the classes that plugin registers.
    std::vector<std::string> plugins() const override { return {ZEL_FOUNDATION_PLUGIN}; }

    Value point(double x, double y) const { return host().create("ZELPlgPoint", {x, y}); }
    Value point3D(double x, double y, double z) const {
        // A 3D point is built from a 2D point plus z, matching "Constructor(point2D as
        // ZELPlgPoint,z as double)". Point3DMembers shows that z is ignored when the 2D point is
        // nil.
        return host().create("ZELPlgPoint3D", {point(x, y), z});
    }
    Value size(double w, double h) const { return host().create("ZELPlgSize", {w, h}); }
    Value rect(double x, double y, double w, double h) const {
        // The declared constructors take only a size or another rect, so the origin is set
        // afterwards through its property.
        Value r = host().create("ZELPlgRect", {size(w, h)});
        r.set("origin", point(x, y));
        return r;
    }
    Value contour(const std::vector<std::pair<double, double>>& points, bool closed = true) const {
        // Points are appended in the order given, and that order is the vertex order that pointsOf
        // reads back. The closed flag is set after the appends, and it defaults to true.
        Value c = host().create("ZELPlgContour");
        for (const auto& [x, y] : points) c.call("append", {point(x, y)});
        c.set("closed", closed);
        return c;
    }
    Value control(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) const {
        // The control is made with newInstance and then given four integer properties, which
        // createWithControl reads back as the size and origin.
        Value c = host().newInstance("RectControl");
        c.set("left", left);
        c.set("top", top);
        c.set("width", width);
        c.set("height", height);
        return c;
    }
};

using XY = std::pair<double, double>;

XY xy(const Value& point) {
    // Both coordinates are read as doubles. The tests compare the resulting pairs exactly, so
    // their expected values such as 0.5 and 2.5 must come out exact after the plugin's float
    // storage.
    return {point.get("x").asDouble(), point.get("y").asDouble()};
}

std::vector<XY> pointsOf(const Value& contour) {
    std::vector<XY> out;
    // vertexCount is read once, then point(i) is called for each i below it. An empty contour
    // yields an empty vector and never calls point, so it raises no OutOfBoundsException.
    const auto count = static_cast<std::uint32_t>(contour.call("vertexCount").asUInt());
    for (std::uint32_t i = 0; i < count; ++i) out.push_back(xy(contour.call("point", {i})));
    return out;
}

// What each host class declares: properties ("name as type" with param and read-only), then its
// constructors, methods and shared methods, in the declared order.
struct Declared {
    // Each property is a tuple of its "name as type" text, the param integer the API reports for
    // it, and whether it is read-only.
    std::vector<std::tuple<std::string, std::int32_t, bool>> properties;
    // These are exact signature strings compared against the API's JSON arrays, so their order and
    // spacing must match; the Point3D move signature, for instance, carries a space before "dz".
    std::vector<std::string> constructors, methods, shared;
};

const std::map<std::string, Declared>& declaredGeometry() {
    // Built once as a function-local static and returned by reference. The map iterates in name
    // order, which does not matter because each class is looked up in the API by its name.
    static const std::map<std::string, Declared> classes = {
        {"ZELPlgSize",
         {{{"width as double", 0, false}, {"height as double", 1, false}, {"ratio as double", 2, true}},
          {"Constructor()", "Constructor(other as ZELPlgSize)", "Constructor(w as double,h as double)"},
          {"swap()", "scale(percent as double)", "Operator_Compare(rhs as ZELPlgSize) as integer",
           "Operator_Add(rhs as ZELPlgSize) as ZELPlgSize", "Operator_Add(rhs as double) as ZELPlgSize",
           "Operator_Subtract(rhs as double) as ZELPlgSize", "Operator_Multiply(rhs as double) as ZELPlgSize",
           "Operator_Divide(rhs as double) as ZELPlgSize"},
          {"createWithControl(c as RectControl) as ZELPlgSize"}}},
        {"ZELPlgSize3D",
         {{{"size2D as ZELPlgSize", 0, false}, {"depth as double", 0, false}},
          {"Constructor()", "Constructor(other as ZELPlgSize3D)",
           "Constructor(size as ZELPlgSize,depth as double)"},
          {"scale(percent as double)", "Operator_Add(rhs as ZELPlgSize3D) as ZELPlgSize3D",
           "Operator_Add(rhs as double) as ZELPlgSize3D", "Operator_Subtract(rhs as double) as ZELPlgSize3D"},
          {}}},
        {"ZELPlgPoint",
         {{{"x as double", 0, false}, {"y as double", 1, false}},
          {"Constructor()", "Constructor(other as ZELPlgPoint)", "Constructor(x as double,y as double)"},
          {"swap()", "midPoint(other as ZELPlgPoint) as ZELPlgPoint", "move(dx as double,dy as double)",
           "distance(other as ZELPlgPoint) as double", "slope(other as ZELPlgPoint) as double",
           "intercept(other as ZELPlgPoint) as double", "Operator_Add(rhs as ZELPlgPoint) as ZELPlgPoint",
           "Operator_Add(rhs as double) as ZELPlgPoint",
           "Operator_Multiply(rhs as ZELPlgPoint) as ZELPlgPoint",
           "Operator_Multiply(rhs as double) as ZELPlgPoint"},
          {}}},
        {"ZELPlgPoint3D",
         {{{"point2D as ZELPlgPoint", 0, false}, {"z as double", 0, false}},
          {"Constructor()", "Constructor(other as ZELPlgPoint3D)",
           "Constructor(point2D as ZELPlgPoint,z as double)"},
          {"midPoint(other as ZELPlgPoint3D) as ZELPlgPoint3D",
           "move(dx as double,dy as double, dz as double)", "distance(other as ZELPlgPoint3D) as double",
           "dot(other as ZELPlgPoint3D) as double", "Operator_Add(rhs as ZELPlgPoint3D) as ZELPlgPoint3D",
           "Operator_Add(rhs as double) as ZELPlgPoint3D",
           "Operator_Multiply(rhs as ZELPlgPoint3D) as ZELPlgPoint3D",
           "Operator_Multiply(rhs as double) as ZELPlgPoint3D"},
          {}}},
        {"ZELPlgLine",
         {{{"slope as double", 0, true},
           {"intercept as double", 1, true},
           {"length as double", 2, true},
           {"p1 as ZELPlgPoint", 1, false},
           {"p2 as ZELPlgPoint", 2, false}},
          {"Constructor()", "Constructor(other as ZELPlgLine)",
           "Constructor(p1 as ZELPlgPoint,p2 as ZELPlgPoint)"},
          {"swap()", "vertexCount() as UInt32", "area() as double", "center() as ZELPlgPoint",
           "isPointInShape(p as ZELPlgPoint) as boolean", "move(dx as double,dy as double)"},
          {}}},
        {"ZELPlgPlane",
         {{{"a as double", 0, false},
           {"b as double", 1, false},
           {"c as double", 2, false},
           {"d as double", 3, false}},
          {"Constructor()", "Constructor(other as ZELPlgPlane)", "Constructor(points() as ZELPlgPoint3D)"},
          {"isPointInPlane(p as ZELPlgPoint3D) as boolean", "pointDistance(p as ZELPlgPoint3D) as double"},
          {}}},
        {"ZELPlgRect",
         {{{"origin as ZELPlgPoint", 1, false},
           {"size as ZELPlgSize", 2, false},
           {"bottom as ZELPlgPoint", 3, false},
           {"ratio as double", 0, true}},
          {"Constructor()", "Constructor(other as ZELPlgRect)", "Constructor(size as ZELPlgSize)"},
          {"vertexCount() as UInt32", "area() as double", "center() as ZELPlgPoint",
           "isPointInShape(p as ZELPlgPoint) as boolean", "move(dx as double,dy as double)",
           "fitToRect(bounds as ZELPlgRect) as ZELPlgRect"},
          {"createWithControl(c as RectControl) as ZELPlgRect"}}},
        {"ZELPlgContour",
         {{{"closed as boolean", 0, false}, {"boundingBox as ZELPlgRect", 1, true}},
          {"Constructor()", "Constructor(other as ZELPlgContour)", "Constructor(line as ZELPlgLine)",
           "Constructor(p1 as ZELPlgPoint,p2 as ZELPlgPoint)"},
          {"vertexCount() as UInt32", "area() as double", "center() as ZELPlgPoint",
           "isPointInShape(p as ZELPlgPoint) as boolean", "move(dx as double,dy as double)",
           "append(p as ZELPlgPoint)", "indexOf(p as ZELPlgPoint) as Int32",
           "point(i as UInt32) as ZELPlgPoint", "point(i as UInt32, assigns p as ZELPlgPoint)",
           "remove(i as UInt32)", "removeAll()", "Operator_Add(rhs as ZELPlgContour) as ZELPlgContour",
           "Operator_Add(p as ZELPlgPoint) as ZELPlgContour"},
          {"createCircle(center as ZELPlgPoint,radius as double) as ZELPlgContour",
           "createEllipse(bounds as ZELPlgRect) as ZELPlgContour",
           "createEllipse(center as ZELPlgPoint,a as double,b as double) as ZELPlgContour",
           "createBezierQuadraticCurve(p0 as ZELPlgPoint,p1 as ZELPlgPoint,p2 as ZELPlgPoint) as "
           "ZELPlgContour",
           "createBezierQuadraticSpline(source as ZELPlgContour) as ZELPlgContour",
           "createBezierCubicCurve(p0 as ZELPlgPoint,p1 as ZELPlgPoint,p2 as ZELPlgPoint,p3 as ZELPlgPoint) "
           "as "
           "ZELPlgContour",
           "createBezierCubicSpline(source as ZELPlgContour) as ZELPlgContour"}}},
        {"ZELPlgSpline",
         {{{"length as double", 0, true}},
          {},
          {"feed(data() as ZELPlgPoint)", "feed(data as ZELPlgContour)",
           "interpolate(value as single) as ZELPlgPoint"},
          {}}},
        {"ZELPlgSplinePeriodic",
         {{}, {"Constructor()", "Constructor(other as ZELPlgSplinePeriodic)"}, {}, {}}},
    };
    return classes;
}

}  // namespace

TEST_F(GeometryPlugin, RegistersTheGeometryInOrder) {
    // The host's full registration order, which also holds classes outside the geometry.
    const auto order = host().registrationOrder();
    const std::vector<std::string> geometry = {"ZELPlgBuffer",  "ZELPlgSize",    "ZELPlgSize3D",
                                               "ZELPlgPoint",   "ZELPlgPoint3D", "ZELPlgShapeable",
                                               "ZELPlgLine",    "ZELPlgPlane",   "ZELPlgRect",
                                               "ZELPlgContour", "ZELPlgSpline",  "ZELPlgSplinePeriodic"};
    // std::search returns the start of the first contiguous run equal to the geometry list. It
    // returns end if any name is missing, reordered, or separated from the next by another class.
    const auto at = std::search(order.begin(), order.end(), geometry.begin(), geometry.end());
    EXPECT_NE(at, order.end()) << "the geometry follows the buffer, in this order";

    const json api = json::parse(host().apiJson());
    // The interface lists exactly these five methods. Comparing json arrays checks their order as
    // well as their content.
    EXPECT_EQ(api["interfaces"]["ZELPlgShapeable"]["methods"],
              json({"area() as double", "vertexCount() as UInt32", "center() as ZELPlgPoint",
                    "isPointInShape(p as ZELPlgPoint) as boolean", "move(dx as double,dy as double)"}));
    for (const auto& [name, declared] : declaredGeometry()) {
        const json& cls = api["classes"][name];
        SCOPED_TRACE(name);
        ASSERT_TRUE(cls.is_object());
        // Every class extends ZELPlgObject except ZELPlgSplinePeriodic, which extends
        // ZELPlgSpline.
        EXPECT_EQ(cls["super"], name == "ZELPlgSplinePeriodic" ? "ZELPlgSpline" : "ZELPlgObject");
        // Only Line, Rect and Contour may report ZELPlgShapeable, the three classes whose declared
        // methods include the interface's five; every other class must report an empty array.
        const bool shapeable = name == "ZELPlgLine" || name == "ZELPlgRect" || name == "ZELPlgContour";
        EXPECT_EQ(cls["interfaces"], shapeable ? json({"ZELPlgShapeable"}) : json::array());
        EXPECT_EQ(cls["flags"], 4);
        // This is an ASSERT so the indexed loop below never reads past the properties the API
        // reports.
        ASSERT_EQ(cls["properties"].size(), declared.properties.size());
        for (std::size_t i = 0; i < declared.properties.size(); ++i) {
            const auto& [declaration, param, readonly] = declared.properties[i];
            const json& property = cls["properties"][i];
            // The reported name and type are joined back into "name as type" so that each property
            // compares against a single declaration string.
            EXPECT_EQ(property["name"].get<std::string>() + " as " + property["type"].get<std::string>(),
                      declaration);
            EXPECT_EQ(property["param"], param) << declaration;
            EXPECT_EQ(property["readonly"], readonly) << declaration;
            // member_flags is keyed by the same declaration text, so every property must also have
            // an entry there.
            EXPECT_EQ(cls["member_flags"][declaration], 4) << declaration;
        }
        EXPECT_EQ(cls["constructors"], json(declared.constructors));
        EXPECT_EQ(cls["methods"], json(declared.methods));
        EXPECT_EQ(cls["shared_methods"], json(declared.shared));
        // Every member_flags entry, constructors and methods included, must be 4, except keys
        // starting with createWithControl, which must be 0. rfind(prefix, 0) == 0 is a prefix
        // test.
        for (const auto& [declaration, flags] : cls["member_flags"].items())
            EXPECT_EQ(flags, declaration.rfind("createWithControl", 0) == 0 ? 0 : 4) << declaration;
    }
}

TEST_F(GeometryPlugin, SizeMembers) {
    Value s = size(4, 2);
    // The ratio is width over height: 4 / 2 = 2.
    EXPECT_EQ(s.get("ratio").asDouble(), 2.0);
    s.call("swap");
    EXPECT_EQ(s.get("width").asDouble(), 2.0);
    EXPECT_EQ(s.get("height").asDouble(), 4.0);
    // A zero, negative or NaN percent leaves the size as it was, which the next check confirms
    // with the width still 2 after the swap.
    for (const double ignored : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        s.call("scale", {ignored});
    EXPECT_EQ(s.get("width").asDouble(), 2.0);
    // scale(2.0) doubles both dimensions, taking the height from 4 to 8.
    s.call("scale", {2.0});
    EXPECT_EQ(s.get("height").asDouble(), 8.0);

    Value flat = size(4, 0);
    // A zero height reports a ratio of 0, not infinity, and after this the size's error() reads 1.
    EXPECT_EQ(flat.get("ratio").asDouble(), 0.0);
    EXPECT_EQ(flat.call("error").asInt(), 1);

    struct Case {
        const char* op;
        // rhs holds either a size or a plain double, so one table can drive both Operator_Add
        // overloads.
        Value rhs;
        double width, height;
    };
    // Worked from a 4x2 size: + 1x0.5 gives 5x2.5, + 1 gives 5x3, - 1 gives 3x1, * 3 gives 12x6,
    // and / 4 gives 1x0.5.
    const Case cases[] = {
        {"Operator_Add", size(1, 0.5), 5, 2.5}, {"Operator_Add", 1.0, 5, 3},
        {"Operator_Subtract", 1.0, 3, 1},       {"Operator_Multiply", 3.0, 12, 6},
        {"Operator_Divide", 4.0, 1, 0.5},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh 4x2, so one result never feeds the next, and the result
        // must come back as a ZELPlgSize.
        const Value r = size(4, 2).call(c.op, {c.rhs});
        EXPECT_EQ(r.className(), "ZELPlgSize") << c.op;
        EXPECT_EQ(r.get("width").asDouble(), c.width) << c.op;
        EXPECT_EQ(r.get("height").asDouble(), c.height) << c.op;
    }
    // Dividing by zero gives an infinite width, not nil or an error.
    EXPECT_TRUE(std::isinf(size(4, 2).call("Operator_Divide", {0.0}).get("width").asDouble()));
    // callExact chooses the size overload by its signature, so a nil argument is not resolved to
    // the double one. With no size to add, the result is nil.
    EXPECT_TRUE(size(4, 2).callExact("Operator_Add(rhs as ZELPlgSize) as ZELPlgSize", {Value()}).isNil());
}

TEST_F(GeometryPlugin, SizeOrderIsTotalAndAgreesWithEqual) {
    // 2x3 and 3x2 have the same area of 6 yet compare as -1 and 1, so sizes of equal area are
    // still ordered. Only a size equal to the other compares as 0.
    EXPECT_EQ(size(2, 3).call("Operator_Compare", {size(3, 2)}).asInt(), -1);
    EXPECT_EQ(size(3, 2).call("Operator_Compare", {size(2, 3)}).asInt(), 1);
    EXPECT_EQ(size(2, 3).call("Operator_Compare", {size(2, 3)}).asInt(), 0);
    EXPECT_EQ(size(4, 4).call("Operator_Compare", {size(1, 1)}).asInt(), 1);
    // The list includes a duplicate 2x3, two zero-area sizes and a negative size, so symmetry,
    // agreement with equal and transitivity are checked across ties and odd values.
    const std::vector<Value> sizes = {size(2, 3), size(3, 2), size(6, 1),   size(1, 6), size(2, 3),
                                      size(0, 9), size(9, 0), size(-1, -6), size(5, 5)};
    for (const Value& a : sizes) {
        for (const Value& b : sizes) {
            const std::int64_t ab = a.call("Operator_Compare", {b}).asInt();
            const std::int64_t ba = b.call("Operator_Compare", {a}).asInt();
            // Antisymmetry: swapping the operands negates the result, which also forces 0 when a
            // is compared with itself.
            EXPECT_EQ(ab, -ba);
            EXPECT_EQ(ab == 0, a.call("equal", {b}).asBool());
            for (const Value& c : sizes) {
                // Transitivity of "less than" over every triple, which is 9 x 9 x 9 = 729 checks
                // with host calls.
                if (ab < 0 && b.call("Operator_Compare", {c}).asInt() < 0) {
                    EXPECT_LT(a.call("Operator_Compare", {c}).asInt(), 0);
                }
            }
        }
    }
}

// Every size of dimensions drawn from NaN, -0, +0, 1 and infinity against every other: 0 exactly
// when `equal` holds, and an order that stays antisymmetric and transitive with NaN in it.
TEST_F(GeometryPlugin, SizeOrderOverNaNZerosAndInfinities) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Five values for each of width and height give 25 sizes, with -0 and +0 kept as separate
    // inputs.
    const double dimensions[] = {nan, -0.0, 0.0, 1.0, inf};
    std::vector<Value> sizes;
    for (const double w : dimensions)
        for (const double h : dimensions) sizes.push_back(size(w, h));
    const std::size_t n = sizes.size();
    // Caching every comparison lets the 25^3 = 15625 triples below run without calling the host
    // again.
    std::vector<std::vector<std::int64_t>> order(n, std::vector<std::int64_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            order[i][j] = sizes[i].call("Operator_Compare", {sizes[j]}).asInt();
            // i and j are printed so a failure names the pair of sizes.
            EXPECT_EQ(order[i][j] == 0, sizes[i].call("equal", {sizes[j]}).asBool()) << i << " " << j;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            EXPECT_EQ(order[i][j], -order[j][i]) << i << " " << j;
            for (std::size_t k = 0; k < n; ++k) {
                if (order[i][j] < 0 && order[j][k] < 0) {
                    EXPECT_LT(order[i][k], 0) << i << " " << j << " " << k;
                }
                // Equality must be transitive too, so that NaN or signed zeros cannot make two
                // sizes equal to a third but not to each other.
                if (order[i][j] == 0 && order[j][k] == 0) {
                    EXPECT_EQ(order[i][k], 0) << i << " " << j << " " << k;
                }
            }
        }
    }
    // NaN comes after every number: a size of NaN area after one of infinite area.
    EXPECT_EQ(size(nan, 1).call("Operator_Compare", {size(inf, 1)}).asInt(), 1);
}

TEST_F(GeometryPlugin, SizeFromAControl) {
    // A nil control gives nil rather than an empty size.
    EXPECT_TRUE(host().callShared("ZELPlgSize", "createWithControl", {Value()}).isNil());
    const Value s = host().callShared("ZELPlgSize", "createWithControl", {control(5, 6, 640, 480)});
    EXPECT_EQ(s.get("width").asDouble(), 640.0);
    EXPECT_EQ(s.get("height").asDouble(), 480.0);
    // From left 5, top -6, width 640 and height 480: the origin is (5, -6) and the bottom is the
    // origin plus the size, (645, 474).
    const Value r = host().callShared("ZELPlgRect", "createWithControl", {control(5, -6, 640, 480)});
    EXPECT_EQ(xy(r.get("origin")), XY(5, -6));
    EXPECT_EQ(xy(r.get("bottom")), XY(645, 474));
    // A zero width still yields a rect, but its height also reads 0, so the whole size is dropped
    // while the origin (5, 6) is kept.
    const Value empty = host().callShared("ZELPlgRect", "createWithControl", {control(5, 6, 0, 480)});
    EXPECT_EQ(empty.get("size").get("height").asDouble(), 0.0);
    EXPECT_EQ(xy(empty.get("origin")), XY(5, 6));
}

TEST_F(GeometryPlugin, Size3DMembers) {
    // Size3D is built from a 2D size plus a depth.
    Value s = host().create("ZELPlgSize3D", {size(2, 3), 4.0});
    EXPECT_EQ(s.get("size2D").get("width").asDouble(), 2.0);
    EXPECT_EQ(s.get("depth").asDouble(), 4.0);
    s.set("size2D", size(5, 6));
    s.set("size2D", Value());  // a missing size changes nothing
    EXPECT_EQ(s.get("size2D").get("height").asDouble(), 6.0);
    // Halving gives a 2.5x3 size2D and a depth of 2.
    s.call("scale", {0.5});
    EXPECT_EQ(s.get("depth").asDouble(), 2.0);
    // The sum adds part by part: width 2.5 + 1 = 3.5 and depth 2 + 1 = 3.
    const Value sum = s.call("Operator_Add", {host().create("ZELPlgSize3D", {size(1, 1), 1.0})});
    EXPECT_EQ(sum.get("size2D").get("width").asDouble(), 3.5);
    EXPECT_EQ(sum.get("depth").asDouble(), 3.0);
    // The operators return new values and leave s as it is. Subtracting 1 from the depth gives 2 -
    // 1 = 1; adding 1 to the height gives 3 + 1 = 4.
    EXPECT_EQ(s.call("Operator_Subtract", {1.0}).get("depth").asDouble(), 1.0);
    EXPECT_EQ(s.call("Operator_Add", {1.0}).get("size2D").get("height").asDouble(), 4.0);
    // newInstance runs no constructor, so this size has no native object behind it.
    const Value zero = host().create("ZELPlgSize3D", {host().newInstance("ZELPlgSize"), 7.0});
    EXPECT_EQ(zero.get("depth").asDouble(), 0.0);  // the depth is ignored without a size
}

TEST_F(GeometryPlugin, PointMembers) {
    Value p = point(1, 2);
    p.call("swap");
    EXPECT_EQ(xy(p), XY(2, 1));
    // Moving (2, 1) by (0.5, -1) gives (2.5, 0).
    p.call("move", {0.5, -1.0});
    EXPECT_EQ(xy(p), XY(2.5, 0));
    // A 3-4-5 triangle gives a distance of exactly 5.
    EXPECT_EQ(point(0, 0).call("distance", {point(3, 4)}).asDouble(), 5.0);
    // The slope from (1,0) to (1,5) is vertical and reads as minus infinity, even though y rises.
    EXPECT_EQ(point(1, 0).call("slope", {point(1, 5)}).asDouble(), -std::numeric_limits<double>::infinity());
    // The line through (1,2) and (3,5) has slope 1.5, so its intercept is 2 - 1.5 * 1 = 0.5.
    EXPECT_EQ(point(1, 2).call("intercept", {point(3, 5)}).asDouble(), 0.5);
    EXPECT_EQ(xy(point(1, 2).call("midPoint", {point(3, 5)})), XY(2, 3.5));
    EXPECT_EQ(xy(point(7, -3).call("midPoint", {point(7, -3)})), XY(7, -3));  // its own midpoint
    EXPECT_EQ(xy(point(1, 2).call("Operator_Add", {point(3, 5)})), XY(4, 7));
    EXPECT_EQ(xy(point(1, 2).call("Operator_Add", {0.5})), XY(1.5, 2.5));
    // Multiplying by a point works per component: (1*3, 2*5).
    EXPECT_EQ(xy(point(1, 2).call("Operator_Multiply", {point(3, 5)})), XY(3, 10));
    EXPECT_EQ(xy(point(1, 2).call("Operator_Multiply", {-2.0})), XY(-2, -4));
    // A nil other point gives a nil midpoint and a distance of 0.
    EXPECT_TRUE(point(1, 2).callExact("midPoint(other as ZELPlgPoint) as ZELPlgPoint", {Value()}).isNil());
    EXPECT_EQ(point(1, 2).callExact("distance(other as ZELPlgPoint) as double", {Value()}).asDouble(), 0.0);

    // Doubles beyond float's range saturate; NaN stays NaN.
    Value far = point(1e300, -1e300);
    // Both coordinates are clamped to float's largest finite magnitude, each keeping its sign.
    EXPECT_EQ(xy(far), XY(std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()));
    far.set("x", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(far.get("x").asDouble()));
    far.call("move", {0.0, -1e300});
    // move is not clamped like construction: -FLT_MAX plus -1e300 reads as minus infinity.
    EXPECT_EQ(far.get("y").asDouble(), -std::numeric_limits<double>::infinity());
}

TEST_F(GeometryPlugin, Point3DMembers) {
    Value p = point3D(1, 2, 3);
    EXPECT_EQ(xy(p.get("point2D")), XY(1, 2));
    p.set("point2D", point(-1, -2));
    p.set("z", 6.0);
    EXPECT_EQ(xy(p.get("point2D")), XY(-1, -2));
    // The z of 6 moved by -3 becomes 3.
    p.call("move", {1.0, 2.0, -3.0});
    EXPECT_EQ(p.get("z").asDouble(), 3.0);
    // The distance is sqrt(4 + 9 + 36) = sqrt(49) = 7.
    EXPECT_EQ(point3D(0, 0, 0).call("distance", {point3D(2, 3, 6)}).asDouble(), 7.0);
    // The dot product is 1*4 + 2*5 + 3*6 = 32.
    EXPECT_EQ(point3D(1, 2, 3).call("dot", {point3D(4, 5, 6)}).asDouble(), 32.0);
    const Value mid = point3D(1, 2, 3).call("midPoint", {point3D(3, 2, 1)});
    // The midpoint's z is (3 + 1) / 2 = 2.
    EXPECT_EQ(mid.get("z").asDouble(), 2.0);
    EXPECT_EQ(point3D(1, 2, 3).call("Operator_Add", {point3D(1, 1, 1)}).get("z").asDouble(), 4.0);
    EXPECT_EQ(point3D(1, 2, 3).call("Operator_Add", {0.5}).get("z").asDouble(), 3.5);
    // Multiplying by a 3D point works per component, so z = 3 * 2 = 6.
    EXPECT_EQ(point3D(1, 2, 3).call("Operator_Multiply", {point3D(2, 2, 2)}).get("z").asDouble(), 6.0);
    EXPECT_EQ(xy(point3D(1, 2, 3).call("Operator_Multiply", {2.0}).get("point2D")), XY(2, 4));
    const Value zero = host().create("ZELPlgPoint3D", {Value(), 9.0});
    EXPECT_EQ(zero.get("z").asDouble(), 0.0);  // z is ignored without a point
}

TEST_F(GeometryPlugin, LineMembers) {
    Value line = host().create("ZELPlgLine", {point(0, 0), point(10, 0)});
    EXPECT_EQ(line.get("length").asDouble(), 10.0);
    EXPECT_EQ(line.get("slope").asDouble(), 0.0);
    // On the segment from (0,0) to (10,0), the point at distance 1.25 counts as inside and the one
    // at 1.5 does not, so the tolerance lies between them.
    EXPECT_TRUE(line.call("isPointInShape", {point(5, 1.25)}).asBool());
    EXPECT_FALSE(line.call("isPointInShape", {point(5, 1.5)}).asBool());
    // A point on the line's extension, far past p2, also counts as inside the shape.
    EXPECT_TRUE(line.call("isPointInShape", {point(100, 0)}).asBool());
    EXPECT_EQ(xy(line.call("center")), XY(5, 0));
    EXPECT_EQ(line.call("vertexCount").asUInt(), 2u);
    // swap exchanges p1 and p2, so p1 becomes (10, 0).
    line.call("swap");
    EXPECT_EQ(xy(line.get("p1")), XY(10, 0));
    line.set("p2", point(10, 10));
    // With both ends at x = 10 the line is vertical: its slope reads minus infinity and its
    // intercept plus infinity.
    EXPECT_EQ(line.get("slope").asDouble(), -std::numeric_limits<double>::infinity());  // vertical
    EXPECT_EQ(line.get("intercept").asDouble(), std::numeric_limits<double>::infinity());
    // move shifts both endpoints, taking p2 from (10, 10) to (11, 11).
    line.call("move", {1.0, 1.0});
    EXPECT_EQ(xy(line.get("p2")), XY(11, 11));
    // A nil second point leaves both endpoints at the origin, even though p1 was given, and the
    // line reports itself as not valid.
    const Value zero = host().create("ZELPlgLine", {point(1, 1), Value()});
    EXPECT_EQ(xy(zero.get("p1")), XY(0, 0));
    EXPECT_EQ(xy(zero.call("center")), XY(0, 0));
    EXPECT_FALSE(zero.call("isValid").asBool());
}

// A host point reaches the geometry as an adapter of another class than the points a shape holds:
// the members that compare it with them compare positions.
TEST_F(GeometryPlugin, HostPointsMeetStoredPointsByPosition) {
    // A line whose two ends are both (3,3) contains that position and nothing else.
    const Value dot = host().create("ZELPlgLine", {point(3, 3), point(3, 3)});
    EXPECT_TRUE(dot.call("isPointInShape", {point(3, 3)}).asBool());
    EXPECT_FALSE(dot.call("isPointInShape", {point(3, 4)}).asBool());
    const Value line = host().create("ZELPlgLine", {point(0, 0), point(4, 8)});
    EXPECT_TRUE(line.call("isPointInShape", {point(4, 8)}).asBool());
    const Value stored = line.get("p2");
    // The stored p2 is measured against a freshly made host point at the same place, so the
    // distance is 0 and the midpoint is that same place.
    EXPECT_EQ(stored.call("distance", {point(4, 8)}).asDouble(), 0.0);
    EXPECT_EQ(xy(stored.call("midPoint", {point(4, 8)})), XY(4, 8));
    const Value c = contour({{0, 0}, {4, 0}, {4, 4}});
    // The vertex (4,4) is found by its coordinates at index 2, although the point passed in is a
    // different object.
    EXPECT_EQ(c.call("indexOf", {point(4, 4)}).asInt(), 2);
}

TEST_F(GeometryPlugin, PlaneFromHostArrays) {
    // Four points in the z = 0 plane give c = 1 and d = 0, so a point at z = 3 lies at distance 3
    // from the plane.
    const Value square = host().array(
        "ZELPlgPoint3D", {point3D(0, 0, 0), point3D(1, 0, 0), point3D(0, 1, 0), point3D(1, 1, 0)});
    const Value plane = host().create("ZELPlgPlane", {square});
    EXPECT_EQ(plane.get("c").asDouble(), 1.0);
    EXPECT_EQ(plane.get("d").asDouble(), 0.0);
    EXPECT_TRUE(plane.call("isPointInPlane", {point3D(0.5, 0.5, 0)}).asBool());
    EXPECT_EQ(plane.call("pointDistance", {point3D(0, 0, 3)}).asDouble(), 3.0);
    // A nil point is never in the plane.
    EXPECT_FALSE(plane.callExact("isPointInPlane(p as ZELPlgPoint3D) as boolean", {Value()}).asBool());

    // An empty or nil array acts as Constructor(): the zero plane, without a status.
    for (const Value& none : {host().array("ZELPlgPoint3D", {}), Value()}) {
        Value zero = host().newInstance("ZELPlgPlane");
        // callExact runs the array constructor on an instance that newInstance created without any
        // constructor.
        zero.callExact("Constructor(points() as ZELPlgPoint3D)", {none});
        EXPECT_FALSE(zero.call("isValid").asBool());
        // The status stays 0 even though the plane is not valid.
        EXPECT_EQ(zero.call("error").asInt(), 0);
        EXPECT_FALSE(zero.call("isPointInPlane", {point3D(0, 0, 0)}).asBool());
    }
    // Nil elements and points without a native object count as the origin: a plane through z = 2
    // gets tilted towards it.
    const Value withHoles = host().create(
        "ZELPlgPlane", {host().array("ZELPlgPoint3D", {point3D(0, 0, 2), point3D(4, 0, 2), point3D(0, 4, 2),
                                                       Value(), host().newInstance("ZELPlgPoint3D")})});
    EXPECT_TRUE(withHoles.call("isValid").asBool());
    // (0,4,2) lies on the plane of the three real points, yet its distance exceeds 0.1 because the
    // origin entries tilt the fitted plane.
    EXPECT_GT(withHoles.call("pointDistance", {point3D(0, 4, 2)}).asDouble(), 0.1);
    // The zero plane from Constructor(), with a and d then set: |1 * 5 - 2| = 3 is the distance of
    // (5,0,0).
    Value set = host().create("ZELPlgPlane");
    set.set("a", 1.0);
    set.set("d", -2.0);
    EXPECT_EQ(set.call("pointDistance", {point3D(5, 0, 0)}).asDouble(), 3.0);
}

TEST_F(GeometryPlugin, RectMembers) {
    Value r = rect(1, 1, 3, 5);
    // Origin (1,1) and size 3x5 give a center of (2.5, 3.5). The far corner (4,6) counts as
    // inside, so the edges are inclusive, while 4.0001 is just outside.
    EXPECT_EQ(xy(r.call("center")), XY(2.5, 3.5));
    EXPECT_TRUE(r.call("isPointInShape", {point(4, 6)}).asBool());
    EXPECT_FALSE(r.call("isPointInShape", {point(4.0001, 6)}).asBool());
    EXPECT_EQ(r.call("area").asDouble(), 15.0);
    EXPECT_EQ(r.call("vertexCount").asUInt(), 4u);
    r.set("size", size(0, 5));  // an invalid size changes nothing
    EXPECT_EQ(r.get("size").get("width").asDouble(), 3.0);
    r.set("origin", point(2, 3));
    // Setting bottom resizes the rect and keeps its origin: (10,10) - (2,3) = 8x7, so the ratio is
    // 8/7.
    r.set("bottom", point(10, 10));
    EXPECT_EQ(r.get("size").get("width").asDouble(), 8.0);
    EXPECT_EQ(r.get("size").get("height").asDouble(), 7.0);
    EXPECT_EQ(xy(r.get("bottom")), XY(10, 10));
    EXPECT_EQ(r.get("ratio").asDouble(), 8.0 / 7.0);
    // Moving (2,3) by (-2,-3) brings the origin back to (0,0).
    r.call("move", {-2.0, -3.0});
    EXPECT_EQ(xy(r.get("origin")), XY(0, 0));

    // A 4x2 rect (ratio 2) fitted into 10x10 scales to 10x5 and is centered vertically: the origin
    // y is (10 - 5) / 2 = 2.5. Its own origin (7,7) plays no part.
    const Value fitted = rect(7, 7, 4, 2).call("fitToRect", {rect(0, 0, 10, 10)});
    EXPECT_EQ(xy(fitted.get("origin")), XY(0, 2.5));
    EXPECT_EQ(fitted.get("size").get("height").asDouble(), 5.0);
    // Into 10x2 the height is the limit, so the rect stays 4x2 and is centered across: x = (10 -
    // 4) / 2 = 3.
    EXPECT_EQ(xy(rect(7, 7, 4, 2).call("fitToRect", {rect(0, 0, 10, 2)}).get("origin")), XY(3, 0));
    EXPECT_TRUE(
        rect(7, 7, 4, 2).callExact("fitToRect(bounds as ZELPlgRect) as ZELPlgRect", {Value()}).isNil());
    // A negative width is replaced by a zero size, and the ratio reads 0.
    const Value invalid = host().create("ZELPlgRect", {size(-1, 4)});
    EXPECT_EQ(invalid.get("size").get("width").asDouble(), 0.0);
    EXPECT_EQ(invalid.get("ratio").asDouble(), 0.0);
}

TEST_F(GeometryPlugin, ContourConstructionsAndShape) {
    // Two points give an open contour of 4 vertices. A Line with the same ends gives exactly the
    // same points.
    const Value segment = host().create("ZELPlgContour", {point(0, 0), point(3, 1)});
    EXPECT_EQ(segment.call("vertexCount").asUInt(), 4u);
    EXPECT_FALSE(segment.get("closed").asBool());
    const Value fromLine =
        host().create("ZELPlgContour", {host().create("ZELPlgLine", {point(0, 0), point(3, 1)})});
    EXPECT_EQ(pointsOf(fromLine), pointsOf(segment));
    // Two identical points give no vertices and the status -50, the same status that createCircle
    // reports for a radius it refuses.
    const Value same = host().create("ZELPlgContour", {point(2, 2), point(2, 2)});
    EXPECT_EQ(same.call("vertexCount").asUInt(), 0u);
    EXPECT_EQ(same.call("error").asInt(), -50);

    Value square = contour({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The unit square has area 1 and its centroid at (0.5, 0.5).
    EXPECT_EQ(square.call("area").asDouble(), 1.0);
    EXPECT_EQ(xy(square.call("center")), XY(0.5, 0.5));
    EXPECT_TRUE(square.call("isPointInShape", {point(0.5, 0.5)}).asBool());
    // Once the contour is open, no point counts as inside it.
    square.set("closed", false);
    EXPECT_FALSE(square.call("isPointInShape", {point(0.5, 0.5)}).asBool());
    square.call("move", {1.0, 1.0});
    // After the move by (1,1), the bounding box is a ZELPlgRect with its origin at (1,1).
    const Value box = square.get("boundingBox");
    EXPECT_EQ(box.className(), "ZELPlgRect");
    EXPECT_EQ(xy(box.get("origin")), XY(1, 1));
    // Points along one horizontal line span no height, so the contour has no bounding box.
    EXPECT_TRUE(contour({{0, 2}, {5, 2}, {9, 2}}).get("boundingBox").isNil());
    EXPECT_EQ(xy(contour({{0, 0}, {4, 2}}).call("center")), XY(2, 1));  // no area: the mean
}

TEST_F(GeometryPlugin, ContourListMembersAndTheirExceptions) {
    Value c = contour({{1, 1}, {2, 2}, {3, 3}});
    // indexOf finds the vertex from a new point with the same coordinates. A point with no match
    // gives -1.
    EXPECT_EQ(c.call("indexOf", {point(2, 2)}).asInt(), 1);  // found by its coordinates
    EXPECT_EQ(c.call("indexOf", {point(2, 3)}).asInt(), -1);
    EXPECT_EQ(xy(c.call("point", {std::uint32_t{2}})), XY(3, 3));
    // Index 0 is overwritten with (-1,-1), then the middle vertex is removed, leaving two.
    c.call("point", {std::uint32_t{0}, point(-1, -1)});
    c.call("remove", {std::uint32_t{1}});
    EXPECT_EQ(pointsOf(c), (std::vector<XY>{{-1, -1}, {3, 3}}));
    // None of the valid calls above raised an exception.
    EXPECT_EQ(host().lastException(), "");

    // newInstance runs no constructor, so this contour has nothing to index into; its accessors
    // must raise too.
    const Value unbound = host().newInstance("ZELPlgContour");
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // Once the vertex at index 1 is removed, c holds two vertices, so index 2 is one past the end.
    // Writing a nil point at index 0 must raise as well.
    const Case cases[] = {
        {"point(2)", [&] { c.call("point", {std::uint32_t{2}}); }},
        {"point(2) =",
         [&] {
             c.call("point", {std::uint32_t{2}, point(0, 0)});
         }},
        {"point(0) = nil",
         [&] {
             c.callExact("point(i as UInt32, assigns p as ZELPlgPoint)", {std::uint32_t{0}, Value()});
         }},
        {"remove(2)", [&] { c.call("remove", {std::uint32_t{2}}); }},
        {"point(0) of an unbound contour", [&] { unbound.call("point", {std::uint32_t{0}}); }},
        {"remove(0) of an unbound contour", [&] { unbound.call("remove", {std::uint32_t{0}}); }},
        {"point(0) = of an unbound contour",
         [&] {
             unbound.call("point", {std::uint32_t{0}, point(0, 0)});
         }},
    };
    for (const Case& bad : cases) {
        bad.call();
        EXPECT_EQ(host().lastException(), "OutOfBoundsException") << bad.what;
        // Clearing after each case keeps a stale exception from passing the next case's check.
        host().clearException();
    }
    // None of the failed calls changed the contour.
    EXPECT_EQ(pointsOf(c), (std::vector<XY>{{-1, -1}, {3, 3}}));

    // The right-hand points follow the left-hand ones, and the closed flag comes from the left
    // contour, not from the open one added.
    const Value joined = c.call("Operator_Add", {contour({{7, 7}}, false)});
    EXPECT_EQ(pointsOf(joined), (std::vector<XY>{{-1, -1}, {3, 3}, {7, 7}}));
    EXPECT_TRUE(joined.get("closed").asBool());  // this contour's flag
    EXPECT_EQ(pointsOf(c.call("Operator_Add", {point(5, 6)})).back(), XY(5, 6));
    // Adding a nil point still returns a contour, with the same two vertices.
    EXPECT_EQ(c.callExact("Operator_Add(p as ZELPlgPoint) as ZELPlgContour", {Value()})
                  .call("vertexCount")
                  .asUInt(),
              2u);
    c.call("removeAll");
    EXPECT_EQ(c.call("vertexCount").asUInt(), 0u);
}

TEST_F(GeometryPlugin, ContourFigures) {
    // A circle of radius 2 around the origin comes back closed, with 12 vertices starting at
    // (2,0).
    const Value circle = host().callShared("ZELPlgContour", "createCircle", {point(0, 0), 2.0});
    EXPECT_TRUE(circle.get("closed").asBool());
    // The twelve points in order along the boundary, counter-clockwise from angle 0.
    const std::vector<XY> points = pointsOf(circle);
    ASSERT_EQ(points.size(), 12u);
    EXPECT_EQ(points.front(), XY(2, 0));
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto angle = [](const XY& p) {
            // atan2 is shifted by 2π and taken modulo 2π, which maps every angle into [0, 2π). The
            // strictly rising check then holds across the lower half-plane, whose raw atan2 values
            // are negative.
            return std::fmod(std::atan2(p.second, p.first) + 2 * M_PI, 2 * M_PI);
        };
        EXPECT_LT(angle(points[i - 1]), angle(points[i])) << i;
    }
    // The polygon's area reads exactly 14.0, and its center is inside it.
    EXPECT_EQ(circle.call("area").asDouble(), 14.0);
    EXPECT_TRUE(circle.call("isPointInShape", {point(0, 0)}).asBool());
    // A radius whose steps float cannot count is refused: an empty closed contour with paramErr.
    const Value endless = host().callShared("ZELPlgContour", "createCircle", {point(0, 0), 1e30});
    EXPECT_EQ(endless.call("vertexCount").asUInt(), 0u);
    EXPECT_TRUE(endless.get("closed").asBool());
    EXPECT_EQ(endless.call("error").asInt(), -50);
    const Value ellipse = host().callShared("ZELPlgContour", "createEllipse", {point(0, 0), 2.0, 1.0});
    EXPECT_TRUE(ellipse.get("closed").asBool());
    EXPECT_EQ(ellipse.call("vertexCount").asUInt(), 12u);
    // An ellipse given by center and axes has 12 vertices; one given by a 4x2 bounding rect has
    // 16. Both are closed.
    const Value inRect = host().callShared("ZELPlgContour", "createEllipse", {rect(0, 0, 4, 2)});
    EXPECT_TRUE(inRect.get("closed").asBool());
    EXPECT_EQ(inRect.call("vertexCount").asUInt(), 16u);
    // With a nil center, circle creation gives nil instead of an empty contour.
    EXPECT_TRUE(host()
                    .callExact("ZELPlgContour",
                               "createCircle(center as ZELPlgPoint,radius as double) as ZELPlgContour",
                               {Value(), 2.0})
                    .isNil());

    const Value quadratic = host().callShared("ZELPlgContour", "createBezierQuadraticCurve",
                                              {point(0, 0), point(2, 4), point(4, 0)});
    EXPECT_FALSE(quadratic.get("closed").asBool());
    // The quadratic curve comes back open, with these six points in this order, (2,2) included
    // twice.
    EXPECT_EQ(pointsOf(quadratic), (std::vector<XY>{{0, 0}, {1, 1}, {2, 2}, {4, 0}, {3, 1}, {2, 2}}));
    const Value cubic = host().callShared("ZELPlgContour", "createBezierCubicCurve",
                                          {point(0, 0), point(3, 0), point(6, 0), point(9, 0)});
    // A cubic curve through four collinear control points has 10 vertices.
    EXPECT_EQ(cubic.call("vertexCount").asUInt(), 10u);
    const Value source = contour({{0, 0}, {5, 5}, {10, 0}, {15, 5}}, false);
    const Value quadraticSpline = host().callShared("ZELPlgContour", "createBezierQuadraticSpline", {source});
    // Both splines are built from the same open four-point source.
    const Value cubicSpline = host().callShared("ZELPlgContour", "createBezierCubicSpline", {source});
    EXPECT_GT(quadraticSpline.call("vertexCount").asUInt(), 10u);
    // The quadratic and cubic splines of this source must hold identical point lists, and the
    // result stays open.
    EXPECT_EQ(pointsOf(cubicSpline), pointsOf(quadraticSpline));
    EXPECT_FALSE(cubicSpline.get("closed").asBool());
}

TEST_F(GeometryPlugin, SplineFeedsAndInterpolates) {
    Value spline = host().create("ZELPlgSplinePeriodic");
    // A spline with nothing fed interpolates to the origin.
    EXPECT_EQ(xy(spline.call("interpolate", {1.0f})), XY(0, 0));
    spline.call("feed", {host().array("ZELPlgPoint", {point(1, 1)})});
    // A feed of a single point leaves the status at 0.
    EXPECT_EQ(spline.call("error").asInt(), 0);  // one element: ignored
    spline.call("feed", {host().array("ZELPlgPoint", {point(0, 0), point(1, 0), point(1, 1)})});
    // A three-point feed sets the status to 1000 and leaves the length at 0.
    EXPECT_EQ(spline.call("error").asInt(), 1000);
    EXPECT_EQ(spline.get("length").asDouble(), 0.0);

    // Elements without a point are skipped; the curve runs through every point fed.
    spline.call("feed", {host().array("ZELPlgPoint", {point(0, 0), Value(), point(10, 0), point(10, 10),
                                                      host().newInstance("ZELPlgPoint"), point(0, 10)})});
    EXPECT_EQ(spline.call("error").asInt(), 0);
    // The four real points form a 10x10 square, and the closing edge back to (0,0) counts: 4 * 10
    // = 40.
    EXPECT_EQ(spline.get("length").asDouble(), 40.0);
    // The parameter is distance along the curve, so the corners fall at multiples of 10 and 40
    // returns to the start.
    const std::pair<float, XY> corners[] = {
        {0, {0, 0}}, {10, {10, 0}}, {20, {10, 10}}, {30, {0, 10}}, {40, {0, 0}}};
    for (const auto& [t, corner] : corners) {
        const XY at = xy(spline.call("interpolate", {t}));
        EXPECT_NEAR(at.first, corner.first, 1e-5) << t;
        EXPECT_NEAR(at.second, corner.second, 1e-5) << t;
    }
    // The parameter wraps with the period of 40: -5 and 35 give the same point.
    EXPECT_EQ(xy(spline.call("interpolate", {-5.0f})), xy(spline.call("interpolate", {35.0f})));

    Value fromContour = host().create("ZELPlgSplinePeriodic");
    // Feeding the same square as a contour gives the same curve as feeding it as an array.
    fromContour.call("feed", {contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}})});
    EXPECT_EQ(xy(fromContour.call("interpolate", {12.5f})), xy(spline.call("interpolate", {12.5f})));
    fromContour.callExact("feed(data as ZELPlgContour)", {Value()});  // nothing happens
    EXPECT_EQ(fromContour.get("length").asDouble(), 40.0);
    // The clone keeps its subclass and the curve already fed.
    const Value copy = fromContour.call("clone");
    EXPECT_EQ(copy.className(), "ZELPlgSplinePeriodic");
    EXPECT_EQ(xy(copy.call("interpolate", {7.0f})), xy(spline.call("interpolate", {7.0f})));
}

TEST_F(GeometryPlugin, ClonesComeBackAsTheirClass) {
    const std::vector<Value> values = {size(1, 2),
                                       host().create("ZELPlgSize3D", {size(1, 2), 3.0}),
                                       point(1, 2),
                                       point3D(1, 2, 3),
                                       host().create("ZELPlgLine", {point(0, 0), point(1, 1)}),
                                       rect(0, 0, 1, 1),
                                       contour({{0, 0}, {1, 1}}),
                                       [this] {
                                           Value plane = host().create("ZELPlgPlane");
                                           plane.set("b", 1.0);
                                           return plane;
                                       }()};
    for (const Value& value : values) {
        const Value clone = value.call("clone");
        EXPECT_EQ(clone.className(), value.className());
        EXPECT_TRUE(clone.call("equal", {value}).asBool()) << value.className();
        // Passing the value to create of its own class picks the copy constructor, whose result
        // must equal the original.
        const Value copy = host().create(value.className(), {value});
        EXPECT_TRUE(copy.call("equal", {value}).asBool()) << value.className();
    }
    // Values that are not valid have no clone.
    EXPECT_TRUE(size(0, 2).call("clone").isNil());
    EXPECT_TRUE(host().create("ZELPlgLine").call("clone").isNil());
}
