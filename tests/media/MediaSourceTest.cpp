// The engine's reading of media files against ffprobe's: every figure of the container, its tracks
// and their packets, for each test medium, for cut copies of them, and for inputs that are no media.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "MediaOracle.h"
#include "PluginFixture.h"
#include "ZELMediaSource.h"

namespace zeltest {
namespace {

using ZEL::ZELMediaEngine::kNoTime;
using ZEL::ZELMediaEngine::ZELMediaSource;
using ZEL::ZELMediaEngine::ZELMediaTag;
using ZEL::ZELMediaEngine::ZELRational;
using ZEL::ZELMediaEngine::ZELTrackFigures;
using ZEL::ZELMediaEngine::ZELTrackKind;

std::string secondsText(std::int64_t microseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(microseconds) / 1e6);
    return text;
}

std::string rationalText(ZELRational value, char separator) {
    return std::to_string(value.num) + separator + std::to_string(value.den);
}

std::map<std::string, std::string> joinedTags(const std::vector<ZELMediaTag>& tags) {
    std::map<std::string, std::string> joined;
    for (const ZELMediaTag& tag : tags) {
        joined[tag.language.empty() ? tag.key : tag.key + "-" + tag.language] = tag.value;
    }
    return joined;
}

char kindLetter(ZELTrackKind kind) {
    switch (kind) {
        case ZELTrackKind::video: return 'v';
        case ZELTrackKind::audio: return 'a';
        case ZELTrackKind::subtitle: return 's';
        default: return '?';
    }
}

std::string kindsOf(const ZELMediaSource& source) {
    std::string kinds;
    for (const ZELTrackFigures& track : source.tracks()) kinds += kindLetter(track.kind);
    return kinds;
}

void expectFormatMatches(const ZELMediaSource& source, const nlohmann::json& format) {
    const auto& file = source.file();
    EXPECT_EQ(file.formatName, textField(format, "format_name"));
    EXPECT_EQ(file.formatLongName, textField(format, "format_long_name"));
    EXPECT_EQ(file.startTime == kNoTime ? "" : secondsText(file.startTime), textField(format, "start_time"));
    EXPECT_EQ(file.duration == kNoTime ? "" : secondsText(file.duration), textField(format, "duration"));
    EXPECT_EQ(file.size, integerField(format, "size"));
    EXPECT_EQ(file.bitRate, integerField(format, "bit_rate"));
    EXPECT_EQ(static_cast<std::int64_t>(source.tracks().size()), integerField(format, "nb_streams"));
    EXPECT_EQ(joinedTags(file.tags), tagsField(format));
}

// ffprobe's profile is a name, or a number where the codec names none.
std::string profileName(const nlohmann::json& stream) {
    const std::string profile = textField(stream, "profile");
    const bool number = !profile.empty() && profile.find_first_not_of("-0123456789") == std::string::npos;
    return number ? std::string() : profile;
}

void expectTrackMatches(const ZELTrackFigures& track, const nlohmann::json& stream) {
    SCOPED_TRACE("track " + std::to_string(track.index));
    EXPECT_EQ(track.index, integerField(stream, "index", -1));
    EXPECT_EQ(trackKindName(track.kind), textField(stream, "codec_type"));
    EXPECT_EQ(track.codecName, textField(stream, "codec_name").empty() ? "none" : textField(stream, "codec_name"));
    char tag[16];
    std::snprintf(tag, sizeof tag, "0x%04x", track.codecTag);
    EXPECT_EQ(tag, textField(stream, "codec_tag"));
    EXPECT_EQ(codeText(track.formatCode), expectedFormatCode(stream));
    EXPECT_EQ(track.profile, profileName(stream));
    EXPECT_EQ(rationalText(track.timeBase, '/'), textField(stream, "time_base"));
    EXPECT_EQ(track.startTime, integerField(stream, "start_pts", kNoTime));
    EXPECT_EQ(track.duration, integerField(stream, "duration_ts", kNoTime));
    EXPECT_EQ(track.declaredFrames, integerField(stream, "nb_frames"));
    EXPECT_EQ(track.bitRate, integerField(stream, "bit_rate"));
    EXPECT_EQ(track.isDefault, stream["disposition"]["default"].get<int>() == 1);
    EXPECT_EQ(track.attachedPicture, stream["disposition"]["attached_pic"].get<int>() == 1);
    EXPECT_EQ(joinedTags(track.tags), tagsField(stream));
    if (track.kind == ZELTrackKind::audio) {
        EXPECT_EQ(track.sampleRate, integerField(stream, "sample_rate"));
        EXPECT_EQ(track.channels, integerField(stream, "channels"));
        EXPECT_EQ(track.channelLayout, textField(stream, "channel_layout"));
        EXPECT_EQ(track.sampleFormat, textField(stream, "sample_fmt"));
        EXPECT_EQ(track.bitsPerCodedSample, integerField(stream, "bits_per_sample"));
        EXPECT_EQ(track.bitsPerRawSample, integerField(stream, "bits_per_raw_sample"));
    }
    if (track.kind == ZELTrackKind::video) {
        EXPECT_EQ(track.width, integerField(stream, "width"));
        EXPECT_EQ(track.height, integerField(stream, "height"));
        EXPECT_EQ(track.pixelFormat, textField(stream, "pix_fmt"));
        EXPECT_EQ(track.bitsPerPixel, ffprobeBitsPerPixel(track.pixelFormat));
        EXPECT_EQ(track.sampleAspectRatio.num == 0 ? "" : rationalText(track.sampleAspectRatio, ':'),
                  textField(stream, "sample_aspect_ratio"));
        EXPECT_EQ(rationalText(track.averageFrameRate, '/'), textField(stream, "avg_frame_rate"));
        EXPECT_EQ(rationalText(track.realFrameRate, '/'), textField(stream, "r_frame_rate"));
    }
}

// The packet walk against ffprobe's packet list and counts.
void expectSamplesMatch(ZELMediaSource& source, const ProbeReport& report) {
    const ZEL::ZELStatus counted = source.countSamples();
    EXPECT_TRUE(counted == ZEL::noErr || counted == ZEL::invalidSourceErr) << counted;
    for (std::size_t track = 0; track < source.tracks().size(); ++track) {
        SCOPED_TRACE("samples of track " + std::to_string(track));
        ZEL::ZELMediaEngine::ZELTrackSamples expected;
        std::vector<double> times;
        for (const ProbedPacket& packet : report.packets) {
            if (packet.stream != static_cast<int>(track)) continue;
            if (expected.count++ == 0) expected.firstOffset = packet.pos;
            expected.bytes += packet.size;
            expected.allKeyFrames = expected.allKeyFrames && packet.key;
            if (!std::isnan(packet.time)) times.push_back(packet.time);
        }
        std::sort(times.begin(), times.end());
        const auto& samples = source.samples(track);
        EXPECT_EQ(samples.count, integerField(report.streams[track], "nb_read_packets"));
        EXPECT_EQ(samples.count, expected.count);
        EXPECT_EQ(samples.bytes, expected.bytes);
        EXPECT_EQ(samples.firstOffset, expected.firstOffset);
        EXPECT_EQ(samples.allKeyFrames, expected.allKeyFrames);
        const std::vector<double>& ours = source.sampleTimes(track);
        ASSERT_EQ(ours.size(), times.size());
        for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(ours[i], times[i], 5e-7) << "packet " << i;
    }
}

void expectSourceMatches(ZELMediaSource& source, const ProbeReport& report) {
    expectFormatMatches(source, report.format);
    ASSERT_EQ(source.tracks().size(), report.streams.size());
    for (std::size_t i = 0; i < source.tracks().size(); ++i) expectTrackMatches(source.tracks()[i], report.streams[i]);
    expectSamplesMatch(source, report);
}

class MediaSourceOracle : public testing::TestWithParam<Medium> {};

TEST_P(MediaSourceOracle, EveryFigureEqualsFFprobes) {
    const std::string path = mediaPath(GetParam().name);
    ZELMediaSource source(path.c_str());
    ASSERT_TRUE(source.isOpen()) << source.message();
    EXPECT_EQ(source.status(), ZEL::noErr);
    EXPECT_EQ(kindsOf(source), GetParam().kinds);
    const ProbeReport report = ffprobe(path, true);
    ASSERT_TRUE(report.ok);
    expectSourceMatches(source, report);
    EXPECT_EQ(source.countSamples(), ZEL::noErr) << source.message();
    EXPECT_TRUE(source.samplesCounted());
}

// A file cut short is read as far as FFmpeg can read it: opened exactly when ffprobe opens it, and
// then with ffprobe's figures; otherwise refused with a status and a reason.
TEST_P(MediaSourceOracle, CutCopiesAgreeWithFFprobe) {
    const std::string path = mediaPath(GetParam().name);
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    const Bytes whole = fileBytes(path);
    TempFolder folder;
    for (const std::int64_t cut : {std::int64_t{1}, std::int64_t{100}, size / 4, size / 2, size - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(size));
        const std::string name = std::string("cut-") + std::to_string(cut) + "-" + GetParam().name;
        folder.write(name, Bytes(whole.begin(), whole.begin() + cut));
        ZELMediaSource source(folder.path(name).c_str());
        const ProbeReport report = ffprobe(folder.path(name), true);
        ASSERT_EQ(source.isOpen(), report.ok) << source.message();
        if (source.isOpen()) {
            expectSourceMatches(source, report);
        } else {
            EXPECT_EQ(source.status(), ZEL::invalidSourceErr);
            EXPECT_FALSE(source.message().empty());
        }
    }
}

// A file cut inside a packet (where FFmpeg's demuxer knows the packet's size) is read to its end
// and the walk reports the damage; the same file whole reads clean.
TEST(MediaSourceDamage, AFileCutInsideAPacketIsReported) {
    for (const char* name : {"tone.wav", "raw.avi"}) {
        SCOPED_TRACE(name);
        const ProbeReport whole = ffprobe(mediaPath(name), true);
        ASSERT_GE(whole.packets.size(), 2u);
        const ProbedPacket& second = whole.packets[1];
        Bytes bytes = fileBytes(mediaPath(name));
        bytes.resize(static_cast<std::size_t>(second.pos + second.size / 2));
        TempFolder folder;
        folder.write(name, bytes);
        ZELMediaSource cut(folder.path(name).c_str());
        ASSERT_TRUE(cut.isOpen()) << cut.message();
        EXPECT_EQ(cut.countSamples(), ZEL::invalidSourceErr);
        EXPECT_NE(cut.message().find("cut short"), std::string::npos) << cut.message();
        EXPECT_EQ(cut.samples(0).count, 2);
        EXPECT_EQ(cut.samples(0).bytes, whole.packets[0].size + second.size / 2);
        ZELMediaSource intact(mediaPath(name).c_str());
        EXPECT_EQ(intact.countSamples(), ZEL::noErr);
    }
}

// Damaged copies of a medium: cut short, bits flipped, a range zeroed, at places drawn with a fixed
// seed. Their samples tables are complete (noErr) exactly when ffprobe, reading every packet,
// neither refuses them nor warns of anything; otherwise the walk says why.
TEST_P(MediaSourceOracle, DamagedCopiesAreCompleteOnlyWhenFFprobeSaysNothing) {
    const Bytes whole = fileBytes(mediaPath(GetParam().name));
    const std::size_t size = whole.size();
    std::mt19937_64 random(std::hash<std::string>()(GetParam().name) % 1000);
    const auto at = [&](std::size_t from, std::size_t to) { return from + random() % (to - from); };
    struct Mutant {
        const char* kind;
        Bytes bytes;
    };
    std::vector<Mutant> mutants;
    for (int round = 0; round < 2; ++round) {
        mutants.push_back({"cut short", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(at(size / 4, size)))});
        Bytes flipped = whole;
        for (int bit = 0; bit < 4; ++bit) flipped[at(0, size)] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        mutants.push_back({"bits flipped", std::move(flipped)});
        Bytes zeroed = whole;
        const std::size_t from = at(size / 4, size);
        std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(from),
                  zeroed.begin() + static_cast<std::ptrdiff_t>(std::min(size, from + 4096)), 0);
        mutants.push_back({"a range zeroed", std::move(zeroed)});
    }
    TempFolder folder;
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        SCOPED_TRACE(std::string(mutants[i].kind) + ", copy " + std::to_string(i));
        const std::string name = std::to_string(i) + "-" + GetParam().name;
        folder.write(name, mutants[i].bytes);
        ZELMediaSource source(folder.path(name).c_str());
        const bool complete = source.isOpen() && source.countSamples() == ZEL::noErr;
        EXPECT_EQ(complete, !ffprobeReportsDamage(folder.path(name))) << source.message();
        if (!complete) {
            EXPECT_FALSE(source.message().empty());
        }
    }
}

// A Matroska file with 4 KiB zeroed in its middle, and one cut short: FFmpeg reads on past the damage
// and loses packets, and the walk reports it with the demuxer's words.
TEST(MediaSourceDamage, LostPacketsAreReported) {
    const Bytes whole = fileBytes(mediaPath("movie.mkv"));
    Bytes zeroed = whole;
    std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2),
              zeroed.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2 + 4096), 0);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {{"zeroed.mkv", zeroed}, {"cut.mkv", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 4 / 5))}};
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(c.name, c.bytes);
        ZELMediaSource source(folder.path(c.name).c_str());
        ASSERT_TRUE(source.isOpen()) << source.message();
        EXPECT_EQ(source.countSamples(), ZEL::invalidSourceErr);
        EXPECT_NE(source.message().find("damaged or missing data: "), std::string::npos) << source.message();
        EXPECT_TRUE(ffprobeReportsDamage(folder.path(c.name)));
    }
}

INSTANTIATE_TEST_SUITE_P(Media, MediaSourceOracle, testing::ValuesIn(testMedia()), mediumTestName);

// Inputs that are no media: refused with their status and a reason, with no figures and nothing to
// count; ffprobe refuses the same files.
TEST(MediaSourceRefusal, InputsThatAreNoMedia) {
    TempFolder folder;
    std::mt19937_64 random(20);
    Bytes noise(4096);
    for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
    folder.write("noise.bin", noise);
    folder.write("empty.mp4", {});
    const std::string text = "This is not a film.\nJust text in a file named like one.\n";
    folder.write("text.mp4", Bytes(text.begin(), text.end()));
    struct Case {
        std::string path;
        ZEL::ZELStatus status;
        bool askFFprobe;
    };
    const Case cases[] = {
        {"", ZEL::paramErr, false},
        {folder.path("missing.mp4"), ZEL::invalidPathErr, true},
        {folder.path(""), ZEL::invalidPathErr, true},
        {"/dev/null", ZEL::invalidPathErr, false},
        {folder.path("empty.mp4"), ZEL::invalidSourceErr, true},
        {folder.path("noise.bin"), ZEL::invalidSourceErr, true},
        {folder.path("text.mp4"), ZEL::invalidSourceErr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ZELMediaSource source(c.path.c_str());
        EXPECT_FALSE(source.isOpen());
        EXPECT_EQ(source.status(), c.status);
        EXPECT_FALSE(source.message().empty());
        EXPECT_TRUE(source.tracks().empty());
        EXPECT_EQ(source.countSamples(), c.status);
        EXPECT_FALSE(source.samplesCounted());
        EXPECT_EQ(source.samples(0).count, 0);
        if (c.askFFprobe) {
            EXPECT_FALSE(ffprobe(c.path).ok);
        }
    }
    ZELMediaSource none(nullptr);
    EXPECT_EQ(none.status(), ZEL::paramErr);
}

// Files that name other files (an HLS playlist, an ffconcat list, whatever their file name says)
// are no media files here: refused, and nothing they name is opened, not even a FIFO beside them,
// which would block the reading for good. A watcher opens each FIFO's writing end whenever a
// reader waits on it, so that a reading that opened one ends and is seen.
TEST(MediaSourceRefusal, FilesThatNameOtherFilesAreRefused) {
    TempFolder folder;
    folder.write("tone.wav", fileBytes(mediaPath("tone.wav")));
    ASSERT_EQ(::mkfifo(folder.path("fifo.ts").c_str(), 0600), 0);
    const std::string tone = folder.path("tone.wav"), fifo = folder.path("fifo.ts");
    const auto hls = [](const std::string& segment) {
        return "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + segment + "\n#EXT-X-ENDLIST\n";
    };
    const auto ffconcat = [](const std::string& file) { return "ffconcat version 1.0\nfile '" + file + "'\n"; };
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"fifo-list.mp4", hls("fifo.ts")},         {"fifo-list.m3u8", hls(fifo)},
        {"tone-list.mp4", hls(tone)},              {"tone-list.m3u8", hls("tone.wav")},
        {"fifo-concat.mp4", ffconcat("fifo.ts")},  {"tone-concat.mp4", ffconcat("tone.wav")},
    };
    std::atomic<bool> done{false}, fifoRead{false};
    std::thread watcher([&] {
        while (!done) {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                fifoRead = true;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write(c.name, Bytes(c.text.begin(), c.text.end()));
        ZELMediaSource source(folder.path(c.name).c_str());
        EXPECT_FALSE(source.isOpen()) << source.file().formatName;
        EXPECT_EQ(source.status(), ZEL::invalidSourceErr);
        EXPECT_FALSE(source.message().empty());
    }
    done = true;
    watcher.join();
    EXPECT_FALSE(fifoRead) << "a FIFO that a list named was opened";
}

// A name that begins like one of FFmpeg's protocols still names a file: "concat:a|b" would otherwise
// join the two files named after the colon.
TEST(MediaSourceRefusal, NamesAreFilesNeverProtocols) {
    TempFolder folder;
    const Bytes tone = fileBytes(mediaPath("tone.wav"));
    folder.write("tone.wav", tone);
    const std::string joined = "concat:tone.wav|tone.wav";
    folder.write(joined, tone);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path(""));
    ZELMediaSource source(joined.c_str());
    std::filesystem::current_path(before);
    ASSERT_TRUE(source.isOpen()) << source.message();
    ZELMediaSource original(mediaPath("tone.wav").c_str());
    EXPECT_EQ(source.file().duration, original.file().duration);
    EXPECT_EQ(source.file().size, static_cast<std::int64_t>(tone.size()));
}

}  // namespace
}  // namespace zeltest
