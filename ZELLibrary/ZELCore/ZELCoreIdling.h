// Idlers: objects told from outside when idle time occurs, which announce that moment and changes
// of their settings (automatic idling, idling period) as notifications. Nothing here drives them:
// running a timer with the period while automatic idling is on belongs to the owner or a subclass.
#pragma once

#include "ZELCoreNotification.h"

namespace ZEL {

class ZELIdler {
public:
    virtual ~ZELIdler() = default;

    static const char* objectName() { return "ZELIdler"; }

    virtual void idle() = 0;
    virtual bool autoIdlingEnabled() const = 0;
    virtual void autoIdlingEnabled(bool enabled) = 0;
    // In seconds.
    virtual double idlingPeriod() const = 0;
    virtual void idlingPeriod(double seconds) = 0;
};

// Keeps the settings and posts, through its dispatcher when one is set, a notification of class
// 'IDLE' whose type says what happened:
//   'IDLE'  idle() was called; params unchanged from the previous notification
//   'AUTO'  automatic idling changed; params: the address of the flag
//   'TIME'  the idling period changed; params: the address of the period
// Observers get a reference to a copy of the idler's notification, valid during the call only; a
// change of a setting made by an observer is announced in a nested dispatch of its own.
class ZELBaseIdler : public ZELObject, public ZELIdler, public ZELBaseNotificationSender {
public:
    static constexpr std::uint32_t kIdleClass = ZELFourCharCode("IDLE");
    static constexpr std::uint32_t kIdleType = ZELFourCharCode("IDLE");
    static constexpr std::uint32_t kAutoIdlingType = ZELFourCharCode("AUTO");
    static constexpr std::uint32_t kIdlingPeriodType = ZELFourCharCode("TIME");

    ZELBaseIdler();
    // The notification names its idler as sender: an idler is never copied.
    ZELBaseIdler(const ZELBaseIdler&) = delete;
    ZELBaseIdler& operator=(const ZELBaseIdler&) = delete;

    static const char* objectName() { return "ZELBaseIdler"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override;

    // Both settings to their initial values; the status and the notification stay, nothing is sent.
    void defaultStatus() override;

protected:
    // Called after a setting changed (whether or not a dispatcher is set).
    virtual void _autoIdlingDidChange() {}
    virtual void _idlingPeriodDidChange() {}

public:
    bool autoIdlingEnabled() const override { return m_autoIdling; }
    void autoIdlingEnabled(bool enabled) override;
    double idlingPeriod() const override { return m_idlingPeriod; }
    // A NaN never equals the stored period, so it is always stored and announced.
    void idlingPeriod(double seconds) override;
    void idle() override;

private:
    void announce(std::uint32_t type, void* params);

    bool m_autoIdling = false;
    double m_idlingPeriod = 0.0;
    ZELBaseNotification m_notification;
};

}  // namespace ZEL
