// Time values of media (an SMPTE time code, a time segment on a media time line, a volume level)
// and the abstract media format and sample description that the audio classes implement.
#pragma once

#include <cstdint>
#include <memory>

#include "ZELOSType.h"
#include "ZELPair.h"
#include "ZELRange.h"

namespace ZEL {
namespace ZELMultimedia {

// An SMPTE time code laid out as Core Audio's SMPTE time record. No field is range-checked.
class ZELSMPTETime : public ZELObject {
public:
    // The Core Audio SMPTE time types, the values of the type field.
    enum : std::uint32_t {
        kSMPTEType24 = 0,
        kSMPTEType25 = 1,
        kSMPTEType30Drop = 2,
        kSMPTEType30 = 3,
        kSMPTEType2997 = 4,
        kSMPTEType2997Drop = 5,
        kSMPTEType60 = 6,
        kSMPTEType5994 = 7,
        kSMPTEType60Drop = 8,
        kSMPTEType5994Drop = 9,
        kSMPTEType50 = 10,
        kSMPTEType2398 = 11,
    };
    // Bits of the flags field; the others carry no meaning.
    static constexpr std::uint32_t kValidFlag = 1;
    static constexpr std::uint32_t kRunningFlag = 2;

    ZELSMPTETime();
    ZELSMPTETime(const ZELSMPTETime& other);
    ZELSMPTETime& operator=(const ZELSMPTETime& other) {
        ZELObject::operator=(other);
        return *this;
    }

    static const char* objectName() { return "ZELSMPTETime"; }
    const char* className() const override { return objectName(); }

    const std::uint32_t& type() const { return m_type; }
    std::uint32_t& type() { return m_type; }
    const std::uint32_t& flags() const { return m_flags; }
    std::uint32_t& flags() { return m_flags; }
    const std::uint32_t& counter() const { return m_counter; }
    std::uint32_t& counter() { return m_counter; }
    const std::int16_t& frames() const { return m_frames; }
    std::int16_t& frames() { return m_frames; }
    const std::int16_t& subframes() const { return m_subframes; }
    std::int16_t& subframes() { return m_subframes; }
    const std::int16_t& subframeDivisor() const { return m_subframeDivisor; }
    std::int16_t& subframeDivisor() { return m_subframeDivisor; }
    const std::int16_t& hours() const { return m_hours; }
    std::int16_t& hours() { return m_hours; }
    const std::int16_t& minutes() const { return m_minutes; }
    std::int16_t& minutes() { return m_minutes; }
    const std::int16_t& seconds() const { return m_seconds; }
    std::int16_t& seconds() { return m_seconds; }

    bool running() const { return (m_flags & kRunningFlag) != 0; }
    void running(bool state);
    void toggleValid() { m_flags ^= kValidFlag; }

    bool isValid() const override { return (m_flags & kValidFlag) != 0; }
    void defaultStatus() override;

protected:
    ZELObject* _clone() const override { return new ZELSMPTETime(*this); }
    void _readableDescription(std::ostream& stream) const override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;

private:
    void resetFields();

    std::int16_t m_subframes;
    std::int16_t m_subframeDivisor;
    std::uint32_t m_counter;
    std::uint32_t m_type;
    std::uint32_t m_flags;
    std::int16_t m_hours;
    std::int16_t m_minutes;
    std::int16_t m_seconds;
    std::int16_t m_frames;
};

// A span of media time (start and duration) counted in units of a time scale (units per second).
// Valid while neither start nor duration is negative; the scale is not checked.
class ZELCoreTimeSegment : public ZELObject {
public:
    ZELCoreTimeSegment() = default;
    ZELCoreTimeSegment(double start, double duration);
    ZELCoreTimeSegment(const ZELCoreTimeSegment& other);
    ZELCoreTimeSegment& operator=(const ZELCoreTimeSegment& other) {
        ZELObject::operator=(other);
        return *this;
    }

    static const char* objectName() { return "ZELCoreTimeSegment"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override;

    double start() const { return m_segment.left(); }
    void start(double value) { m_segment.left(value); }
    double duration() const { return m_segment.right(); }
    void duration(double value) { m_segment.right(value); }
    const std::int32_t& timeScale() const { return m_timeScale; }
    std::int32_t& timeScale() { return m_timeScale; }

    // Conversions to seconds give 0 while the scale is below 1; start and duration also give 0
    // when they are not positive.
    double startInSeconds() const;
    double durationInSeconds() const;
    double endInSeconds() const;
    ZELPair<double, double> rangeInSeconds() const;

    bool isValid() const override;
    void defaultStatus() override;

    // The stream form: start and duration as 8-byte doubles, then the scale as a 4-byte integer,
    // each in the processor's byte order.
    static constexpr std::size_t kStreamSize = 20;

protected:
    ZELObject* _clone() const override { return new ZELCoreTimeSegment(*this); }
    void _readableDescription(std::ostream& stream) const override;
    void _toStream(std::ostream& stream) const override;
    void _fromStream(std::istream& stream) override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;

private:
    ZELPair<double, double> m_segment{0.0, 0.0};
    std::int32_t m_timeScale = 0;
};

// A volume level and the range it may take. The accessors do not clamp.
class ZELAudioVolume : public ZELObject {
public:
    ZELAudioVolume() = default;
    ZELAudioVolume(const ZELAudioVolume& other);
    ZELAudioVolume& operator=(const ZELAudioVolume& other) {
        ZELObject::operator=(other);
        return *this;
    }

    static const char* objectName() { return "ZELAudioVolume"; }
    const char* className() const override { return objectName(); }

    const float& volume() const { return m_volume; }
    float& volume() { return m_volume; }
    const ZELRange<float>& volumeRange() const { return m_volumeRange; }
    ZELRange<float>& volumeRange() { return m_volumeRange; }

    bool isValid() const override;
    void defaultStatus() override;

protected:
    ZELObject* _clone() const override { return new ZELAudioVolume(*this); }
    void _readableDescription(std::ostream& stream) const override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;

private:
    float m_volume = 0.0f;
    ZELRange<float> m_volumeRange{0.0f, 1.0f};
};

// The properties that belong to a format code (sample layout and the like).
class ZELMediaFormatProperties : public ZELObject {
public:
    static const char* objectName() { return "ZELMediaFormatProperties"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override;

protected:
    ZELMediaFormatProperties() = default;
    ZELMediaFormatProperties(const ZELMediaFormatProperties&) = default;
};

// A four-character format code and the properties that belong to it: a new code drops the
// properties and lets the concrete format build the ones of the new code.
class ZELMediaFormat : public ZELObject {
public:
    ~ZELMediaFormat() override;

    static const char* objectName() { return "ZELMediaFormat"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override;

    ZELOSType format() const { return ZELOSType(m_format); }
    void format(const ZELOSType& code);
    // nil when the code has no properties; the format keeps ownership.
    const ZELMediaFormatProperties* properties() const { return m_properties.get(); }
    ZELMediaFormatProperties* properties() { return m_properties.get(); }

    bool isValid() const override { return m_format != 0; }
    void defaultStatus() override;

protected:
    ZELMediaFormat() = default;
    ZELMediaFormat(const ZELMediaFormat&) = delete;
    ZELMediaFormat& operator=(const ZELMediaFormat&) = delete;

    void _readableDescription(std::ostream& stream) const override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;

    // Called after the code changed; the properties are none at that moment.
    virtual void _formatChanged() = 0;

    // Takes ownership of the properties of the present code.
    void adoptProperties(std::unique_ptr<ZELMediaFormatProperties> properties);

private:
    std::uint32_t m_format = 0;
    std::unique_ptr<ZELMediaFormatProperties> m_properties;
};

// A format and the numbers that describe one stream of samples.
class ZELMediaSampleDescription : public ZELObject {
public:
    static const char* objectName() { return "ZELMediaSampleDescription"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override;

    virtual std::uint32_t version() const = 0;
    virtual std::uint64_t sizeOfDescription() const = 0;
    virtual const ZELMediaFormat& format() const = 0;
    virtual void format(const ZELMediaFormat& format) = 0;

protected:
    ZELMediaSampleDescription() = default;
    ZELMediaSampleDescription(const ZELMediaSampleDescription&) = default;

    void _readableDescription(std::ostream& stream) const override;
};

}  // namespace ZELMultimedia
}  // namespace ZEL
