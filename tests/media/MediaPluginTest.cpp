// The media plugin through the stand-in host, as host code uses it: ZELPlgMediaFile on each test
// medium against ffprobe, refusals, the playable members, and instances without a native object.
#include <cmath>
#include <cstring>
#include <limits>

#include "MediaOracle.h"
#include "PluginFixture.h"

namespace zeltest {
namespace {

class MediaPlugin : public PluginTest {
protected:
    std::vector<std::string> plugins() const override { return {ZEL_FOUNDATION_PLUGIN, ZEL_MEDIAKIT_PLUGIN}; }
    Value open(const std::string& path) const {
        return host().create("ZELPlgMediaFile", {host().folderItem(path)});
    }
};

// The text of a four-character code object.
std::string codeOf(const Value& code) { return code.isNil() ? "<nil>" : code.get("stringValue").asString(); }

// The string datum of a key-value, "<nil>" without one.
std::string datumOf(const Value& keyValue) {
    return keyValue.isNil() ? "<nil>" : keyValue.get("data").asString();
}

// The items of a file (track -1) or a track as ffprobe names tags: "key-lll" to value.
std::map<std::string, std::string> itemsOf(const Value& file, int track) {
    const std::int64_t count = track < 0 ? file.get("metadataCount").asInt()
                                         : file.call("trackMetadataCount", {track}).asInt();
    std::map<std::string, std::string> tags;
    for (int i = 0; i < count; ++i) {
        const Value item = track < 0 ? file.call("metadata", {i}) : file.call("trackMetadata", {track, i});
        EXPECT_EQ(item.className(), "ZELPlgMetaDataItem");
        EXPECT_EQ(item.get("id").asInt(), i + 1);
        const std::string region = item.get("regionCode").asString();
        tags[datumOf(item.get("key")) + (region.empty() ? "" : "-" + region)] = datumOf(item.get("value"));
    }
    return tags;
}

TEST_F(MediaPlugin, RegistersTheMediaFileAsAPlayableContainer) {
    const auto api = nlohmann::json::parse(host().apiJson());
    const auto& mediaFile = api["classes"]["ZELPlgMediaFile"];
    EXPECT_EQ(mediaFile["super"], "ZELPlgCoreMediaContainer");
    EXPECT_EQ(mediaFile["interfaces"], nlohmann::json::array({"ZELPlgMediaPlayable"}));
    const std::vector<std::string> constructors = {"Constructor(f as FolderItem)",
                                                   "Constructor(other as ZELPlgMediaFile)"};
    EXPECT_EQ(mediaFile["constructors"].get<std::vector<std::string>>(), constructors);
    const auto order = host().registrationOrder();
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(order.end() - 2, order.end()),
              (std::vector<std::string>{"__ZELPlgMediaStubObject", "ZELPlgMediaFile"}));
}

class MediaPluginOracle : public MediaPlugin, public testing::WithParamInterface<Medium> {};

TEST_P(MediaPluginOracle, HostCodeReadsFFprobesFigures) {
    const std::string path = mediaPath(GetParam().name);
    const ProbeReport report = ffprobe(path, true);
    ASSERT_TRUE(report.ok);
    const Value file = open(path);
    ASSERT_TRUE(file.call("isValid").asBool()) << file.call("errorMessage").asString();
    EXPECT_TRUE(file.isA("ZELPlgMediaPlayable"));
    EXPECT_EQ(file.call("error").asInt(), 0);
    EXPECT_EQ(file.get("name").asString(), GetParam().name);
    EXPECT_EQ(file.get("size").asInt(), integerField(report.format, "size"));
    EXPECT_NEAR(file.call("length").asDouble(), std::stod(textField(report.format, "duration")), 5e-7);
    EXPECT_EQ(itemsOf(file, -1), tagsField(report.format));
    ASSERT_EQ(file.get("childrenCount").asInt(), integerField(report.format, "nb_streams"));
    for (int i = 0; i < file.get("childrenCount").asInt(); ++i) {
        SCOPED_TRACE("track " + std::to_string(i));
        const nlohmann::json& stream = report.streams[static_cast<std::size_t>(i)];
        const std::string kind = textField(stream, "codec_type");
        const bool cover = stream["disposition"]["attached_pic"].get<int>() == 1;
        std::int64_t bytes = 0;
        for (const ProbedPacket& packet : report.packets) bytes += packet.stream == i ? packet.size : 0;

        EXPECT_EQ(file.call("trackKind", {i}).asString(), kind);
        EXPECT_EQ(file.call("trackCodec", {i}).asString(), textField(stream, "codec_name"));
        const Value track = file.call("track", {i});
        EXPECT_EQ(track.className(), "ZELPlgCoreMediaContainer");
        EXPECT_EQ(track.get("hasVisualContents").asBool(), kind == "video" && !cover);
        EXPECT_EQ(track.get("hasAudioContents").asBool(), kind == "audio");
        EXPECT_EQ(track.get("size").asInt(), bytes);

        const Value table = file.call("samplesTable", {i});
        EXPECT_EQ(table.className(), "ZELPlgSamplesTable");
        EXPECT_EQ(table.get("count").asInt(), integerField(stream, "nb_read_packets"));
        EXPECT_EQ(table.get("size").asInt(), bytes);

        const Value description = file.call("sampleDescription", {i});
        if (kind == "audio") {
            EXPECT_EQ(description.className(), "ZELPlgAudioDescription");
            EXPECT_EQ(description.get("sampleRate").asDouble(), integerField(stream, "sample_rate"));
            EXPECT_EQ(description.get("channelsPerFrame").asInt(), integerField(stream, "channels"));
            EXPECT_EQ(codeOf(description.get("format")), expectedFormatCode(stream));
            EXPECT_EQ(description.get("sizeOfDescription").asInt(), 40);
        } else if (kind == "video") {
            EXPECT_EQ(description.className(), "ZELPlgVideoDescription");
            EXPECT_EQ(codeOf(description.get("format")), expectedFormatCode(stream));
            const Value size = description.get("dimensions");
            EXPECT_EQ(size.get("width").asDouble(), integerField(stream, "width"));
            EXPECT_EQ(size.get("height").asDouble(), integerField(stream, "height"));
        } else {
            EXPECT_TRUE(description.isNil());
        }
        EXPECT_EQ(itemsOf(file, i), tagsField(stream));
    }
    EXPECT_EQ(file.call("error").asInt(), 0);
    EXPECT_EQ(host().lastException(), "");
}

INSTANTIATE_TEST_SUITE_P(Media, MediaPluginOracle, testing::ValuesIn(testMedia()), mediumTestName);

// A file that cannot be opened still makes an instance: invalid, with the engine's status and
// FFmpeg's reason, and every member answers its neutral value.
TEST_F(MediaPlugin, AFileThatCannotBeOpenedIsInvalidWithItsStatus) {
    TempFolder folder;
    folder.write("text.mp4", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'm', '\n'});
    struct Case {
        Value item;
        std::int64_t status;
    };
    const Case cases[] = {
        {host().folderItem(folder.path("missing.mp4")), 90},
        {host().folderItem(folder.path("")), 90},
        {host().folderItem(folder.path("text.mp4")), 1000},
    };
    const Value nilItem = host().newInstance("ZELPlgMediaFile");
    nilItem.callExact("Constructor(f as FolderItem)", {Value()});
    EXPECT_EQ(nilItem.call("error").asInt(), -50);
    EXPECT_FALSE(nilItem.call("isValid").asBool());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.describe());
        const Value file = host().create("ZELPlgMediaFile", {c.item});
        ASSERT_FALSE(file.isNil());
        EXPECT_FALSE(file.call("isValid").asBool());
        EXPECT_EQ(file.call("error").asInt(), c.status);
        EXPECT_FALSE(file.call("errorMessage").asString().empty());
        EXPECT_EQ(file.get("childrenCount").asInt(), 0);
        EXPECT_TRUE(file.get("empty").asBool());
        EXPECT_TRUE(file.call("track", {0}).isNil());
        EXPECT_TRUE(file.call("sampleDescription", {0}).isNil());
        EXPECT_TRUE(file.call("samplesTable", {0}).isNil());
        EXPECT_TRUE(file.call("metadata", {0}).isNil());
        EXPECT_EQ(file.get("metadataCount").asInt(), 0);
        EXPECT_EQ(file.call("length").asDouble(), 0.0);
        EXPECT_TRUE(file.call("clone").isNil());
        EXPECT_EQ(host().lastException(), "");
    }
}

// Indexes outside the tracks and items give nil (no exception), as do the members of an instance
// that never got a native object.
TEST_F(MediaPlugin, IndexesOutOfRangeAndUnboundInstancesGiveNeutralValues) {
    const Value file = open(mediaPath("movie.mkv"));
    const int tracks = static_cast<int>(file.get("childrenCount").asInt());
    for (int index : {-1, tracks, 1 << 30}) {
        EXPECT_TRUE(file.call("track", {index}).isNil());
        EXPECT_TRUE(file.call("sampleDescription", {index}).isNil());
        EXPECT_TRUE(file.call("samplesTable", {index}).isNil());
        EXPECT_TRUE(file.call("metadata", {index}).isNil());
        EXPECT_EQ(file.call("trackMetadataCount", {index}).asInt(), 0);
        EXPECT_EQ(file.call("trackKind", {index}).asString(), "");
        EXPECT_EQ(file.call("trackCodec", {index}).asString(), "");
        EXPECT_TRUE(file.call("trackMetadata", {index, 0}).isNil());
        EXPECT_TRUE(file.call("trackMetadata", {0, index}).isNil());
    }
    const Value unbound = host().newInstance("ZELPlgMediaFile");
    EXPECT_TRUE(unbound.call("track", {0}).isNil());
    EXPECT_TRUE(unbound.call("samplesTable", {0}).isNil());
    EXPECT_EQ(unbound.get("metadataCount").asInt(), 0);
    EXPECT_EQ(unbound.call("errorMessage").asString(), "");
    EXPECT_EQ(unbound.call("length").asDouble(), 0.0);
    unbound.call("play", {});
    unbound.call("position", {2.0});
    unbound.call("nextSample");
    EXPECT_FALSE(unbound.call("isPlaying").asBool());
    EXPECT_EQ(unbound.get("childrenCount").asInt(), -1);
    EXPECT_EQ(host().lastException(), "");
}

// The playable members: seeking lands on a sample at or before the time asked, stepping moves
// from sample to sample, play runs the clock (default rate 1) until stop.
TEST_F(MediaPlugin, PlayingSeekingAndStepping) {
    const Value file = open(mediaPath("clip.mp4"));
    const double length = file.call("length").asDouble();
    EXPECT_EQ(file.call("position").asDouble(), 0.0);
    file.call("position", {0.5});
    const double seeked = file.call("position").asDouble();
    EXPECT_LE(seeked, 0.5);
    EXPECT_GT(seeked, 0.4);
    file.call("nextSample");
    const double next = file.call("position").asDouble();
    EXPECT_GT(next, seeked);
    file.call("previousSample");
    EXPECT_EQ(file.call("position").asDouble(), seeked);
    file.call("position", {length + 10.0});
    EXPECT_LE(file.call("position").asDouble(), length);
    file.call("position", {0.0});
    file.call("play");
    EXPECT_TRUE(file.call("isPlaying").asBool());
    file.call("stop");
    EXPECT_FALSE(file.call("isPlaying").asBool());
    const double stopped = file.call("position").asDouble();
    EXPECT_EQ(file.call("position").asDouble(), stopped);
    EXPECT_GE(stopped, 0.0);
    EXPECT_LE(stopped, length);
}

// A copy made by the copy constructor is independent of its source; the figures a description
// hands out change in memory only; clones of tracks and descriptions keep their classes.
TEST_F(MediaPlugin, CopiesAndChangesStayInMemory) {
    const Value file = open(mediaPath("movie.mkv"));
    file.set("name", "Renamed");
    const Value copy = host().create("ZELPlgMediaFile", {file});
    file.set("name", "Again");
    EXPECT_EQ(copy.get("name").asString(), "Renamed");
    EXPECT_EQ(copy.get("childrenCount").asInt(), file.get("childrenCount").asInt());

    const Value audio = file.call("sampleDescription", {1});
    const double rate = audio.get("sampleRate").asDouble();
    audio.set("sampleRate", 8000.0);
    EXPECT_EQ(audio.get("sampleRate").asDouble(), 8000.0);
    EXPECT_EQ(file.call("sampleDescription", {1}).get("sampleRate").asDouble(), rate);
    const Value audioClone = audio.call("clone");
    EXPECT_EQ(audioClone.className(), "ZELPlgAudioDescription");
    EXPECT_TRUE(audioClone.call("equal", {audio}).asBool());
    const Value trackClone = file.call("track", {0}).call("clone");
    EXPECT_EQ(trackClone.className(), "ZELPlgCoreMediaContainer");
    EXPECT_EQ(trackClone.get("name").asString(), "Picture");

    // The buffer of a description's bytes is its basic stream description, the sample rate first;
    // writing it writes the description.
    const Value bytes = audio.get("descriptionData");
    EXPECT_EQ(bytes.get("size").asInt(), 40);
    const double written = 22050.0;
    std::memcpy(bytes.get("ptr").call("Operator_Convert").asPtr(), &written, sizeof written);
    EXPECT_EQ(audio.get("sampleRate").asDouble(), written);
}

// Track and item numbers are host Integers of 64 bits: one whose low 32 bits name a track or an
// item is past the last one all the same.
TEST_F(MediaPlugin, NumbersBeyond32BitsArePastTheLastTrackAndItem) {
    const Value file = open(mediaPath("movie.mkv"));
    ASSERT_TRUE(file.call("isValid").asBool());
    ASSERT_FALSE(file.call("track", {std::int64_t{0}}).isNil());
    ASSERT_GT(file.get("metadataCount").asInt(), 0);
    const std::int64_t past = file.get("childrenCount").asInt();
    for (const std::int64_t number : {std::int64_t{1} << 32, (std::int64_t{1} << 32) + 1, -(std::int64_t{1} << 32),
                                      std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(file.call("track", {number}).isNil());
        EXPECT_TRUE(file.call("sampleDescription", {number}).isNil());
        EXPECT_TRUE(file.call("samplesTable", {number}).isNil());
        EXPECT_TRUE(file.call("metadata", {number}).isNil());
        EXPECT_EQ(file.call("trackKind", {number}).asString(), file.call("trackKind", {past}).asString());
        EXPECT_EQ(file.call("trackCodec", {number}).asString(), file.call("trackCodec", {past}).asString());
        EXPECT_EQ(file.call("trackMetadataCount", {number}).asInt(), file.call("trackMetadataCount", {past}).asInt());
        EXPECT_TRUE(file.call("trackMetadata", {number, std::int64_t{0}}).isNil());
        EXPECT_TRUE(file.call("trackMetadata", {std::int64_t{0}, number}).isNil());
    }
}

}  // namespace
}  // namespace zeltest
