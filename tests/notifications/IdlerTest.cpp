#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "ZELCoreIdling.h"

using namespace ZEL;

namespace {

// An idler that counts its hook calls.
class CountingIdler : public ZELBaseIdler {
public:
    int autoHooks = 0, periodHooks = 0;

protected:
    void _autoIdlingDidChange() override { ++autoHooks; }
    void _idlingPeriodDidChange() override { ++periodHooks; }
};

// What an observer saw, including what the params pointed at during the call.
struct Delivery {
    std::uint32_t notificationClass, type;
    const void* params;
    const ZELObject* sender;
    double reading;  // the flag (0 or 1) or the period read through params; NaN for 'IDLE'
};

class DeliveryLog : public ZELBaseNotificationObserver {
public:
    bool handleNotification(const ZELBaseNotification& n) override {
        double reading = std::numeric_limits<double>::quiet_NaN();
        if (n.notificationType() == ZELBaseIdler::kAutoIdlingType)
            reading = *static_cast<const bool*>(n.notificationParams()) ? 1 : 0;
        else if (n.notificationType() == ZELBaseIdler::kIdlingPeriodType)
            reading = *static_cast<const double*>(n.notificationParams());
        deliveries.push_back({n.notificationClass(), n.notificationType(), n.notificationParams(), n.sender(), reading});
        return false;
    }
    std::vector<Delivery> deliveries;
};

bool sameReading(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

TEST(ZELBaseIdler_Settings, EachChangeIsAnnouncedOnce) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    CountingIdler idler;
    DeliveryLog observer;
    ZELBaseNotificationDispatcher dispatcher;
    dispatcher.add(&observer);
    idler.dispatcher(&dispatcher);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool delivers;
        std::uint32_t type;
        double reading;
        int autoHooks, periodHooks;
    };
    const Step steps[] = {
        {"idle first", [&] { idler.idle(); }, true, ZELBaseIdler::kIdleType, kNaN, 0, 0},
        {"auto on", [&] { idler.autoIdlingEnabled(true); }, true, ZELBaseIdler::kAutoIdlingType, 1, 1, 0},
        {"auto on again", [&] { idler.autoIdlingEnabled(true); }, false, 0, 0, 1, 0},
        {"period 0.5", [&] { idler.idlingPeriod(0.5); }, true, ZELBaseIdler::kIdlingPeriodType, 0.5, 1, 1},
        {"period 0.5 again", [&] { idler.idlingPeriod(0.5); }, false, 0, 0, 1, 1},
        {"idle", [&] { idler.idle(); }, true, ZELBaseIdler::kIdleType, kNaN, 1, 1},
        {"period NaN", [&] { idler.idlingPeriod(kNaN); }, true, ZELBaseIdler::kIdlingPeriodType, kNaN, 1, 2},
        {"period NaN again", [&] { idler.idlingPeriod(kNaN); }, true, ZELBaseIdler::kIdlingPeriodType, kNaN, 1, 3},
        {"auto off", [&] { idler.autoIdlingEnabled(false); }, true, ZELBaseIdler::kAutoIdlingType, 0, 2, 3},
    };
    for (const Step& step : steps) {
        const std::size_t before = observer.deliveries.size();
        step.act();
        SCOPED_TRACE(step.what);
        EXPECT_EQ(idler.autoHooks, step.autoHooks);
        EXPECT_EQ(idler.periodHooks, step.periodHooks);
        ASSERT_EQ(observer.deliveries.size(), before + (step.delivers ? 1 : 0));
        if (!step.delivers) continue;
        const Delivery& got = observer.deliveries.back();
        EXPECT_EQ(got.notificationClass, ZELBaseIdler::kIdleClass);
        EXPECT_EQ(got.type, step.type);
        EXPECT_EQ(got.sender, static_cast<const ZELObject*>(&idler));
        EXPECT_TRUE(sameReading(got.reading, step.reading)) << got.reading;
    }

    // 'IDLE' carries the params of the notification before it: the period's address.
    EXPECT_EQ(observer.deliveries[5].params, observer.deliveries[3].params);
    EXPECT_EQ(observer.deliveries[0].params, nullptr);
    EXPECT_NE(observer.deliveries[1].params, observer.deliveries[3].params);
    EXPECT_FALSE(idler.autoIdlingEnabled());
    EXPECT_TRUE(std::isnan(idler.idlingPeriod()));
}

// Observers that change a setting while a notification is delivered: every observer gets every
// notification once, the nested ones first, and the outer one still as what it was.
TEST(ZELBaseIdler_Settings, NestedAnnouncementsReachEveryObserverOnce) {
    CountingIdler idler;
    ZELBaseNotificationDispatcher dispatcher;
    idler.dispatcher(&dispatcher);
    // Reacts to one type by calling `act`, and logs every delivery.
    class Reacting : public DeliveryLog {
    public:
        Reacting(std::uint32_t on, std::function<void()> act) : m_on(on), m_act(std::move(act)) {}
        bool handleNotification(const ZELBaseNotification& n) override {
            DeliveryLog::handleNotification(n);
            if (n.notificationType() == m_on) m_act();
            return false;
        }

    private:
        std::uint32_t m_on;
        std::function<void()> m_act;
    };
    Reacting periodOnIdle(ZELBaseIdler::kIdleType, [&] { idler.idlingPeriod(0.25); });
    Reacting autoOnPeriod(ZELBaseIdler::kIdlingPeriodType, [&] { idler.autoIdlingEnabled(true); });
    DeliveryLog last;
    for (ZELBaseNotificationObserver* observer :
         std::initializer_list<ZELBaseNotificationObserver*>{&periodOnIdle, &autoOnPeriod, &last})
        dispatcher.add(observer);

    idler.idle();  // 'IDLE' leads to 'TIME' at depth 2, which leads to 'AUTO' at depth 3
    const std::uint32_t idle = ZELBaseIdler::kIdleType, period = ZELBaseIdler::kIdlingPeriodType,
                        automatic = ZELBaseIdler::kAutoIdlingType;
    const struct {
        const DeliveryLog& log;
        std::vector<std::uint32_t> types;
    } expected[] = {{periodOnIdle, {idle, period, automatic}},
                    {autoOnPeriod, {period, automatic, idle}},
                    {last, {automatic, period, idle}}};
    for (const auto& e : expected) {
        std::vector<std::uint32_t> types;
        for (const Delivery& d : e.log.deliveries) {
            types.push_back(d.type);
            if (d.type == period) {
                EXPECT_EQ(d.reading, 0.25);
            }
            if (d.type == automatic) {
                EXPECT_EQ(d.reading, 1.0);
            }
        }
        EXPECT_EQ(types, e.types);
    }
    EXPECT_EQ(idler.periodHooks, 1);
    EXPECT_EQ(idler.autoHooks, 1);
}

TEST(ZELBaseIdler_Settings, WithoutADispatcherValuesAndHooksOnly) {
    CountingIdler idler;
    DeliveryLog observer;
    ZELBaseNotificationDispatcher dispatcher;
    dispatcher.add(&observer);  // never attached to the idler

    idler.autoIdlingEnabled(true);
    idler.idlingPeriod(2.0);
    idler.idle();
    EXPECT_TRUE(idler.autoIdlingEnabled());
    EXPECT_EQ(idler.idlingPeriod(), 2.0);
    EXPECT_EQ(idler.autoHooks, 1);
    EXPECT_EQ(idler.periodHooks, 1);
    EXPECT_TRUE(observer.deliveries.empty());
    EXPECT_EQ(idler.dispatcher(), nullptr);
}

TEST(ZELBaseIdler_Settings, ResetSendsNothingAndKeepsTheStatus) {
    CountingIdler idler;
    DeliveryLog observer;
    ZELBaseNotificationDispatcher dispatcher;
    dispatcher.add(&observer);
    idler.dispatcher(&dispatcher);
    idler.autoIdlingEnabled(true);
    idler.idlingPeriod(1.5);
    observer.deliveries.clear();

    idler.defaultStatus();
    EXPECT_FALSE(idler.autoIdlingEnabled());
    EXPECT_EQ(idler.idlingPeriod(), 0.0);
    EXPECT_TRUE(observer.deliveries.empty());
    EXPECT_EQ(idler.autoHooks, 1);
    EXPECT_EQ(idler.periodHooks, 1);
    EXPECT_EQ(idler.dispatcher(), &dispatcher);
}

TEST(ZELBaseIdler_Identity, NamesItAnswersFor) {
    const ZELBaseIdler idler;
    const struct {
        const char* name;
        bool answer;
    } cases[] = {{"ZELBaseIdler", true},  {"ZELIdler", true},   {"ZELBaseNotificationSender", true},
                 {"ZELObject", false},    {"zelidler", false},  {"ZELBaseNotification", false},
                 {nullptr, false}};
    for (const auto& c : cases) EXPECT_EQ(idler.isA(c.name), c.answer) << (c.name ? c.name : "nil");
    EXPECT_STREQ(idler.className(), "ZELBaseIdler");
    EXPECT_STREQ(ZELIdler::objectName(), "ZELIdler");
    EXPECT_EQ(idler.clone(), nullptr);
}
