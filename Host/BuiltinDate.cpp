// BuiltinDate.cpp: the host's Date. TotalSeconds counts seconds from 1904-01-01 00:00:00 in the
// date's own time; the calendar fields are derived from it (proleptic Gregorian calendar) and
// setting one recomputes TotalSeconds, carrying out-of-range values (month 13, day 32) over.
#include <cmath>

#include "internal/BuiltinSupport.h"

namespace ZEL::ZELHost::detail {

namespace {

struct DateData {
    double totalSeconds;
    double gmtOffset;  // hours
};

struct CivilTime {
    std::int64_t year;
    std::int64_t month;  // 1..12
    std::int64_t day;    // 1..31
    std::int64_t hour;
    std::int64_t minute;
    std::int64_t second;
};

constexpr std::int64_t kSecondsPerDay = 86400;
// 24107 follows from the 66 years from 1904 to 1970, with 17 leap years among them (1904 to 1968):
// 66 * 365 + 17.
constexpr std::int64_t kDays1904To1970 = 24107;

// Integer division rounded toward negative infinity, unlike C++ truncation: floorDiv(-1, 12) is -1
// where -1 / 12 is 0. The calendar code below relies on this for days and months before the epoch.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days from 1970-01-01 to the given date, counting in 400-year eras that start on 1 March so
// that the leap day falls at the end of each year.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    // Worked check for 1970-01-01: year becomes 1969, era 4, yearOfEra 369, monthFromMarch 10,
    // dayOfYear 306, dayOfEra 135080, and 4 * 146097 + 135080 - 719468 = 0.
    year -= month <= 2;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t monthFromMarch = (month + 9) % 12;
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Inverse of daysFromCivil. It adds back the same 719468 and splits the count into era and day of
// era, then year, day of year and month counted from March. January and February belong to the
// next civil year, hence the +1 to the year for month <= 2.
void civilFromDays(std::int64_t days, CivilTime& out) {
    days += 719468;
    const std::int64_t era = floorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    out.day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    out.month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    out.year = yearOfEra + era * 400 + (out.month <= 2);
}

// Floors first, so fractional and negative seconds land in the right day. For example, -1 gives
// day -1 and second 86399, that is 1903-12-31 23:59:59. The fraction of a second is dropped from
// the fields.
CivilTime fieldsOf(double totalSeconds) {
    const auto whole = static_cast<std::int64_t>(std::floor(totalSeconds));
    const std::int64_t days = floorDiv(whole, kSecondsPerDay);
    const std::int64_t secondOfDay = whole - days * kSecondsPerDay;
    CivilTime time{};
    // Example: 24107 * 86400 + 3661.5 seconds gives days 24107, so civilFromDays(0) yields
    // 1970-01-01, and 3661 seconds into the day make 01:01:01.
    civilFromDays(days - kDays1904To1970, time);
    time.hour = secondOfDay / 3600;
    time.minute = secondOfDay / 60 % 60;
    time.second = secondOfDay % 60;
    return time;
}

// Builds TotalSeconds from fields that may be out of range. Month is first brought into 1..12 by
// carrying whole years: month 13 becomes January of the next year, month 0 December of the
// previous one. Day, hour, minute and second are then added as plain offsets from the first of
// that month, so day 32 of January lands on 1 February.
double secondsOf(CivilTime time, double fraction) {
    time.year += floorDiv(time.month - 1, 12);
    time.month = time.month - 1 - floorDiv(time.month - 1, 12) * 12 + 1;
    const std::int64_t days = daysFromCivil(time.year, time.month, 1) + time.day - 1 + kDays1904To1970;
    const std::int64_t seconds = days * kSecondsPerDay + time.hour * 3600 + time.minute * 60 + time.second;
    // The fraction restores the sub-second part that the integer fields cannot hold.
    return static_cast<double>(seconds) + fraction;
}

extern REALclassDefinition kDateClass;

DateData* dateOf(REALobject self) {
    return builtinData<DateData>(self, kDateClass);
}

// A new Date starts at Runtime::now(); gmtOffset is not set here.
void dateConstructor(REALobject self) {
    if (DateData* date = dateOf(self)) date->totalSeconds = Runtime::current()->now();
}

// TotalSeconds (param 0) and GMTOffset (param 1).
double dateGetDouble(REALobject self, RBInteger param) {
    const DateData* date = dateOf(self);
    if (!date) return 0.0;
    // GMTOffset is stored and returned, but the calendar fields read totalSeconds alone.
    return param == 0 ? date->totalSeconds : date->gmtOffset;
}

void dateSetDouble(REALobject self, RBInteger param, double value) {
    DateData* date = dateOf(self);
    if (!date) return;
    (param == 0 ? date->totalSeconds : date->gmtOffset) = value;
}

// The calendar fields: Year 0, Month 1, Day 2, Hour 3, Minute 4, Second 5.
std::int64_t* fieldOf(CivilTime& time, RBInteger param) {
    // The array holds pointers into the caller's CivilTime, so the result is valid only while that
    // object lives; params outside 0..5 give null.
    std::int64_t* fields[] = {&time.year, &time.month, &time.day, &time.hour, &time.minute, &time.second};
    return param >= 0 && param < 6 ? fields[param] : nullptr;
}

RBInteger dateGetField(REALobject self, RBInteger param) {
    const DateData* date = dateOf(self);
    if (!date) return 0;
    // Fields are recomputed from totalSeconds on every read; nothing is cached.
    CivilTime time = fieldsOf(date->totalSeconds);
    const std::int64_t* field = fieldOf(time, param);
    return field ? *field : 0;
}

void dateSetField(REALobject self, RBInteger param, RBInteger value) {
    DateData* date = dateOf(self);
    if (!date) return;
    CivilTime time = fieldsOf(date->totalSeconds);
    std::int64_t* field = fieldOf(time, param);
    if (!field) return;
    *field = value;
    // Only the chosen field changes before secondsOf rebuilds TotalSeconds, and the old sub-second
    // fraction is kept. Setting Day to 0 on 1 March yields the last day of February.
    date->totalSeconds = secondsOf(time, date->totalSeconds - std::floor(date->totalSeconds));
}

REALproperty kDateProperties[] = {
    builtinProperty("TotalSeconds", "Double", bound(dateGetDouble), bound(dateSetDouble)),
    builtinProperty("GMTOffset", "Double", bound(dateGetDouble), bound(dateSetDouble), 1),
    builtinProperty("Year", "Integer", bound(dateGetField), bound(dateSetField)),
    builtinProperty("Month", "Integer", bound(dateGetField), bound(dateSetField), 1),
    builtinProperty("Day", "Integer", bound(dateGetField), bound(dateSetField), 2),
    builtinProperty("Hour", "Integer", bound(dateGetField), bound(dateSetField), 3),
    builtinProperty("Minute", "Integer", bound(dateGetField), bound(dateSetField), 4),
    builtinProperty("Second", "Integer", bound(dateGetField), bound(dateSetField), 5),
};

REALclassDefinition kDateClass = builtinClass("Date", nullptr, sizeof(DateData), dateConstructor, nullptr, kDateProperties, countOf(kDateProperties), nullptr, 0);

}  // namespace

std::vector<REALclassDefinition*> dateClasses() {
    return {&kDateClass};
}

// Sets TotalSeconds through the property setter, overriding whatever the fresh instance held.
REALobject newDate(double totalSeconds) {
    REALobject date = newBuiltin(kDateClass);
    dateSetDouble(date, 0, totalSeconds);
    return date;
}

}  // namespace ZEL::ZELHost::detail
