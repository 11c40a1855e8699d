// zel probe run as a user runs it: its JSON against ffprobe on every test medium, the text form,
// standard input, and the media it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "CliRunner.h"
#include "MediaOracle.h"

namespace zeltest {
namespace {

nlohmann::json probeJson(const std::vector<std::string>& args) {
    const ProcessResult result = runZel(args);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return nlohmann::json::parse(result.out);
}

// ffprobe's tags and the items zel prints, both as "key-lll" to value.
std::map<std::string, std::string> itemTags(const nlohmann::json& items) {
    std::map<std::string, std::string> tags;
    for (const nlohmann::json& item : items) {
        const std::string region = item["regionCode"];
        tags[item["key"].get<std::string>() + (region.empty() ? "" : "-" + region)] = item["value"];
    }
    return tags;
}

class ProbeCli : public testing::TestWithParam<Medium> {};

TEST_P(ProbeCli, JsonAgreesWithFFprobe) {
    const std::string path = mediaPath(GetParam().name);
    const ProbeReport report = ffprobe(path, true);
    ASSERT_TRUE(report.ok);
    const nlohmann::json all = probeJson({"probe", "--json", "--samples", path});
    ASSERT_EQ(all.size(), 1u);
    const nlohmann::json& file = all[0];
    EXPECT_EQ(file["file"], path);
    EXPECT_NEAR(file["length"].get<double>(), std::stod(textField(report.format, "duration")), 5e-7);
    EXPECT_EQ(file["size"], integerField(report.format, "size"));
    EXPECT_EQ(itemTags(file["metadata"]), tagsField(report.format));
    ASSERT_EQ(file["tracks"].size(), report.streams.size());
    for (std::size_t i = 0; i < report.streams.size(); ++i) {
        SCOPED_TRACE("track " + std::to_string(i));
        const nlohmann::json& stream = report.streams[i];
        const nlohmann::json& track = file["tracks"][i];
        std::int64_t bytes = 0;
        std::int64_t first = -1;
        for (const ProbedPacket& packet : report.packets) {
            if (packet.stream != static_cast<int>(i)) continue;
            bytes += packet.size;
            if (first < 0) first = packet.pos;
        }
        EXPECT_EQ(track["kind"], textField(stream, "codec_type"));
        EXPECT_EQ(track["codec"], textField(stream, "codec_name"));
        EXPECT_EQ(track["size"], bytes);
        EXPECT_EQ(track["samplesTable"]["count"], integerField(stream, "nb_read_packets"));
        EXPECT_EQ(track["samplesTable"]["size"], bytes);
        EXPECT_EQ(track["samplesTable"]["offset"], first);
        EXPECT_EQ(itemTags(track["metadata"]), tagsField(stream));
        const nlohmann::json& description = track["description"];
        if (track["kind"] == "audio") {
            EXPECT_EQ(description["format"], expectedFormatCode(stream));
            EXPECT_EQ(description["sampleRate"], integerField(stream, "sample_rate"));
            EXPECT_EQ(description["channelsPerFrame"], integerField(stream, "channels"));
            EXPECT_EQ(description["descriptionData"].get<std::string>().size(), 80u);
        }
        if (track["kind"] == "video") {
            EXPECT_EQ(description["format"], expectedFormatCode(stream));
            EXPECT_EQ(description["dimensions"]["width"], integerField(stream, "width"));
            EXPECT_EQ(description["dimensions"]["height"], integerField(stream, "height"));
            EXPECT_EQ(description["bitsDepth"], ffprobeBitsPerPixel(textField(stream, "pix_fmt")));
        }
        if (track["kind"] == "subtitle") {
            EXPECT_TRUE(description.is_null());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Media, ProbeCli, testing::ValuesIn(testMedia()), mediumTestName);

// The text form shows the same figures: one line per figure, a line per tag, a block per track;
// the samples tables only when asked for.
TEST(ProbeCliText, ShowsEveryTrackAndTag) {
    const std::string path = mediaPath("movie.mkv");
    const ProcessResult plain = runZel({"probe", path});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(firstLine(plain.out), path);
    const nlohmann::json figures = probeJson({"probe", "--json", path})[0];
    for (const nlohmann::json& item : figures["metadata"]) {
        EXPECT_NE(plain.out.find("tag " + std::to_string(item["id"].get<int>()) + ": " +
                                 item["key"].get<std::string>()),
                  std::string::npos);
    }
    for (const nlohmann::json& track : figures["tracks"]) {
        EXPECT_NE(plain.out.find("track " + std::to_string(track["index"].get<int>()) + ":\n    kind: " +
                                 track["kind"].get<std::string>() + "\n"),
                  std::string::npos);
    }
    EXPECT_EQ(plain.out.find("samplesTable"), std::string::npos);
    EXPECT_NE(runZel({"probe", "--samples", path}).out.find("samplesTable:\n      offset: "), std::string::npos);
}

TEST(ProbeCliText, ReadsStandardInput) {
    const ProcessResult piped = runZel({"probe", "--json", "-"}, mediaPath("clip.mp4"));
    ASSERT_EQ(piped.exitCode, 0) << piped.err;
    const nlohmann::json figures = nlohmann::json::parse(piped.out)[0];
    EXPECT_EQ(figures["file"], "standard input");
    EXPECT_EQ(figures["tracks"].size(), 2u);
}

// A small WAV file (a second of 8 kHz mono silence) whose title tag holds `title` byte for byte.
Bytes wavWithTitle(const std::string& title) {
    const auto le = [](Bytes& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto text = [](Bytes& out, const std::string& chars) { out.insert(out.end(), chars.begin(), chars.end()); };
    Bytes info;
    text(info, "INFO");
    text(info, "INAM");
    const std::string value = title + std::string(title.size() % 2 == 0 ? 2 : 1, '\0');
    le(info, static_cast<std::uint32_t>(title.size() + 1), 4);
    text(info, value);
    Bytes body;
    text(body, "WAVE");
    text(body, "fmt ");
    le(body, 16, 4);
    le(body, 1, 2);      // PCM
    le(body, 1, 2);      // one channel
    le(body, 8000, 4);   // samples per second
    le(body, 16000, 4);  // bytes per second
    le(body, 2, 2);      // bytes per frame
    le(body, 16, 2);     // bits per sample
    text(body, "LIST");
    le(body, static_cast<std::uint32_t>(info.size()), 4);
    body.insert(body.end(), info.begin(), info.end());
    text(body, "data");
    le(body, 16000, 4);
    body.resize(body.size() + 16000, 0);
    Bytes wav;
    text(wav, "RIFF");
    le(wav, static_cast<std::uint32_t>(body.size()), 4);
    wav.insert(wav.end(), body.begin(), body.end());
    return wav;
}

// Names and tags that are not UTF-8 are shown with U+FFFD in their place (the name also byte for byte
// in hex, so a script finds the file), and the other files' figures are all there.
TEST(ProbeCliText, TextThatIsNotUtf8) {
    TempFolder folder;
    const std::string badName = "bad\xff\xfe.wav";
    folder.write(badName, wavWithTitle("caf\xe9 \xc3"));
    folder.write("good.wav", wavWithTitle("caf\xc3\xa9"));
    const ProcessResult run = runZel({"probe", "--json", folder.path("good.wav"), folder.path(badName)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json all = nlohmann::json::parse(run.out);
    ASSERT_EQ(all.size(), 2u);
    const std::string replacement = "\xef\xbf\xbd";
    EXPECT_EQ(all[1]["file"], folder.path("bad" + replacement + replacement + ".wav"));
    const std::string rawName = folder.path(badName);
    std::string hex;
    for (unsigned char c : rawName) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    EXPECT_EQ(all[1]["fileBytes"], hex);
    EXPECT_EQ(itemTags(all[1]["metadata"])["title"], "caf" + replacement + " " + replacement);
    EXPECT_EQ(itemTags(all[0]["metadata"])["title"], "caf\xc3\xa9");
    const ProcessResult text = runZel({"probe", folder.path(badName)});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("= caf" + replacement + " " + replacement + "\n"), std::string::npos) << text.out;
}

// Media that cannot be read: exit 1 with the plugin's status and reason on stderr; the files that can
// be read are still shown; a file cut inside a packet is shown as far as it reads, and fails.
TEST(ProbeCliRefusal, MediaThatCannotBeReadFail) {
    TempFolder folder;
    folder.write("text.mp4", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'm', '\n'});
    const ProcessResult mixed = runZel({"probe", folder.path("text.mp4"), mediaPath("tone.mp3"), folder.path("gone.mp4")});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_NE(mixed.err.find(folder.path("text.mp4") + ": cannot read it as media (status 1000 invalidSourceErr): "),
              std::string::npos)
        << mixed.err;
    EXPECT_NE(mixed.err.find(folder.path("gone.mp4") + ": "), std::string::npos) << mixed.err;
    EXPECT_EQ(firstLine(mixed.out), mediaPath("tone.mp3"));

    const ProbeReport whole = ffprobe(mediaPath("tone.wav"), true);
    ASSERT_GE(whole.packets.size(), 2u);
    Bytes bytes = fileBytes(mediaPath("tone.wav"));
    bytes.resize(static_cast<std::size_t>(whole.packets[1].pos + 10));
    folder.write("cut.wav", bytes);
    const ProcessResult cut = runZel({"probe", "--json", "--samples", folder.path("cut.wav")});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("cannot be read whole (status 1000 invalidSourceErr)"), std::string::npos) << cut.err;
    EXPECT_EQ(nlohmann::json::parse(cut.out)[0]["tracks"][0]["samplesTable"]["count"], 2);
    EXPECT_EQ(runZel({"probe", "--samples", mediaPath("tone.wav")}).exitCode, 0);

    EXPECT_EQ(runZel({"probe"}).exitCode, 2);
}

// A Matroska file cut short loses its last packets: zel probe --samples fails, with the demuxer's
// words; a playlist named like a film is no media file, and zel neither blocks on nor reads what it
// names.
TEST(ProbeCliRefusal, DamageAndPlaylistsFail) {
    TempFolder folder;
    const Bytes movie = fileBytes(mediaPath("movie.mkv"));
    folder.write("cut.mkv", Bytes(movie.begin(), movie.begin() + static_cast<std::ptrdiff_t>(movie.size() * 4 / 5)));
    const ProcessResult cut = runZel({"probe", "--samples", folder.path("cut.mkv")});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.err.find("cannot be read whole (status 1000 invalidSourceErr): damaged or missing data: File ended "
                           "prematurely"),
              std::string::npos)
        << cut.err;

    folder.write("tone.wav", fileBytes(mediaPath("tone.wav")));
    const std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\ntone.wav\n#EXT-X-ENDLIST\n";
    folder.write("film.mp4", Bytes(playlist.begin(), playlist.end()));
    const ProcessResult listed = runZel({"probe", "--samples", folder.path("film.mp4")});
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_NE(listed.err.find(folder.path("film.mp4") + ": cannot read it as media (status 1000 invalidSourceErr)"),
              std::string::npos)
        << listed.err;
}

}  // namespace
}  // namespace zeltest
