/*
 * Implements the media time and format values: an SMPTE time code whose flags word carries the
 * valid and running bits, a time segment whose start and duration are counted in scale units and
 * turned into seconds on demand, a volume checked against its range, and the abstract media
 * format. The time code, segment, volume and format each override the ZELObject hooks for reset,
 * readable description, comparison and copying. The media format owns its properties and, when its
 * code changes, drops them before asking the subclass to build new ones; copying clones them
 * instead. Only the time segment also reads and writes a fixed 20-byte binary form.
 */
#include "ZELCoreMultimedia.h"

#include <cstring>
#include <istream>
#include <ostream>

namespace ZEL {
namespace ZELMultimedia {

// --- SMPTE time ---------------------------------------------------------------------------------

ZELSMPTETime::ZELSMPTETime() { resetFields(); }

// Calls this class's _copy by its qualified name, so every field is taken from other.
ZELSMPTETime::ZELSMPTETime(const ZELSMPTETime& other) : ZELObject() { ZELSMPTETime::_copy(other); }

// A fresh or reset time has all counts at zero, the 25-frame type and only the valid bit set, so
// it is valid and not running.
void ZELSMPTETime::resetFields() {
    m_subframes = m_subframeDivisor = 0;
    m_hours = m_minutes = m_seconds = m_frames = 0;
    m_counter = 0;
    m_type = kSMPTEType25;
    m_flags = kValidFlag;
}

// Touches only the running bit; the valid bit and any other bits keep their state.
void ZELSMPTETime::running(bool state) {
    if (state)
        m_flags |= kRunningFlag;
    else
        m_flags &= ~kRunningFlag;
}

void ZELSMPTETime::defaultStatus() {
    ZELObject::defaultStatus();
    resetFields();
}

void ZELSMPTETime::_readableDescription(std::ostream& stream) const {
    stream << "<running>" << (running() ? "YES" : "NO") << "</running>\n"
           << "<type>" << m_type << "</type>\n"
           << "<flags>" << m_flags << "</flags>\n"
           << "<frames>" << m_frames << ':' << m_subframes << ':' << m_subframeDivisor << "</frames>\n"
           << "<counter>" << m_counter << "</counter>\n"
           << "<time>" << m_hours << ':' << m_minutes << ':' << m_seconds << "</time>\n";
}

bool ZELSMPTETime::_compare(const ZELObject& other) const {
    // The reference dynamic_cast throws std::bad_cast when other is not a ZELSMPTETime; the same
    // holds for the other _compare and _copy casts in this file.
    const auto& time = dynamic_cast<const ZELSMPTETime&>(other);
    // Every field takes part, flags included, so two times that differ only in the running bit are
    // unequal.
    return m_subframes == time.m_subframes && m_subframeDivisor == time.m_subframeDivisor &&
           m_counter == time.m_counter && m_type == time.m_type && m_flags == time.m_flags &&
           m_hours == time.m_hours && m_minutes == time.m_minutes && m_seconds == time.m_seconds &&
           m_frames == time.m_frames;
}

void ZELSMPTETime::_copy(const ZELObject& other) {
    const auto& time = dynamic_cast<const ZELSMPTETime&>(other);
    m_subframes = time.m_subframes;
    m_subframeDivisor = time.m_subframeDivisor;
    m_counter = time.m_counter;
    m_type = time.m_type;
    m_flags = time.m_flags;
    m_hours = time.m_hours;
    m_minutes = time.m_minutes;
    m_seconds = time.m_seconds;
    m_frames = time.m_frames;
}

// --- time segment -------------------------------------------------------------------------------

ZELCoreTimeSegment::ZELCoreTimeSegment(double start, double duration) : m_segment(start, duration) {}

ZELCoreTimeSegment::ZELCoreTimeSegment(const ZELCoreTimeSegment& other)
    : ZELObject(), m_segment(other.m_segment), m_timeScale(other.m_timeScale) {}

bool ZELCoreTimeSegment::isA(const char* name) const {
    return isAChain(ZELObject::isA(name), name, "ZELCoreTimeSegment");
}

// Divides the units by the scale: start 1200 at scale 600 gives 2.0 seconds, while a scale of 0 or
// a start of 0 or below gives 0.0.
double ZELCoreTimeSegment::startInSeconds() const {
    return m_timeScale >= 1 && start() > 0 ? start() / m_timeScale : 0.0;
}

double ZELCoreTimeSegment::durationInSeconds() const {
    return m_timeScale >= 1 && duration() > 0 ? duration() / m_timeScale : 0.0;
}

double ZELCoreTimeSegment::endInSeconds() const {
    // Unlike start and duration, the sum is not clamped: start -10 and duration 30 at scale 10
    // give 2.0 here while startInSeconds gives 0.0.
    return m_timeScale >= 1 ? (start() + duration()) / m_timeScale : 0.0;
}

ZELPair<double, double> ZELCoreTimeSegment::rangeInSeconds() const {
    // The pair holds start and duration in seconds, not start and end.
    return ZELPair<double, double>(startInSeconds(), durationInSeconds());
}

// The scale plays no part here, so a segment with scale 0 is valid even though every seconds
// conversion then gives 0.
bool ZELCoreTimeSegment::isValid() const { return start() >= 0 && duration() >= 0; }

void ZELCoreTimeSegment::defaultStatus() {
    ZELObject::defaultStatus();
    m_segment.defaultStatus();
    m_timeScale = 0;
}

void ZELCoreTimeSegment::_readableDescription(std::ostream& stream) const {
    stream << "<start>" << start() << "</start>\n"
           << "<startInSec>" << startInSeconds() << "</startInSec>\n"
           << "<duration>" << duration() << "</duration>\n"
           << "<durationInSec>" << durationInSeconds() << "</durationInSec>\n"
           << "<timeScale>" << m_timeScale << "</timeScale>\n";
}

void ZELCoreTimeSegment::_toStream(std::ostream& stream) const {
    // Packs start at offset 0, duration at 8 and the scale at 16 into kStreamSize bytes; memcpy
    // takes the bytes as they lie in memory, with no swapping.
    char bytes[kStreamSize];
    const double start = this->start(), duration = this->duration();
    std::memcpy(bytes, &start, 8);
    std::memcpy(bytes + 8, &duration, 8);
    std::memcpy(bytes + 16, &m_timeScale, 4);
    stream.write(bytes, sizeof bytes);
}

// A stream that ends early leaves the segment as it was.
void ZELCoreTimeSegment::_fromStream(std::istream& stream) {
    char bytes[kStreamSize];
    if (!stream.read(bytes, sizeof bytes)) return;
    double start, duration;
    std::memcpy(&start, bytes, 8);
    std::memcpy(&duration, bytes + 8, 8);
    // Unpacks at the same offsets _toStream writes; the scale goes straight into the member while
    // start and duration go through the pair.
    std::memcpy(&m_timeScale, bytes + 16, 4);
    m_segment.left(start);
    m_segment.right(duration);
}

bool ZELCoreTimeSegment::_compare(const ZELObject& other) const {
    const auto& segment = dynamic_cast<const ZELCoreTimeSegment&>(other);
    // With equal scales the raw units are compared, so no division takes place.
    if (m_timeScale == segment.m_timeScale) return m_segment.equal(segment.m_segment);
    // Different scales: compare in seconds, a side whose scale is not positive taken as it is.
    const auto inSeconds = [](const ZELCoreTimeSegment& s, double units) {
        return s.m_timeScale > 0 ? units / s.m_timeScale : units;
    };
    // With scales 600 and 1000, starts 1200 and 2000 both become 2.0 seconds and match.
    return inSeconds(*this, start()) == inSeconds(segment, segment.start()) &&
           inSeconds(*this, duration()) == inSeconds(segment, segment.duration());
}

void ZELCoreTimeSegment::_copy(const ZELObject& other) {
    const auto& segment = dynamic_cast<const ZELCoreTimeSegment&>(other);
    m_segment.copy(segment.m_segment);
    m_timeScale = segment.m_timeScale;
}

// --- audio volume -------------------------------------------------------------------------------

ZELAudioVolume::ZELAudioVolume(const ZELAudioVolume& other)
    : ZELObject(), m_volume(other.m_volume), m_volumeRange(other.m_volumeRange) {}

// Both bounds are inclusive: volume 1.0 in the range 0 to 1 is valid, and a range whose minimum
// exceeds its maximum makes every volume invalid.
bool ZELAudioVolume::isValid() const { return m_volumeRange.min() <= m_volume && m_volume <= m_volumeRange.max(); }

void ZELAudioVolume::defaultStatus() {
    ZELObject::defaultStatus();
    m_volume = 0.0f;
    // The reset matches the member defaults: volume 0 in the range 0 to 1.
    m_volumeRange.min(0.0f);
    m_volumeRange.max(1.0f);
}

void ZELAudioVolume::_readableDescription(std::ostream& stream) const {
    // The float is widened to double before it is printed.
    stream << "<volume>" << static_cast<double>(m_volume) << "</volume>\n<volumeRange>";
    m_volumeRange.readableDescription(stream);
    stream << "</volumeRange>\n";
}

bool ZELAudioVolume::_compare(const ZELObject& other) const {
    const auto& volume = dynamic_cast<const ZELAudioVolume&>(other);
    // Exact float equality, applied to the range as well.
    return m_volume == volume.m_volume && m_volumeRange.equal(volume.m_volumeRange);
}

void ZELAudioVolume::_copy(const ZELObject& other) {
    const auto& volume = dynamic_cast<const ZELAudioVolume&>(other);
    m_volume = volume.m_volume;
    m_volumeRange.copy(volume.m_volumeRange);
}

// --- media formats ------------------------------------------------------------------------------

bool ZELMediaFormatProperties::isA(const char* name) const {
    return isAChain(ZELObject::isA(name), name, "ZELMediaFormatProperties");
}

ZELMediaFormat::~ZELMediaFormat() = default;

bool ZELMediaFormat::isA(const char* name) const { return isAChain(ZELObject::isA(name), name, "ZELMediaFormat"); }

void ZELMediaFormat::format(const ZELOSType& code) {
    // Setting the present code again returns here and keeps the existing properties untouched.
    if (code.value() == m_format) return;
    m_format = code.value();
    // The old properties are destroyed before _formatChanged runs, so the subclass always starts
    // from none and a code it does not handle leaves none.
    adoptProperties(nullptr);
    _formatChanged();
}

void ZELMediaFormat::adoptProperties(std::unique_ptr<ZELMediaFormatProperties> properties) {
    // Replacing destroys the properties held before; passing nullptr just drops them.
    m_properties = std::move(properties);
}

void ZELMediaFormat::defaultStatus() {
    ZELObject::defaultStatus();
    // Code 0 makes the format invalid; _formatChanged is not called, so no properties are built.
    m_format = 0;
    adoptProperties(nullptr);
}

void ZELMediaFormat::_readableDescription(std::ostream& stream) const {
    stream << "<format>\n";
    format().readableDescription(stream);
    stream << "</format>\n";
    // Without properties an empty element is written.
    if (m_properties == nullptr) {
        stream << "<properties/>\n";
        return;
    }
    stream << "<properties>\n";
    m_properties->readableDescription(stream);
    stream << "</properties>\n";
}

bool ZELMediaFormat::_compare(const ZELObject& other) const {
    const auto& format = dynamic_cast<const ZELMediaFormat&>(other);
    if (m_format != format.m_format) return false;
    // Two formats with the same code match when both lack properties or both have equal ones; one
    // with properties and one without do not.
    if (m_properties == nullptr || format.m_properties == nullptr)
        return m_properties == nullptr && format.m_properties == nullptr;
    return m_properties->equal(*format.m_properties);
}

void ZELMediaFormat::_copy(const ZELObject& other) {
    const auto& format = dynamic_cast<const ZELMediaFormat&>(other);
    m_format = format.m_format;
    // The properties are cloned so each format owns its own; the code is assigned directly and
    // _formatChanged does not run, so the copy's properties come from other rather than being
    // rebuilt.
    std::unique_ptr<ZELMediaFormatProperties> properties;
    if (format.m_properties != nullptr)
        properties.reset(static_cast<ZELMediaFormatProperties*>(format.m_properties->clone()));
    adoptProperties(std::move(properties));
}

bool ZELMediaSampleDescription::isA(const char* name) const {
    return isAChain(ZELObject::isA(name), name, "ZELMediaSampleDescription");
}

void ZELMediaSampleDescription::_readableDescription(std::ostream& stream) const {
    // The version, size and format come from the subclass's overrides.
    stream << "<version>" << version() << "</version>\n<size>" << sizeOfDescription() << "</size>\n<format>\n";
    format().readableDescription(stream);
    stream << "</format>\n";
}

}  // namespace ZELMultimedia
}  // namespace ZEL
