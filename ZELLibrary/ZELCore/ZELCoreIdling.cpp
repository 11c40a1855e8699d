#include "ZELCoreIdling.h"

namespace ZEL {

ZELBaseIdler::ZELBaseIdler() : m_notification(0, kIdleClass, this) {}

bool ZELBaseIdler::isA(const char* name) const {
    if (ZELObject::isA(name)) return true;
    for (const char* own : {objectName(), ZELIdler::objectName(), ZELBaseNotificationSender::objectName()})
        if (isAChain(false, name, own)) return true;
    return false;
}

void ZELBaseIdler::defaultStatus() {
    m_autoIdling = false;
    m_idlingPeriod = 0.0;
}

void ZELBaseIdler::announce(std::uint32_t type, void* params) {
    if (dispatcher() == nullptr) return;
    m_notification.notificationType() = type;
    m_notification.notificationParams(params);
    // Each dispatch delivers its own copy: an observer that changes a setting meanwhile posts a
    // nested notification, which must not turn the one still being delivered into itself.
    const ZELBaseNotification notification(m_notification);
    sendNotification(notification);
}

void ZELBaseIdler::autoIdlingEnabled(bool enabled) {
    if (enabled == m_autoIdling) return;
    m_autoIdling = enabled;
    announce(kAutoIdlingType, &m_autoIdling);
    _autoIdlingDidChange();
}

void ZELBaseIdler::idlingPeriod(double seconds) {
    if (seconds == m_idlingPeriod) return;
    m_idlingPeriod = seconds;
    announce(kIdlingPeriodType, &m_idlingPeriod);
    _idlingPeriodDidChange();
}

void ZELBaseIdler::idle() { announce(kIdleType, m_notification.notificationParams()); }

}  // namespace ZEL
