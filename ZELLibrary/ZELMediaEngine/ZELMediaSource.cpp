#include "ZELMediaSource.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ZELFormatCodes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

namespace ZEL {
namespace ZELMediaEngine {

namespace {

struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
// Options handed to FFmpeg, which replaces them by those it did not take; freed whatever is left.
class Options {
public:
    Options() = default;
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    ~Options() { av_dict_free(&m_dictionary); }
    void set(const char* key, const char* value) { av_dict_set(&m_dictionary, key, value, 0); }
    AVDictionary** address() { return &m_dictionary; }

private:
    AVDictionary* m_dictionary = nullptr;
};

// Where the reports of damage that FFmpeg logs on this thread go: the first is kept.
thread_local std::string* t_damageReport = nullptr;

// Whether the logging object reads the file's data: a demuxer, or a codec context (which
// decodes a few frames to learn a track's figures, or parses packets).
bool readsTheData(void* object) {
    const AVClass* type = object != nullptr ? *static_cast<AVClass**>(object) : nullptr;
    if (type == nullptr) return false;
    const AVClassCategory category = type->get_category != nullptr ? type->get_category(object) : type->category;
    return category == AV_CLASS_CATEGORY_DEMUXER || category == AV_CLASS_CATEGORY_DECODER ||
           category == AV_CLASS_CATEGORY_ENCODER || category == AV_CLASS_CATEGORY_INPUT;
}

// A plugin has no console: FFmpeg's log prints nothing. The warnings and errors of what reads the
// file are its reports of damaged, missing or cut-short data: the first is kept for the reader on
// this thread.
void keepDamageReports(void* object, int level, const char* format, va_list arguments) {
    std::string* report = t_damageReport;
    if (report == nullptr || level > AV_LOG_WARNING || !report->empty() || !readsTheData(object)) return;
    char text[256] = {};
    std::vsnprintf(text, sizeof text, format, arguments);
    *report = text;
    while (!report->empty() && std::isspace(static_cast<unsigned char>(report->back()))) report->pop_back();
    if (report->empty()) *report = "a report without words";
}

void silenceFFmpegLog() {
    static const bool silenced = (av_log_set_callback(keepDamageReports), true);
    (void)silenced;
}

// Keeps the first report of damage made on this thread in `report` while alive.
class ListenForDamage {
public:
    explicit ListenForDamage(std::string& report) { t_damageReport = &report; }
    ~ListenForDamage() { t_damageReport = nullptr; }
    ListenForDamage(const ListenForDamage&) = delete;
    ListenForDamage& operator=(const ListenForDamage&) = delete;
};

std::string errorText(int ffmpegError) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(ffmpegError, text, sizeof text);
    return text;
}

std::int64_t timeOrNone(std::int64_t time) { return time == AV_NOPTS_VALUE ? kNoTime : time; }

ZELRational rationalOf(AVRational value) { return {value.num, value.den}; }

std::string textOrEmpty(const char* text) { return text == nullptr ? std::string() : std::string(text); }

bool isLanguageCode(const char* text) {
    return std::strlen(text) == 3 && std::all_of(text, text + 3, [](char c) { return c >= 'a' && c <= 'z'; });
}

std::vector<ZELMediaTag> tagsOf(const AVDictionary* dictionary) {
    std::vector<ZELMediaTag> tags;
    const AVDictionaryEntry* entry = nullptr;
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr) {
        ZELMediaTag tag{entry->key, entry->value, {}};
        const std::size_t dash = tag.key.rfind('-');
        if (dash != std::string::npos && dash > 0 && isLanguageCode(entry->key + dash + 1)) {
            tag.language = tag.key.substr(dash + 1);
            tag.key.resize(dash);
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

// Seconds since 1970 of a "creation_time" tag (ISO 8601, as FFmpeg's muxers write it), kNoTime
// when there is none or it is no date.
std::int64_t creationTimeOf(const AVDictionary* dictionary) {
    const AVDictionaryEntry* entry = av_dict_get(dictionary, "creation_time", nullptr, 0);
    std::int64_t microseconds = 0;
    if (entry == nullptr || av_parse_time(&microseconds, entry->value, 0) < 0) return kNoTime;
    return microseconds / 1000000;
}

ZELTrackKind kindOf(AVMediaType type) {
    switch (type) {
        case AVMEDIA_TYPE_VIDEO: return ZELTrackKind::video;
        case AVMEDIA_TYPE_AUDIO: return ZELTrackKind::audio;
        case AVMEDIA_TYPE_SUBTITLE: return ZELTrackKind::subtitle;
        case AVMEDIA_TYPE_DATA: return ZELTrackKind::data;
        case AVMEDIA_TYPE_ATTACHMENT: return ZELTrackKind::attachment;
        default: return ZELTrackKind::unknown;
    }
}

// The block size of a FLAC stream whose blocks all have one size (its STREAMINFO's smallest and
// largest block sizes agree), else 0. The STREAMINFO block is the codec's extra data, after the
// "fLaC" marker and the block header where a container keeps those too.
int fixedFlacBlockSize(const AVCodecParameters& codec) {
    constexpr int kStreamInfoSize = 34;
    constexpr int kMarkerAndHeaderSize = 8;
    const std::uint8_t* info = codec.extradata;
    int size = codec.extradata_size;
    if (info == nullptr) return 0;
    if (size >= kMarkerAndHeaderSize && std::memcmp(info, "fLaC", 4) == 0) {
        info += kMarkerAndHeaderSize;
        size -= kMarkerAndHeaderSize;
    }
    if (size < kStreamInfoSize) return 0;
    const int smallest = info[0] << 8 | info[1];
    const int largest = info[2] << 8 | info[3];
    return smallest == largest ? smallest : 0;
}

// The frames of every Apple Lossless packet: the frame length of the codec's configuration (the
// "magic cookie"), which FFmpeg keeps after a 12-byte atom header, or 0 when there is none.
int alacFrameLength(const AVCodecParameters& codec) {
    constexpr int kAtomHeaderSize = 12;
    constexpr int kConfigSize = 24;
    if (codec.extradata == nullptr || codec.extradata_size < kAtomHeaderSize + kConfigSize) return 0;
    const std::uint8_t* length = codec.extradata + kAtomHeaderSize;
    const std::uint32_t frames = std::uint32_t{length[0]} << 24 | length[1] << 16 | length[2] << 8 | length[3];
    return frames <= INT32_MAX ? static_cast<int>(frames) : 0;
}

// Frames in every packet where the codec's header fixes them, 0 where they vary or are unknown.
int fixedFrameSize(const AVCodecParameters& codec) {
    switch (codec.codec_id) {
        case AV_CODEC_ID_FLAC: return fixedFlacBlockSize(codec);
        case AV_CODEC_ID_ALAC: return alacFrameLength(codec);
        default: return codec.frame_size;
    }
}

void readAudioFigures(const AVCodecParameters& codec, ZELTrackFigures& track) {
    track.sampleRate = codec.sample_rate;
    track.channels = codec.ch_layout.nb_channels;
    char layout[128] = {};
    if (codec.ch_layout.order != AV_CHANNEL_ORDER_UNSPEC &&
        av_channel_layout_describe(&codec.ch_layout, layout, sizeof layout) > 0) {
        track.channelLayout = layout;
    }
    const auto format = static_cast<AVSampleFormat>(codec.format);
    track.sampleFormat = textOrEmpty(av_get_sample_fmt_name(format));
    track.planar = format != AV_SAMPLE_FMT_NONE && av_sample_fmt_is_planar(format) != 0;
    track.bitsPerCodedSample = av_get_bits_per_sample(codec.codec_id);
    track.bitsPerRawSample = codec.bits_per_raw_sample;
    track.frameSize = fixedFrameSize(codec);
}

void readVideoFigures(AVFormatContext* format, AVStream* stream, ZELTrackFigures& track) {
    const AVCodecParameters& codec = *stream->codecpar;
    track.width = codec.width;
    track.height = codec.height;
    const auto pixels = static_cast<AVPixelFormat>(codec.format);
    track.pixelFormat = textOrEmpty(av_get_pix_fmt_name(pixels));
    if (const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(pixels)) {
        track.bitsPerPixel = av_get_bits_per_pixel(descriptor);
    }
    if (codec.codec_id == AV_CODEC_ID_RAWVIDEO) {
        track.frameBytes = std::max(av_image_get_buffer_size(pixels, codec.width, codec.height, 1), 0);
    }
    track.sampleAspectRatio = rationalOf(av_guess_sample_aspect_ratio(format, stream, nullptr));
    track.averageFrameRate = rationalOf(stream->avg_frame_rate);
    track.realFrameRate = rationalOf(stream->r_frame_rate);
}

ZELTrackFigures trackFigures(AVFormatContext* format, AVStream* stream) {
    const AVCodecParameters& codec = *stream->codecpar;
    ZELTrackFigures track;
    track.index = stream->index;
    track.kind = kindOf(codec.codec_type);
    track.codecId = codec.codec_id;
    track.codecName = avcodec_get_name(codec.codec_id);
    track.codecTag = codec.codec_tag;
    track.formatCode = formatCode(codec.codec_tag, codec.codec_id);
    track.profile = textOrEmpty(avcodec_profile_name(codec.codec_id, codec.profile));
    track.timeBase = rationalOf(stream->time_base);
    track.startTime = timeOrNone(stream->start_time);
    track.duration = timeOrNone(stream->duration);
    track.declaredFrames = stream->nb_frames;
    track.bitRate = codec.bit_rate;
    track.attachedPicture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
    track.isDefault = (stream->disposition & AV_DISPOSITION_DEFAULT) != 0;
    track.creationTime = creationTimeOf(stream->metadata);
    track.tags = tagsOf(stream->metadata);
    if (track.kind == ZELTrackKind::audio) readAudioFigures(codec, track);
    if (track.kind == ZELTrackKind::video) readVideoFigures(format, stream, track);
    return track;
}

// Demuxers that read other files or URLs that the file names (playlists, concatenation lists,
// manifests, companion files, network sessions, scripts). A media file is read alone: they are
// never used, so such a file is no media file here.
constexpr const char* kReferencingDemuxers[] = {"hls",  "concat", "dash", "imf",       "vobsub",     "sdp",
                                                "rtsp", "rtp",    "sap",  "avisynth", "vapoursynth", "mlv"};

// Every demuxer FFmpeg has but those, as the list FFmpeg takes for "format_whitelist".
const std::string& allowedDemuxers() {
    static const std::string list = [] {
        std::string names;
        void* iterator = nullptr;
        while (const AVInputFormat* demuxer = av_demuxer_iterate(&iterator)) {
            const char* name = demuxer->name;
            const bool refers = std::any_of(std::begin(kReferencingDemuxers), std::end(kReferencingDemuxers),
                                            [name](const char* other) { return std::strcmp(name, other) == 0; });
            if (refers) continue;
            if (!names.empty()) names += ',';
            names += name;
        }
        return names;
    }();
    return list;
}

// FFmpeg opens every file through this: the named file, and nothing else a demuxer may ask for
// (an image sequence's next picture, a reference in a container, a sibling file).
int openOnlyTheNamedFile(AVFormatContext* context, AVIOContext** io, const char* url, int flags,
                         AVDictionary** options) {
    const auto* named = static_cast<const std::string*>(context->opaque);
    if (named == nullptr || url == nullptr || *named != url || (flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EPERM);
    return avio_open2(io, url, flags, &context->interrupt_callback, options);
}

const ZELTrackSamples kNoSamples{};
const std::vector<double> kNoTimes{};

// Marks the loaded library that holds `symbol` as never to be unloaded; what it loaded stays with it.
void keepLoaded(const void* symbol) {
    Dl_info info{};
    if (dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return;
    if (void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
}

}  // namespace

void keepMediaLibrariesLoaded() {
    keepLoaded(reinterpret_cast<const void*>(&avformat_open_input));
    keepLoaded(reinterpret_cast<const void*>(&avcodec_find_decoder));
    keepLoaded(reinterpret_cast<const void*>(&av_log_set_level));
}

double secondsOf(std::int64_t time, ZELRational base) {
    if (time == kNoTime || base.den == 0) return 0.0;
    return static_cast<double>(time) * base.num / base.den;
}

const char* trackKindName(ZELTrackKind kind) {
    switch (kind) {
        case ZELTrackKind::video: return "video";
        case ZELTrackKind::audio: return "audio";
        case ZELTrackKind::subtitle: return "subtitle";
        case ZELTrackKind::data: return "data";
        case ZELTrackKind::attachment: return "attachment";
        default: return "unknown";
    }
}

void ZELMediaSource::FormatCloser::operator()(AVFormatContext* context) const { avformat_close_input(&context); }

ZELMediaSource::ZELMediaSource(const char* path) : m_path(textOrEmpty(path)) {
    silenceFFmpegLog();
    const ListenForDamage listening(m_damageReport);
    if (openFile()) readFigures();
}

ZELMediaSource::~ZELMediaSource() = default;

void ZELMediaSource::fail(ZELStatus status, const std::string& message, int ffmpegError) {
    m_status = ffmpegError == AVERROR(ENOMEM) ? memAllocErr : status;
    m_message = ffmpegError == 0 ? message : message + ": " + errorText(ffmpegError);
}

bool ZELMediaSource::openFile() {
    if (m_path.empty()) {
        fail(paramErr, "no file named");
        return false;
    }
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0) {
        fail(invalidPathErr, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        fail(invalidPathErr, S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file");
        return false;
    }
    m_file.modificationTime = info.st_mtime;
    // The path is a file's name, never a URL: a name that begins like a protocol ("http:",
    // "concat:") still names a file. Only that file is read: no demuxer that follows references,
    // and no other file opened for any demuxer.
    Options options;
    options.set("protocol_whitelist", "file");
    options.set("format_whitelist", allowedDemuxers().c_str());
    options.set("scan_all_pmts", "1");  // every program of a transport stream, as ffprobe reads them
    AVFormatContext* context = avformat_alloc_context();
    if (context == nullptr) {
        fail(memAllocErr, "no memory to open the file");
        return false;
    }
    m_url = "file:" + m_path;
    context->opaque = &m_url;
    context->io_open = openOnlyTheNamedFile;
    int result = avformat_open_input(&context, m_url.c_str(), nullptr, options.address());
    if (result < 0) {
        fail(invalidSourceErr, "not a media file FFmpeg reads", result);
        return false;
    }
    m_format.reset(context);
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        fail(invalidSourceErr, "no stream information", result);
        m_format.reset();
        return false;
    }
    m_opened = true;
    return true;
}

void ZELMediaSource::readFigures() {
    AVFormatContext* format = m_format.get();
    m_file.formatName = textOrEmpty(format->iformat->name);
    m_file.formatLongName = textOrEmpty(format->iformat->long_name);
    m_file.startTime = timeOrNone(format->start_time);
    m_file.duration = timeOrNone(format->duration);
    m_file.bitRate = format->bit_rate;
    m_file.size = format->pb != nullptr ? std::max<std::int64_t>(avio_size(format->pb), 0) : 0;
    m_file.creationTime = creationTimeOf(format->metadata);
    m_file.tags = tagsOf(format->metadata);
    m_tracks.reserve(format->nb_streams);
    for (unsigned i = 0; i < format->nb_streams; ++i) m_tracks.push_back(trackFigures(format, format->streams[i]));
    m_samples.assign(m_tracks.size(), ZELTrackSamples{});
    m_times.assign(m_tracks.size(), {});
}

ZELStatus ZELMediaSource::countSamples() {
    if (!m_opened) return m_status;
    if (m_counted) return m_countStatus;
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet) {
        m_countStatus = memAllocErr;
        return m_countStatus;
    }
    int result;
    bool damaged = false;
    const ListenForDamage listening(m_damageReport);
    while ((result = av_read_frame(m_format.get(), packet.get())) >= 0) {
        damaged = damaged || (packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
        const auto index = static_cast<std::size_t>(packet->stream_index);
        if (index < m_samples.size()) {
            ZELTrackSamples& samples = m_samples[index];
            if (samples.count++ == 0) samples.firstOffset = packet->pos;
            samples.bytes += packet->size;
            samples.allKeyFrames = samples.allKeyFrames && (packet->flags & AV_PKT_FLAG_KEY) != 0;
            const std::int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (time != AV_NOPTS_VALUE) m_times[index].push_back(secondsOf(time, m_tracks[index].timeBase));
        }
        av_packet_unref(packet.get());
    }
    if (result != AVERROR_EOF) {
        m_countStatus = result == AVERROR(ENOMEM) ? memAllocErr : invalidSourceErr;
        m_message = "reading packets: " + errorText(result);
    } else if (damaged) {
        m_countStatus = invalidSourceErr;
        m_message = "a packet is damaged or cut short (is the file truncated?)";
    } else if (m_format->pb != nullptr && m_format->pb->error < 0) {
        m_countStatus = invalidSourceErr;
        m_message = "reading packets: " + errorText(m_format->pb->error);
    } else if (!m_damageReport.empty()) {
        m_countStatus = invalidSourceErr;
        m_message = "damaged or missing data: " + m_damageReport;
    }
    for (std::vector<double>& times : m_times) std::sort(times.begin(), times.end());
    m_counted = true;
    m_format.reset();  // every figure is read: the file need not stay open
    return m_countStatus;
}

const ZELTrackSamples& ZELMediaSource::samples(std::size_t track) const {
    return track < m_samples.size() ? m_samples[track] : kNoSamples;
}

const std::vector<double>& ZELMediaSource::sampleTimes(std::size_t track) const {
    return track < m_times.size() ? m_times[track] : kNoTimes;
}

}  // namespace ZELMediaEngine
}  // namespace ZEL
