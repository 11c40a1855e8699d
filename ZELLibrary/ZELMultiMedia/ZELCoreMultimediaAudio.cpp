/*
 * Implements the audio side of the media formats: flag properties for sample layouts, a bit-depth
 * property for Apple Lossless, a format that picks its properties from its code, and a sample
 * description that pairs such a format with a stream description record. When the format code
 * changes, ZELAudioFormat builds Apple Lossless properties for "alac", standard properties for
 * "lpcm" and "cac3", and none for any other code. The sample description owns a heap-allocated
 * ZELAudioFormat and writes that format's code into the record's format ID whenever it sets or
 * resets the format. Refused parameters are reported through setError with paramErr and leave the
 * object unchanged.
 */
#include "ZELCoreMultimediaAudio.h"

#include <cstring>
#include <ostream>

#include "ZELUtils.h"

namespace ZEL {
namespace ZELMultimedia {

namespace {

const char* yesNo(bool value) { return value ? "YES" : "NO"; }

// A function-local static, built on the first call and shared by every later one.
const ZELOSType& linearPCM() {
    static const ZELOSType code("lpcm");
    return code;
}

}  // namespace

// --- standard properties ------------------------------------------------------------------------

ZELAudioSampleStandardProperties::ZELAudioSampleStandardProperties() { resetFlags(); }

ZELAudioSampleStandardProperties::ZELAudioSampleStandardProperties(const ZELAudioSampleStandardProperties& other)
    : ZELMediaFormatProperties() {
    ZELAudioSampleStandardProperties::_copy(other);
}

bool ZELAudioSampleStandardProperties::isA(const char* name) const {
    return isAChain(ZELMediaFormatProperties::isA(name), name, "ZELAudioSampleStandardProperties");
}

// The defaults are float samples in the platform's own byte order, with every other flag false.
void ZELAudioSampleStandardProperties::resetFlags() {
    m_isFloat = true;
    m_isBigEndian = !isPlatformLittleEndian();
    m_isSignedInteger = m_isPacked = m_isAlignedHigh = m_isNonInterleaved = m_isNonMixable = false;
}

// Float and signed integer are kept opposite: isFloat(false) turns signed integer on, and
// isSignedInteger(false) turns float on.
void ZELAudioSampleStandardProperties::isFloat(bool value) {
    m_isFloat = value;
    m_isSignedInteger = !value;
}

void ZELAudioSampleStandardProperties::isSignedInteger(bool value) {
    m_isSignedInteger = value;
    m_isFloat = !value;
}

// True when the big-endian flag matches the platform: on a little-endian processor, when the flag
// is false.
bool ZELAudioSampleStandardProperties::isNativeEndian() const { return m_isBigEndian == !isPlatformLittleEndian(); }

void ZELAudioSampleStandardProperties::defaultStatus() {
    ZELObject::defaultStatus();
    resetFlags();
}

void ZELAudioSampleStandardProperties::_readableDescription(std::ostream& stream) const {
    // Float wins when both flags are set; unsigned is printed only when neither is.
    const char* type = m_isFloat ? "FLOAT" : m_isSignedInteger ? "SIGNED INT" : "UNSIGNED INT";
    stream << "<dataType>" << type << "</dataType>\n"
           << "<bigEndian>" << yesNo(m_isBigEndian) << "</bigEndian>\n"
           << "<packed>" << yesNo(m_isPacked) << "</packed>\n"
           << "<alignedHigh>" << yesNo(m_isAlignedHigh) << "</alignedHigh>\n"
           << "<interleaved>" << yesNo(interleaved()) << "</interleaved>\n"
           << "<mixable>" << yesNo(mixable()) << "</mixable>\n";
}

bool ZELAudioSampleStandardProperties::_compare(const ZELObject& other) const {
    const auto& flags = dynamic_cast<const ZELAudioSampleStandardProperties&>(other);
    return m_isFloat == flags.m_isFloat && m_isBigEndian == flags.m_isBigEndian &&
           m_isSignedInteger == flags.m_isSignedInteger && m_isPacked == flags.m_isPacked &&
           m_isAlignedHigh == flags.m_isAlignedHigh && m_isNonInterleaved == flags.m_isNonInterleaved &&
           m_isNonMixable == flags.m_isNonMixable;
}

void ZELAudioSampleStandardProperties::_copy(const ZELObject& other) {
    const auto& flags = dynamic_cast<const ZELAudioSampleStandardProperties&>(other);
    m_isFloat = flags.m_isFloat;
    m_isBigEndian = flags.m_isBigEndian;
    m_isSignedInteger = flags.m_isSignedInteger;
    m_isPacked = flags.m_isPacked;
    m_isAlignedHigh = flags.m_isAlignedHigh;
    m_isNonInterleaved = flags.m_isNonInterleaved;
    m_isNonMixable = flags.m_isNonMixable;
}

// --- Apple Lossless properties ------------------------------------------------------------------

ZELAudioSampleAppleLosslessProperties::ZELAudioSampleAppleLosslessProperties(
    const ZELAudioSampleAppleLosslessProperties& other)
    : ZELMediaFormatProperties(), m_bitDepth(other.m_bitDepth) {}

bool ZELAudioSampleAppleLosslessProperties::isA(const char* name) const {
    return isAChain(ZELMediaFormatProperties::isA(name), name, "ZELAudioSampleAppleLosslessProperties");
}

// Only the four listed depths are stored; any other, such as 18, keeps the current depth and
// records paramErr.
void ZELAudioSampleAppleLosslessProperties::bitDepth(std::uint16_t depth) {
    if (depth == 16 || depth == 20 || depth == 24 || depth == 32)
        m_bitDepth = depth;
    else
        setError(paramErr);
}

void ZELAudioSampleAppleLosslessProperties::defaultStatus() {
    ZELObject::defaultStatus();
    m_bitDepth = kDefaultDepth;
}

void ZELAudioSampleAppleLosslessProperties::_readableDescription(std::ostream& stream) const {
    stream << "<depth>" << m_bitDepth << "</depth>\n";
}

bool ZELAudioSampleAppleLosslessProperties::_compare(const ZELObject& other) const {
    return m_bitDepth == dynamic_cast<const ZELAudioSampleAppleLosslessProperties&>(other).m_bitDepth;
}

void ZELAudioSampleAppleLosslessProperties::_copy(const ZELObject& other) {
    m_bitDepth = dynamic_cast<const ZELAudioSampleAppleLosslessProperties&>(other).m_bitDepth;
}

// --- audio format -------------------------------------------------------------------------------

ZELAudioFormat::ZELAudioFormat(const ZELOSType& code) { ZELMediaFormat::format(code); }

// Copies through the base _copy, which clones other's properties instead of rebuilding them from
// the code.
ZELAudioFormat::ZELAudioFormat(const ZELAudioFormat& other) : ZELMediaFormat() { ZELMediaFormat::_copy(other); }

bool ZELAudioFormat::isA(const char* name) const { return isAChain(ZELMediaFormat::isA(name), name, "ZELAudioFormat"); }

// The base format has already dropped the old properties, so a code not matched here leaves the
// format with none.
void ZELAudioFormat::_formatChanged() {
    const std::uint32_t code = format().value();
    if (code == ZELOSType("alac").value())
        adoptProperties(std::make_unique<ZELAudioSampleAppleLosslessProperties>());
    else if (code == linearPCM().value() || code == ZELOSType("cac3").value())
        adoptProperties(std::make_unique<ZELAudioSampleStandardProperties>());
}

// --- audio sample description -------------------------------------------------------------------

ZELAudioSampleDescription::ZELAudioSampleDescription() : m_format(new ZELAudioFormat(linearPCM())) {
    // Runs after m_format is set, since the reset reads the format code into the record.
    resetDescription();
}

// Clones the given format; when the clone is not a ZELAudioFormat, a linear PCM format is used
// instead.
ZELAudioSampleDescription::ZELAudioSampleDescription(const ZELAudioFormat& format)
    : m_format(dynamic_cast<ZELAudioFormat*>(format.clone())) {
    if (m_format == nullptr) m_format = new ZELAudioFormat(linearPCM());
    resetDescription();
}

// Gets its own copy of other's format, so two descriptions never share one.
ZELAudioSampleDescription::ZELAudioSampleDescription(const ZELAudioSampleDescription& other)
    : ZELMediaSampleDescription(), m_description(other.m_description), m_format(new ZELAudioFormat(*other.m_format)) {}

ZELAudioSampleDescription::~ZELAudioSampleDescription() { delete m_format; }

bool ZELAudioSampleDescription::isA(const char* name) const {
    return isAChain(ZELMediaSampleDescription::isA(name), name, "ZELAudioSampleDescription");
}

// Zeroes the whole record, then sets the format ID from the format, 44100 Hz, two channels and 24
// bits per channel; the flags and the bytes per packet and per frame stay 0. m_format must already
// be set.
void ZELAudioSampleDescription::resetDescription() {
    std::memset(&m_description, 0, sizeof m_description);
    m_description.formatID = m_format->format().value();
    m_description.sampleRate = 44100.0;
    m_description.channelsPerFrame = 2;
    m_description.bitsPerChannel = 24;
}

// Clears the error first, so a successful call leaves noErr; only the format and the record's
// format ID change, while the rate and sizes stay.
void ZELAudioSampleDescription::format(const ZELMediaFormat& format) {
    setError(noErr);
    // A format with code 0, or one that is not a ZELAudioFormat, is refused and the description
    // stays as it was.
    if (!format.isValid() || !format.isA(ZELAudioFormat::objectName())) {
        setError(paramErr);
        return;
    }
    m_format->copy(format);
    m_description.formatID = m_format->format().value();
}

bool ZELAudioSampleDescription::isValid() const {
    // A reset description passes, as it holds the linear PCM code and 44100 Hz.
    return m_description.formatID != 0 && m_description.sampleRate > 0;
}

void ZELAudioSampleDescription::defaultStatus() {
    // When the format is already linear PCM, format returns early and its present properties are
    // kept as they are; otherwise they are rebuilt for linear PCM.
    m_format->format(linearPCM());
    resetDescription();
}

void ZELAudioSampleDescription::_readableDescription(std::ostream& stream) const {
    ZELMediaSampleDescription::_readableDescription(stream);
    stream << "<rate>" << m_description.sampleRate << "</rate>\n"
           << "<bytesPerPacket>" << m_description.bytesPerPacket << "</bytesPerPacket>\n"
           << "<bytesPerFrame>" << m_description.bytesPerFrame << "</bytesPerFrame>\n"
           << "<channelsPerFrame>" << m_description.channelsPerFrame << "</channelsPerFrame>\n"
           << "<bitsPerChannel>" << m_description.bitsPerChannel << "</bitsPerChannel>\n";
}

bool ZELAudioSampleDescription::_compare(const ZELObject& other) const {
    // Only the record's fields are compared, not the format objects, so two descriptions with the
    // same format ID but different properties compare equal.
    const ZELAudioStreamDescription& a = m_description;
    const ZELAudioStreamDescription& b = dynamic_cast<const ZELAudioSampleDescription&>(other).m_description;
    return a.formatID == b.formatID && a.sampleRate == b.sampleRate && a.formatFlags == b.formatFlags &&
           a.bytesPerPacket == b.bytesPerPacket && a.framesPerPacket == b.framesPerPacket &&
           a.bytesPerFrame == b.bytesPerFrame && a.channelsPerFrame == b.channelsPerFrame &&
           a.bitsPerChannel == b.bitsPerChannel;
}

void ZELAudioSampleDescription::_copy(const ZELObject& other) {
    const auto& description = dynamic_cast<const ZELAudioSampleDescription&>(other);
    // The record is assigned whole, and the format is copied into the object already owned rather
    // than replaced.
    m_description = description.m_description;
    m_format->copy(*description.m_format);
}

}  // namespace ZELMultimedia
}  // namespace ZEL
