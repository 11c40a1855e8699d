#include "ZELCoreMedia.h"

#include "ZELCore2DGeometry.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <ostream>

namespace ZEL {
namespace ZELMultimedia {

namespace {

const char* yesNo(bool value) { return value ? "YES" : "NO"; }

#ifdef _WIN32
// Windows' C library has no local time before 1970: such a time is turned into fields here, with
// the standard-time offset of the zone and the proleptic Gregorian calendar.
std::tm* localTime(const std::time_t* time, std::tm* out) {
    if (*time >= 0) return localtime_s(out, time) == 0 ? out : nullptr;
    _tzset();
    const long long local = static_cast<long long>(*time) - _timezone;  // seconds west of UTC
    long long days = local / 86400, rest = local % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days since 1970-01-01 to a civil date (H. Hinnant's algorithm, eras of 400 years from 0000-03-01).
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    *out = std::tm{};
    out->tm_year = static_cast<int>(year - 1900);
    out->tm_mon = month - 1;
    out->tm_mday = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    out->tm_hour = static_cast<int>(rest / 3600);
    out->tm_min = static_cast<int>(rest / 60 % 60);
    out->tm_sec = static_cast<int>(rest % 60);
    out->tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return out;
}

// The C library's asctime text. Windows' own pads the day with a zero ("Jan 01"), so it is written
// as the C standard defines it; years past 9999 have no such text.
char* asctimeText(const std::tm* time, char* text) {
    static const char kDays[][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char kMonths[][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (time->tm_wday < 0 || time->tm_wday > 6 || time->tm_mon < 0 || time->tm_mon > 11 ||
        time->tm_year + 1900 > 9999)
        return nullptr;
    std::snprintf(text, 26, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", kDays[time->tm_wday], kMonths[time->tm_mon],
                  time->tm_mday, time->tm_hour, time->tm_min, time->tm_sec, time->tm_year + 1900);
    return text;
}
#else
std::tm* localTime(const std::time_t* time, std::tm* out) { return localtime_r(time, out); }
char* asctimeText(const std::tm* time, char* text) { return asctime_r(time, text); }
#endif

// The ctime text of the time in local time ("Thu Jan  1 00:00:00 1970\n"); a time that has no such
// text puts the stream in its bad state instead.
void writeCalendarTime(std::ostream& stream, ZELCalendarTime seconds) {
    const std::time_t time = seconds;
    std::tm local{};
    char text[26];  // the size asctime_r requires
    if (localTime(&time, &local) == nullptr || asctimeText(&local, text) == nullptr) {
        stream.setstate(std::ios::badbit);
        return;
    }
    stream << text;
}

}  // namespace

// --- sample descriptions ------------------------------------------------------------------------

bool ZELCoreSampleDescription::isA(const char* name) const {
    return isAChain(ZELObject::isA(name), name, "ZELCoreSampleDescription");
}

bool ZELCoreSampleDescription::isValid() const { return descriptionData() != nullptr && sizeOfDescription() != 0; }

void ZELCoreSampleDescription::defaultStatus() {
    ZELObject::defaultStatus();
    if (isValid()) std::memset(descriptionData(), 0, static_cast<std::size_t>(sizeOfDescription()));
}

void ZELCoreSampleDescription::_readableDescription(std::ostream& stream) const {
    stream << "<version>" << version() << "</version>\n<size>" << sizeOfDescription() << "</size>\n<format>\n";
    format().readableDescription(stream);
    stream << "</format>\n";
}

bool ZELCoreVideoSampleDescription::isA(const char* name) const {
    return isAChain(ZELCoreSampleDescription::isA(name), name, "ZELCoreVideoSampleDescription");
}

void ZELCoreVideoSampleDescription::_readableDescription(std::ostream& stream) const {
    ZELCoreSampleDescription::_readableDescription(stream);
    stream << "<dimensions>\n";
    dimensions().readableDescription(stream);
    stream << "</dimensions>\n"
           << "<depth>" << bitsDepth() << "</depth>\n"
           << "<hres>" << horizontalResolution() << "</hres>\n"
           << "<vres>" << verticalResolution() << "</vres>\n"
           << "<samplescount>" << samplesCount() << "</samplescount>\n"
           << "<datasize>" << dataSize() << "</datasize>\n"
           << "<activebounds>\n";
    activeBounds().readableDescription(stream);
    stream << "</activebounds>\n";
}

bool ZELCoreAudioSampleDescription::isA(const char* name) const {
    return isAChain(ZELCoreSampleDescription::isA(name), name, "ZELCoreAudioSampleDescription");
}

void ZELCoreAudioSampleDescription::_readableDescription(std::ostream& stream) const {
    ZELCoreSampleDescription::_readableDescription(stream);
    stream << "<rate>" << sampleRate() << "</rate>\n"
           << "<bytesPerPacket>" << bytesPerPacket() << "</bytesPerPacket>\n"
           << "<framesPerPacket>" << framesPerPacket() << "</framesPerPacket>\n"
           << "<bytesPerFrame>" << bytesPerFrame() << "</bytesPerFrame>\n"
           << "<channelsPerFrame>" << channelsPerFrame() << "</channelsPerFrame>\n"
           << "<bitsPerChannel>" << bitsPerChannel() << "</bitsPerChannel>\n";
}

// --- media containers ---------------------------------------------------------------------------

bool ZELCoreMediaContainer::isA(const char* name) const {
    return isAChain(ZELObject::isA(name), name, "ZELCoreMediaContainer");
}

bool ZELCoreMediaContainer::empty() const { return size() <= 0; }

void ZELCoreMediaContainer::_readableDescription(std::ostream& stream) const {
    const std::unique_ptr<ZELCString> title(name());
    stream << "<name>";
    if (title == nullptr)
        stream << "Untitled";
    else if (title->length() > 0)  // an empty string has no character buffer at all
        stream.write(title->data(), title->length());
    stream << "</name>\n"
           << "<threadSafe>" << yesNo(isThreadSafe()) << "</threadSafe>\n"
           << "<hasVisual>" << yesNo(hasVisualContents()) << "</hasVisual>\n"
           << "<hasAudio>" << yesNo(hasAudioContents()) << "</hasAudio>\n"
           << "<childrencount>" << childrenCount() << "</childrencount>\n"
           << "<creationDate>";
    writeCalendarTime(stream, creationDate());
    stream << "</creationDate>\n<modificationDate>";
    writeCalendarTime(stream, modificationDate());
    stream << "</modificationDate>\n";
}

// --- samples table ------------------------------------------------------------------------------

ZELCoreSamplesTable::ZELCoreSamplesTable(const ZELCoreSamplesTable& other)
    : ZELObject(), m_offset(other.m_offset), m_size(other.m_size), m_count(other.m_count), m_flags(other.m_flags) {}

bool ZELCoreSamplesTable::isA(const char* name) const {
    return isAChain(ZELObject::isA(name), name, "ZELCoreSamplesTable");
}

std::int64_t ZELCoreSamplesTable::sampleSize() const {
    const std::int64_t samples = count();
    return samples > 0 ? m_size / samples : 0;
}

void ZELCoreSamplesTable::defaultStatus() {
    ZELObject::defaultStatus();
    m_offset = m_size = m_count = 0;
    m_flags = 0;
}

void ZELCoreSamplesTable::_readableDescription(std::ostream& stream) const {
    stream << "<offset>" << m_offset << "</offset>\n<size>" << m_size << "</size>\n<count>" << count()
           << "</count>\n<sampleSize>" << sampleSize() << "</sampleSize>\n<flags>" << m_flags << "</flags>\n";
}

bool ZELCoreSamplesTable::_compare(const ZELObject& other) const {
    const auto& table = dynamic_cast<const ZELCoreSamplesTable&>(other);
    return m_offset == table.m_offset && m_size == table.m_size && m_count == table.m_count &&
           m_flags == table.m_flags;
}

void ZELCoreSamplesTable::_copy(const ZELObject& other) {
    const auto& table = dynamic_cast<const ZELCoreSamplesTable&>(other);
    m_offset = table.m_offset;
    m_size = table.m_size;
    m_count = table.m_count;
    m_flags = table.m_flags;
}

}  // namespace ZELMultimedia
}  // namespace ZEL
