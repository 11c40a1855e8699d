// Containers: counting and capacity rules, index errors, the list's node walk, the array's block,
// the owning ZELObject* form, segments, comparison, copying and both text forms.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ZELArray.h"
#include "ZELList.h"
#include "ZELUtils.h"

namespace {

using ZEL::ZELArray;
using ZEL::ZELList;
using ZEL::ZELObject;
using ZEL::ZELSegment;

constexpr const char* kRangeMessage = "Out of Range Exception raised from a Container Object";
constexpr const char* kObjectsRangeMessage =
    "Out of Range Exception raised from a Container of Objects Object";

// An object that counts the live instances of its class and can be made invalid.
class Tracked : public ZELObject {
  public:
    explicit Tracked(int value = 0, bool valid = true) : m_value(value), m_valid(valid) { ++live; }
    Tracked(const Tracked& other) : ZELObject(), m_value(other.m_value), m_valid(other.m_valid) { ++live; }
    ~Tracked() override { --live; }
    const char* className() const override { return "Tracked"; }
    bool isValid() const override { return m_valid; }
    void fail(ZEL::ZELStatus status) { setError(status); }
    void invalidate() { m_valid = false; }
    int value() const { return m_value; }

    static inline int live = 0;

  protected:
    ZELObject* _clone() const override { return new Tracked(*this); }
    bool _compare(const ZELObject& other) const override {
        return m_value == dynamic_cast<const Tracked&>(other).m_value;
    }
    void _readableDescription(std::ostream& stream) const override { stream << "<v>" << m_value << "</v>\n"; }
    void _toStream(std::ostream& stream) const override { stream << 'T' << m_value; }

  private:
    int m_value;
    bool m_valid;
};

class LiveObjects : public ::testing::Test {
  protected:
    void SetUp() override { Tracked::live = 0; }
    void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "objects leaked or deleted twice"; }
};

std::string description(const ZELObject& object) {
    std::ostringstream stream;
    object.readableDescription(stream);
    return stream.str();
}

// The lines between the frame's first line and "</Object>".
std::string fields(const ZELObject& object) {
    const std::string text = description(object);
    const std::size_t start = text.find('\n') + 1;
    return text.substr(start, text.rfind("</Object>") - start);
}

std::string streamForm(const ZELObject& object) {
    std::ostringstream stream;
    object.write(stream);
    return stream.str();
}

template <typename C>
std::vector<std::int64_t> itemsOf(const C& container) {
    std::vector<std::int64_t> items;
    for (std::int64_t i = 0; i < container.count(); ++i) items.push_back(container.item(i));
    return items;
}

// ---- rules shared by the list and the array -----------------------------------------------------

template <typename C>
class ValueContainer : public ::testing::Test {};
using ValueKinds = ::testing::Types<ZELList<std::int64_t>, ZELArray<std::int64_t>>;
TYPED_TEST_SUITE(ValueContainer, ValueKinds);

TYPED_TEST(ValueContainer, StartsEmptyWithItsCapacity) {
    const TypeParam container(4, false);
    EXPECT_EQ(container.count(), 0);
    EXPECT_EQ(container.capacity(), 4);
    EXPECT_FALSE(container.isResizable());
    EXPECT_TRUE(container.isEmpty());
    EXPECT_FALSE(container.isFilled());
    EXPECT_EQ(container.error(), ZEL::noErr);
}

TYPED_TEST(ValueContainer, FullFixedContainerRefusesAppend) {
    TypeParam container(2, false);
    EXPECT_TRUE(container.append(1));
    EXPECT_TRUE(container.append(2));
    EXPECT_TRUE(container.isFilled());
    EXPECT_FALSE(container.append(3));
    EXPECT_EQ(itemsOf(container), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(container.capacity(), 2);
}

TYPED_TEST(ValueContainer, FullResizableContainerGrowsByOne) {
    TypeParam container(2, true);
    container.append(1);
    container.append(2);
    EXPECT_TRUE(container.append(3));
    EXPECT_EQ(container.capacity(), 3);
    EXPECT_EQ(itemsOf(container), (std::vector<std::int64_t>{1, 2, 3}));
}

TYPED_TEST(ValueContainer, ResizeRules) {
    TypeParam container(3, true);
    EXPECT_FALSE(container.resize(3)) << "the current capacity";
    EXPECT_EQ(container.capacity(), 3);
    EXPECT_FALSE(container.resize(-1));
    EXPECT_EQ(container.error(), ZEL::paramErr);
    EXPECT_TRUE(container.resize(8));
    EXPECT_EQ(container.capacity(), 8);

    TypeParam fixed(3, false);
    EXPECT_FALSE(fixed.resize(5));
    EXPECT_EQ(fixed.capacity(), 3);
}

TYPED_TEST(ValueContainer, ShrinkingKeepsTheFirstItems) {
    TypeParam container(0, true);
    for (std::int64_t v : {10, 11, 12, 13, 14}) container.append(v);
    EXPECT_TRUE(container.resize(2));
    EXPECT_EQ(container.capacity(), 2);
    EXPECT_EQ(itemsOf(container), (std::vector<std::int64_t>{10, 11}));
}

TYPED_TEST(ValueContainer, BadIndexThrowsTheRangeError) {
    TypeParam container(0, true);
    container.append(7);
    const TypeParam& constant = container;
    for (std::int64_t index : {std::int64_t{-1}, std::int64_t{1}, std::int64_t{1} << 40}) {
        try {
            container.item(index);
            ADD_FAILURE() << "no exception for index " << index;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), kRangeMessage);
        }
        EXPECT_THROW(constant[index], std::out_of_range);
        EXPECT_THROW(container.remove(index), std::out_of_range);
    }
    EXPECT_STREQ(container.rangeError().what(), kRangeMessage);
    EXPECT_EQ(container.count(), 1);
}

TYPED_TEST(ValueContainer, RemoveHandsTheItemBack) {
    TypeParam container(0, true);
    for (std::int64_t v : {1, 2, 3}) container.append(v);
    EXPECT_EQ(container.remove(1), 2);
    EXPECT_EQ(itemsOf(container), (std::vector<std::int64_t>{1, 3}));
    container[1] = 30;
    EXPECT_EQ(container.item(1), 30);
}

TYPED_TEST(ValueContainer, Segments) {
    struct Case {
        std::int64_t min, max;
        bool removed;
        ZEL::ZELStatus status;
        std::vector<std::int64_t> left;
    };
    const std::vector<Case> cases = {
        {1, 3, true, ZEL::noErr, {0, 4}},
        {0, 4, true, ZEL::noErr, {}},
        {2, 2, false, ZEL::paramErr, {0, 1, 2, 3, 4}},  // a segment names at least two items
        {3, 1, false, ZEL::paramErr, {0, 1, 2, 3, 4}},
        {-1, 2, false, ZEL::invalidIndexErr, {0, 1, 2, 3, 4}},
        {3, 5, false, ZEL::invalidIndexErr, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TypeParam container(0, true);
        for (std::int64_t v = 0; v < 5; ++v) container.append(v);
        std::unique_ptr<ZEL::ZELContainer<std::int64_t>> copied(
            container.copySegment(ZELSegment(c.min, c.max)));
        EXPECT_EQ(container.remove(ZELSegment(c.min, c.max)), c.removed) << c.min << ".." << c.max;
        EXPECT_EQ(container.error(), c.status) << c.min << ".." << c.max;
        EXPECT_EQ(itemsOf(container), c.left) << c.min << ".." << c.max;
        if (c.removed) {
            ASSERT_NE(copied, nullptr);
            EXPECT_STREQ(copied->className(), container.className());
            std::vector<std::int64_t> expected;
            for (std::int64_t v = c.min; v <= c.max; ++v) expected.push_back(v);
            EXPECT_EQ(itemsOf(*copied), expected);
        } else {
            EXPECT_EQ(copied, nullptr);
        }
    }
}

TYPED_TEST(ValueContainer, IndexOfAndRemoveAll) {
    TypeParam container(0, true);
    for (std::int64_t v : {5, 6, 5}) container.append(v);
    EXPECT_EQ(container.indexOf(5), 0);
    EXPECT_EQ(container.indexOf(6), 1);
    EXPECT_EQ(container.indexOf(9), -1);
    container.removeAll();
    EXPECT_EQ(container.count(), 0);
    EXPECT_EQ(container.capacity(), 0);
}

TYPED_TEST(ValueContainer, CompareAndCopy) {
    TypeParam a(0, true), b(0, true);
    EXPECT_TRUE(a.equal(b)) << "two empty containers";
    for (std::int64_t v : {1, 2, 3}) {
        a.append(v);
        b.append(v == 3 ? 4 : v);
    }
    EXPECT_FALSE(a.equal(b)) << "differ in the last item";

    TypeParam copy(a);
    EXPECT_TRUE(copy.equal(a));
    EXPECT_EQ(copy.capacity(), a.capacity());
    EXPECT_TRUE(copy.isResizable());

    TypeParam fixed(7, false);
    fixed.copy(a);
    EXPECT_TRUE(fixed.isEmpty()) << "capacities differ and the target cannot resize";
    TypeParam sameCapacity(a.capacity(), false);
    sameCapacity.copy(a);
    EXPECT_TRUE(sameCapacity.equal(a));

    std::unique_ptr<ZELObject> clone(a.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->className(), a.className());
    EXPECT_TRUE(clone->equal(a));
}

TYPED_TEST(ValueContainer, AppendsAnotherContainer) {
    TypeParam a(0, true), b(0, true);
    a.append(1);
    b.append(2);
    b.append(3);
    a += b;
    EXPECT_EQ(itemsOf(a), (std::vector<std::int64_t>{1, 2, 3}));
    a += a;
    EXPECT_EQ(itemsOf(a), (std::vector<std::int64_t>{1, 2, 3, 1, 2, 3}));
}

TYPED_TEST(ValueContainer, ReadableDescription) {
    TypeParam empty(4, true);
    EXPECT_EQ(fields(empty), "Count=0;Capacity=4;\n");
    TypeParam container(0, true);
    container.append(-3);
    container.append(40);
    EXPECT_EQ(fields(container), "Count=2;Capacity=2;\nitem[0]=-3;\nitem[1]=40;\n");
}

TYPED_TEST(ValueContainer, StreamForm) {
    TypeParam container(0, true);
    container.append(1);
    container.append(-2);
    const std::string bytes = streamForm(container);
    ASSERT_EQ(bytes.size(), 4u + 2 + 8 + 2 * 8);
    EXPECT_EQ(bytes.substr(0, 4), ".QCN");
    EXPECT_EQ(ZEL::loadLE16(bytes.data() + 4), 1) << "byte-order mark in the writer's order (x86)";
    EXPECT_EQ(ZEL::loadLE64(bytes.data() + 6), 2u);
    EXPECT_EQ(static_cast<std::int64_t>(ZEL::loadLE64(bytes.data() + 14)), 1);
    EXPECT_EQ(static_cast<std::int64_t>(ZEL::loadLE64(bytes.data() + 22)), -2);
}

TYPED_TEST(ValueContainer, NamesAndIsA) {
    const TypeParam container;
    EXPECT_TRUE(container.isA(container.className()));
    EXPECT_TRUE(container.isA("ZELContainer"));
    EXPECT_FALSE(container.isA("ZELObject"));
    EXPECT_STREQ(TypeParam::objectName(), container.className());
}

// Random edits against a std::vector model: the list's index walk (with its remembered node) and
// the array's moves must agree with it after every step.
TYPED_TEST(ValueContainer, AgreesWithAVectorModel) {
    std::mt19937_64 rng(20240517);
    TypeParam container(0, true);
    std::vector<std::int64_t> model;
    for (int step = 0; step < 4000; ++step) {
        const auto action = rng() % 6;
        const auto value = static_cast<std::int64_t>(rng() % 1000);
        const auto size = static_cast<std::int64_t>(model.size());
        const std::int64_t at = size > 0 ? static_cast<std::int64_t>(rng() % model.size()) : 0;
        if (action <= 1 || size == 0) {
            ASSERT_TRUE(container.append(value));
            model.push_back(value);
        } else if (action == 2) {
            ASSERT_TRUE(container.insert(at, value));
            model.insert(model.begin() + at, value);
        } else if (action == 3) {
            ASSERT_EQ(container.remove(at), model[at]);
            model.erase(model.begin() + at);
        } else if (action == 4) {
            ASSERT_EQ(container.item(at), model[at]);
            container.item(at) = value;
            model[at] = value;
        } else {
            const std::int64_t from = static_cast<std::int64_t>(rng() % model.size());
            for (std::int64_t i = from; i < size && i < from + 5; ++i) ASSERT_EQ(container.item(i), model[i]);
        }
        ASSERT_EQ(container.count(), static_cast<std::int64_t>(model.size()));
    }
    EXPECT_EQ(itemsOf(container), model);
}

// ---- the list ------------------------------------------------------------------------------------

TEST(ZELList, ReachesItemsFromBothEnds) {
    ZELList<std::int64_t> list(0, true);
    for (std::int64_t v = 0; v < 10; ++v) list.append(v * 10);
    EXPECT_EQ(list.item(9), 90);
    EXPECT_EQ(list.item(3), 30);
    EXPECT_EQ(list.item(6), 60);
    EXPECT_EQ(list.head()->value(), 0);
    EXPECT_EQ(list.tail()->value(), 90);
    std::int64_t walked = 0;
    for (auto* node = list.tail(); node != nullptr; node = node->previous()) walked += node->value();
    EXPECT_EQ(walked, 450);
}

TEST(ZELList, InsertBeforeAPositionOrRefuseABadOne) {
    ZELList<std::int64_t> list(0, true);
    list.append(2);
    EXPECT_TRUE(list.insert(0, 1));
    EXPECT_EQ(list.head()->value(), 1);
    EXPECT_FALSE(list.insert(2, 3)) << "no node at the index";
    EXPECT_EQ(list.error(), ZEL::invalidPointerErr);
    EXPECT_EQ(itemsOf(list), (std::vector<std::int64_t>{1, 2}));

    ZELList<std::int64_t> fixed(1, false);
    fixed.append(1);
    EXPECT_FALSE(fixed.insert(0, 0)) << "full and not resizable";
    EXPECT_EQ(fixed.count(), 1);
}

TEST(ZELList, PointersCompareByAddress) {
    int a = 1, b = 1;
    ZELList<int*> list(0, true);
    list.append(&a);
    EXPECT_EQ(list.indexOf(&a), 0);
    EXPECT_EQ(list.indexOf(&b), -1);
    std::ostringstream expected;
    expected << "Count=1;Capacity=1;\nitem[0]=" << static_cast<void*>(&a) << ";\n";
    EXPECT_EQ(fields(list), expected.str());
}

TEST(ZELList, ObjectsHeldByValue) {
    using Span = ZEL::ZELRange<std::int64_t>;
    ZELList<Span> list(0, true);
    list.append(Span(1, 2));
    list.append(Span(3, 4));
    EXPECT_EQ(list.indexOf(Span(3, 4)), 1) << "index search compares objects with equal()";
    EXPECT_EQ(fields(list), "Count=2;Capacity=2;\nitem[0]=1 2;\nitem[1]=3 4;\n");
    const std::string bytes = streamForm(list);
    EXPECT_EQ(bytes.substr(14), "1 23 4") << "each object's own stream form";
}

// The nodes live in blocks the list owns and reuses: every item leaves through its destructor, by
// whichever road, and the list keeps its order across many blocks, reused slots and a fresh start.
TEST(ZELList, ItemsInItsBlocksLeaveByEveryRoad) {
    Tracked::live = 0;
    const auto values = [](const ZELList<Tracked>& list) {
        std::vector<int> out;
        for (auto* node = list.head(); node != nullptr; node = node->next()) out.push_back(node->value().value());
        return out;
    };
    {
        ZELList<Tracked> list(0, true);
        std::vector<int> model;
        for (int i = 0; i < 5000; ++i) {
            list.append(Tracked(i));
            model.push_back(i);
        }
        EXPECT_EQ(Tracked::live, 5000);
        EXPECT_EQ(list.remove(2500).value(), 2500);
        model.erase(model.begin() + 2500);
        ASSERT_TRUE(list.insert(100, Tracked(-1)));  // takes the slot just freed
        model.insert(model.begin() + 100, -1);
        EXPECT_EQ(list.item(4999).value(), 4999);
        EXPECT_EQ(values(list), model);
        EXPECT_EQ(Tracked::live, 5000);

        ASSERT_TRUE(list.resize(1000));
        model.resize(1000);
        EXPECT_EQ(Tracked::live, 1000);
        const ZELList<Tracked> copy(list);
        EXPECT_EQ(values(copy), model);
        EXPECT_EQ(Tracked::live, 2000);

        list.removeAll();
        EXPECT_EQ(Tracked::live, 1000);
        for (int i = 0; i < 20; ++i) list.append(Tracked(i));
        EXPECT_EQ(list.item(19).value(), 19);
        EXPECT_EQ(list.tail()->previous()->value().value(), 18);
        EXPECT_EQ(Tracked::live, 1020);

        // A slot freed and taken again: every slot holds a node once more when the list goes.
        list.remove(5);
        ASSERT_TRUE(list.insert(0, Tracked(-5)));
        EXPECT_EQ(list.head()->value().value(), -5);
        EXPECT_EQ(Tracked::live, 1020);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(ZELList, NilTextItemIsDescribedAsNull) {
    ZELList<char*> list(0, true);
    char text[] = "abc";
    list.append(text);
    list.append(nullptr);
    EXPECT_EQ(fields(list), "Count=2;Capacity=2;\nitem[0]=abc;\nitem[1]=NULL;\n");
}

// ---- the array -----------------------------------------------------------------------------------

TEST(ZELArray, ValidOnlyWithABlock) {
    ZELArray<float> array(0, true);
    EXPECT_FALSE(array.isValid()) << "a capacity of 0 never made a block";
    EXPECT_EQ(array.clone(), nullptr);
    array.append(1.5f);
    EXPECT_TRUE(array.isValid());
    ASSERT_NE(array.items(), nullptr);
    EXPECT_EQ(array.items()[0], 1.5f);
    array.removeAll();
    EXPECT_FALSE(array.isValid());
    EXPECT_TRUE(ZELArray<float>(3, false).isValid());
}

TEST(ZELArray, InsertOutsideTheItemsOrIntoAFixedFullArrayThrows) {
    ZELArray<std::int64_t> array(2, false);
    array.append(1);
    EXPECT_THROW(array.insert(1, 5), std::out_of_range) << "only positions of existing items";
    EXPECT_TRUE(array.insert(0, 0));
    EXPECT_THROW(array.insert(0, -1), std::out_of_range) << "full and not resizable";
    EXPECT_EQ(itemsOf(array), (std::vector<std::int64_t>{0, 1}));

    ZELArray<std::int64_t> growing(1, true);
    growing.append(2);
    EXPECT_TRUE(growing.insert(0, 1));
    EXPECT_EQ(growing.capacity(), 2);
    EXPECT_EQ(itemsOf(growing), (std::vector<std::int64_t>{1, 2}));
}

// ---- the owning form ---------------------------------------------------------------------------

using OwningArray = LiveObjects;

TEST_F(OwningArray, AppendsClonesAndAdoptsPointers) {
    ZELArray<ZELObject*> array(0, true);
    const Tracked original(7);
    EXPECT_TRUE(array.append(original));
    EXPECT_NE(array.item(0), &original);
    EXPECT_TRUE(array.item(0)->equal(original));

    ZELObject* adopted = new Tracked(8);
    EXPECT_TRUE(array.append(adopted, true));
    EXPECT_EQ(array.item(1), adopted);
    EXPECT_EQ(Tracked::live, 3);
}

TEST_F(OwningArray, RefusesNilAndInvalidObjects) {
    ZELArray<ZELObject*> array(0, true);
    ZELObject* nil = nullptr;
    EXPECT_FALSE(array.append(nil, true));
    EXPECT_EQ(array.error(), ZEL::invalidPointerErr);

    auto* invalid = new Tracked(1, false);
    invalid->fail(ZEL::memAllocErr);
    ZELObject* kept = invalid;
    EXPECT_FALSE(array.append(kept, false));
    EXPECT_EQ(kept, invalid) << "still the caller's";
    EXPECT_EQ(array.error(), ZEL::memAllocErr) << "the object's status";

    EXPECT_FALSE(array.append(kept, true));
    EXPECT_EQ(kept, nullptr) << "deleted on failure";
    EXPECT_EQ(array.count(), 0);
    EXPECT_FALSE(array.append(Tracked(2, false))) << "an invalid object cannot be cloned";
}

TEST_F(OwningArray, FullFixedArrayLeavesTheObjectWithTheCaller) {
    ZELArray<ZELObject*> array(1, false);
    array.append(Tracked(1));
    ZELObject* object = new Tracked(2);
    EXPECT_FALSE(array.append(object, true));
    ASSERT_NE(object, nullptr);
    delete object;
    EXPECT_FALSE(array.append(Tracked(3)));
}

TEST_F(OwningArray, InsertAdoptsOrDeletesOnFailure) {
    ZELArray<ZELObject*> array(0, true);
    array.append(Tracked(1));
    ZELObject* first = new Tracked(0);
    EXPECT_TRUE(array.insert(0, first, true));
    EXPECT_EQ(array.item(0), first);

    ZELObject* misplaced = new Tracked(9);
    EXPECT_THROW(array.insert(5, misplaced, true), std::out_of_range);
    EXPECT_EQ(misplaced, nullptr) << "deleted before the range error left";
    EXPECT_EQ(array.count(), 2);
}

TEST_F(OwningArray, RemoveHandsOverAndRemoveAllDeletes) {
    ZELArray<ZELObject*> array(0, true);
    for (int v = 0; v < 4; ++v) array.append(Tracked(v));
    std::unique_ptr<ZELObject> taken(array.remove(1));
    EXPECT_EQ(dynamic_cast<Tracked&>(*taken).value(), 1);
    EXPECT_EQ(Tracked::live, 4);
    EXPECT_TRUE(array.remove(ZELSegment(0, 1)));
    EXPECT_EQ(Tracked::live, 2) << "a removed segment is deleted";
    array.removeAll();
    EXPECT_EQ(Tracked::live, 1);
}

TEST_F(OwningArray, RangeErrorNamesTheObjectForm) {
    ZELArray<ZELObject*> array(0, true);
    try {
        array.item(0);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), kObjectsRangeMessage);
    }
}

TEST_F(OwningArray, CopiesCloneAndCompareByIdentity) {
    ZELArray<ZELObject*> array(0, true);
    array.append(Tracked(1));
    array.append(Tracked(2));
    ZELArray<ZELObject*> copy(array);
    EXPECT_EQ(copy.count(), 2);
    EXPECT_NE(copy.item(0), array.item(0));
    EXPECT_TRUE(copy.item(1)->equal(*array.item(1)));
    EXPECT_FALSE(copy.equal(array)) << "objects compare by identity";
    EXPECT_TRUE(ZELArray<ZELObject*>(0, true).equal(ZELArray<ZELObject*>(0, true)));
    EXPECT_EQ(copy.indexOf(array.item(1)), 1) << "the index search uses equal()";
    copy += array;
    EXPECT_EQ(copy.count(), 4);
    EXPECT_EQ(Tracked::live, 6);
}

TEST_F(OwningArray, GrowingKeepsTheSameObjects) {
    ZELArray<ZELObject*> array(1, true);
    auto* object = new Tracked(1, true);
    ZELObject* pointer = object;
    array.append(pointer, true);
    object->invalidate();  // can no longer be cloned
    array.append(Tracked(2));
    EXPECT_EQ(array.item(0), object);
}

TEST_F(OwningArray, DescriptionAndStreamForm) {
    ZELArray<ZELObject*> array(0, true);
    array.append(Tracked(4));
    std::string text = fields(array);
    EXPECT_EQ(text.substr(0, 28), "Count=1;Capacity=1;\nitem[0]=");
    EXPECT_NE(text.find("<v>4</v>\n</Object>\n;\n"), std::string::npos) << text;
    delete array.remove(0);
    array.append(Tracked(5));
    const std::string bytes = streamForm(array);
    EXPECT_EQ(bytes.substr(14), "T5");

    ZELList<ZELObject*> list(0, true);
    list.append(Tracked(6));
    const std::unique_ptr<ZELObject> held(list.item(0));
    list.item(0) = nullptr;  // a nil slot is described as NULL and skipped by the stream form
    EXPECT_EQ(fields(list), "Count=1;Capacity=1;\nitem[0]=NULL;\n");
    EXPECT_EQ(streamForm(list).size(), 14u);
}

TEST_F(OwningArray, OwningListDeletesItsObjects) {
    {
        ZELList<ZELObject*> list(0, true);
        list.append(Tracked(1));
        list.append(Tracked(2));
        list.append(Tracked(3));
        EXPECT_TRUE(list.resize(1));
        EXPECT_EQ(Tracked::live, 1);
        ZELList<ZELObject*> copy(list);
        EXPECT_EQ(Tracked::live, 2);
    }
    EXPECT_EQ(Tracked::live, 0);
}

}  // namespace
