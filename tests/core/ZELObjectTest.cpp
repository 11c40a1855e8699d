#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ZELObject.h"
#include "ZELOSType.h"
#include "ZELRawData.h"

using namespace ZEL;

namespace {

// A class that overrides nothing but its name: never equal, cannot be cloned.
class Plain : public ZELObject {
public:
    const char* className() const override { return "Plain"; }
};

// A class with content, validity and an isA override, for the public frame operations.
class Counter : public ZELObject {
public:
    explicit Counter(int value = 0) : m_value(value) {}
    Counter(const Counter& other) : ZELObject(), m_value(other.m_value) {}
    const char* className() const override { return "Counter"; }
    bool isA(const char* name) const override { return isAChain(ZELObject::isA(name), name, "Counter"); }
    bool isValid() const override { return m_value >= 0; }
    void fail(ZELStatus status) { setError(status); }
    int value() const { return m_value; }

protected:
    ZELObject* _clone() const override { return new Counter(*this); }
    void _readableDescription(std::ostream& s) const override { s << "<value>" << m_value << "</value>\n"; }
    bool _compare(const ZELObject& other) const override {
        return m_value == dynamic_cast<const Counter&>(other).m_value;
    }
    void _copy(const ZELObject& other) override { m_value = dynamic_cast<const Counter&>(other).m_value; }

private:
    int m_value;
};

class SubCounter : public Counter {
public:
    using Counter::Counter;
    const char* className() const override { return "SubCounter"; }
};

}  // namespace

TEST(ZELObject_Identity, ClassNamesAndIsA) {
    ZELObject root;
    Counter counter;
    SubCounter sub;
    EXPECT_STREQ(root.className(), "ZELObject");
    EXPECT_STREQ(ZELObject::objectName(), "ZELObject");
    EXPECT_TRUE(root.isA("ZELObject"));
    EXPECT_FALSE(root.isA(nullptr));
    EXPECT_FALSE(counter.isA("ZELObject"));  // the root answers only for its own dynamic class
    EXPECT_TRUE(counter.isA("Counter"));
    EXPECT_TRUE(sub.isA("SubCounter"));
    EXPECT_TRUE(sub.isA("Counter"));
    EXPECT_FALSE(sub.isA("counter"));  // exact and case-sensitive
}

TEST(ZELObject_Identity, UidsAreDistinctAcrossThreadsAndShapedAsThreeNumbers) {
    constexpr int kThreads = 4, kPerThread = 5000;  // more than one block of numbers per thread
    std::vector<std::vector<std::string>> uids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&uids, t] {
            for (int i = 0; i < kPerThread; ++i) uids[t].push_back(ZELObject().uid());
        });
    for (auto& thread : threads) thread.join();
    std::set<std::string> all;
    for (const auto& list : uids) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));

    const std::string uid = ZELObject().uid();
    EXPECT_LE(uid.size(), 32u);
    unsigned long a, b, c;
    char tail;
    EXPECT_EQ(std::sscanf(uid.c_str(), "%lu.%lu.%lu%c", &a, &b, &c, &tail), 3);
}

// The text is written on the first request; threads asking one object at once all get the one
// buffer that is kept (under the sanitizers, a second buffer would also show as a leak).
TEST(ZELObject_Identity, FirstUidRequestsFromManyThreadsShareOneText) {
    constexpr int kThreads = 8, kObjects = 200;
    for (int round = 0; round < kObjects; ++round) {
        const ZELObject object;
        std::vector<const char*> seen(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { seen[t] = object.uid(); });
        for (auto& thread : threads) thread.join();
        for (const char* text : seen) EXPECT_EQ(text, object.uid());
    }
}

TEST(ZELObject_Identity, CopiesGetAFreshUidAndStatus) {
    Counter original(5);
    original.fail(paramErr);
    Counter copy(original);
    EXPECT_STRNE(copy.uid(), original.uid());
    EXPECT_EQ(copy.error(), noErr);
    EXPECT_EQ(copy.value(), 5);
}

// The C library's generator of the process (random() on POSIX systems, rand() on Windows).
namespace {
#ifdef _WIN32
void seedProcessRandom(unsigned seed) { std::srand(seed); }
long processRandom() { return std::rand(); }
#else
void seedProcessRandom(unsigned seed) { srandom(seed); }
long processRandom() { return random(); }
#endif
}  // namespace

TEST(ZELObject_Identity, ProcessRandomGeneratorIsLeftAlone) {
    seedProcessRandom(1234);
    const long expected = processRandom();
    seedProcessRandom(1234);
    ZELObject a, b;
    EXPECT_EQ(processRandom(), expected);
}

TEST(ZELObject_Frame, EqualCloneCopy) {
    Plain p1, p2;
    EXPECT_TRUE(p1.equal(p1));   // identity shortcut even without _compare
    EXPECT_FALSE(p1.equal(p2));  // the root's _compare says no
    EXPECT_EQ(p1.clone(), nullptr);

    Counter a(1), b(1), c(2);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
    EXPECT_FALSE(a.equal(p1));

    std::unique_ptr<ZELObject> cloned(c.clone());
    ASSERT_NE(cloned, nullptr);
    EXPECT_STREQ(cloned->className(), "Counter");
    EXPECT_TRUE(cloned->equal(c));
    EXPECT_EQ(Counter(-1).clone(), nullptr);  // invalid objects are not cloned

    a.copy(p1);  // unrelated class: refused, unchanged
    EXPECT_EQ(a.value(), 1);
    static_cast<ZELObject&>(a) = c;  // the root's operator= goes through copy
    EXPECT_EQ(a.value(), 2);
    SubCounter sub(7);
    a.copy(sub);  // a Counter does not accept a SubCounter by name ("SubCounter" is not in its chain)
    EXPECT_EQ(a.value(), 2);
    sub.copy(a);  // but a SubCounter accepts a Counter
    EXPECT_EQ(sub.value(), 2);
}

TEST(ZELObject_Frame, ReadableDescription) {
    ZELObject root;
    std::ostringstream out;
    root.readableDescription(out);
    EXPECT_EQ(out.str(), std::string("<Object\tclass=ZELObject uid=\"") + root.uid() +
                             "\" valid=\"YES\" Error=\"0\">\n</Object>\n");

    Counter invalid(-3);
    invalid.fail(memAllocErr);
    std::ostringstream described;
    invalid.readableDescription(described);
    EXPECT_NE(described.str().find("valid=\"NO\" Error=\"-108\">\n<value>-3</value>\n</Object>\n"), std::string::npos);
}

TEST(ZELObject_Frame, StreamForm) {
    ZELObject root;
    std::ostringstream out;
    out << root;
    EXPECT_EQ(out.str(), std::string("ZELObject ") + root.uid());

    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    root.write(failed);
    failed.clear();
    EXPECT_EQ(failed.str(), "");
}

TEST(ZELObject_Frame, IsValidInstance) {
    ZELStatus status = 12;
    ZELObject* none = nullptr;
    EXPECT_FALSE(ZELObject::isValidInstance(none, status, true));
    EXPECT_EQ(status, invalidPointerErr);

    ZELObject* good = new Counter(1);
    EXPECT_TRUE(ZELObject::isValidInstance(good, status, true));
    EXPECT_EQ(status, noErr);
    delete good;

    auto* bad = new Counter(-1);
    bad->fail(paramErr);
    ZELObject* kept = bad;
    EXPECT_FALSE(ZELObject::isValidInstance(kept, status, false));
    EXPECT_EQ(status, paramErr);
    EXPECT_EQ(kept, bad);
    EXPECT_FALSE(ZELObject::isValidInstance(kept, status, true));  // deleted (ASan checks it)
    EXPECT_EQ(kept, nullptr);
}
