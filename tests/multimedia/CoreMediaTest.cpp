#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>

#include "MediaTestSupport.h"
#include "TestMediaClasses.h"
#include "ZELCoreMedia.h"

using namespace ZEL;
using namespace ZEL::ZELMultimedia;
using zeltest::description;
using zeltest::descriptionBody;
using zeltest::TestAudioDescription;
using zeltest::TestContainer;

// --- samples table ------------------------------------------------------------------------------

TEST(ZELCoreSamplesTable_Value, SampleSizeAndValidity) {
    struct Case {
        std::int64_t size, count, sampleSize;
        bool valid;
    };
    const Case cases[] = {
        {1000, 3, 333, true}, {1000, 0, 0, false}, {1000, -3, 0, false}, {-1000, 3, -333, true},
        {7, 7, 1, true},      {6, 7, 0, true},     {0, 1, 0, true},
        {INT64_MAX, 1, INT64_MAX, true}, {INT64_MIN, 1, INT64_MIN, true}, {INT64_MIN, -1, 0, false},
    };
    for (const Case& c : cases) {
        ZELCoreSamplesTable table;
        table.size() = c.size;
        table.count(c.count);
        EXPECT_EQ(table.sampleSize(), c.sampleSize) << c.size << " / " << c.count;
        EXPECT_EQ(table.isValid(), c.valid) << c.size << " / " << c.count;
    }
}

TEST(ZELCoreSamplesTable_Value, FourFieldsInCompareCopyCloneAndReset) {
    ZELCoreSamplesTable table;
    table.offset() = 44;
    table.size() = 1000;
    table.count(3);
    table.flags() = 0x80000001u;
    EXPECT_EQ(descriptionBody(table),
              "<offset>44</offset>\n<size>1000</size>\n<count>3</count>\n<sampleSize>333</sampleSize>\n"
              "<flags>2147483649</flags>\n");

    using Change = void (*)(ZELCoreSamplesTable&);
    for (Change change : {+[](ZELCoreSamplesTable& t) { ++t.offset(); }, +[](ZELCoreSamplesTable& t) { ++t.size(); },
                          +[](ZELCoreSamplesTable& t) { t.count(4); }, +[](ZELCoreSamplesTable& t) { t.flags() = 0; }}) {
        ZELCoreSamplesTable other(table);
        EXPECT_TRUE(other.equal(table));
        change(other);
        EXPECT_FALSE(other.equal(table));
        other.copy(table);
        EXPECT_TRUE(other.equal(table));
    }
    std::unique_ptr<ZELObject> clone(table.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->equal(table));
    EXPECT_TRUE(clone->isA("ZELCoreSamplesTable"));

    table.defaultStatus();
    EXPECT_TRUE(table.equal(ZELCoreSamplesTable()));
    EXPECT_EQ(table.offset() | table.size() | table.count() | table.flags(), 0);
    EXPECT_EQ(table.clone(), nullptr);  // count 0: not valid
}

// --- sample descriptions ------------------------------------------------------------------------

TEST(ZELCoreSampleDescription_Rules, ValidityAndResetFollowTheBytes) {
    TestAudioDescription description;
    description.sampleRate(48000);
    description.bytesPerFrame(4);
    EXPECT_TRUE(description.isValid());
    description.defaultStatus();
    const auto* bytes = static_cast<const unsigned char*>(description.descriptionData());
    for (std::size_t i = 0; i < sizeof(ZELAudioStreamDescription); ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
    EXPECT_EQ(description.sampleRate(), 0.0);
    EXPECT_EQ(description.format().value(), 0u);
    EXPECT_TRUE(description.isValid());  // the bytes are still there

    TestAudioDescription detached;
    detached.withoutBytes();
    EXPECT_FALSE(detached.isValid());
    detached.defaultStatus();  // writes nothing: the record keeps its figures
    EXPECT_EQ(detached.record().sampleRate, 44100.0);
    EXPECT_EQ(detached.record().channelsPerFrame, 2u);
    EXPECT_EQ(detached.clone(), nullptr);

    for (const char* name : {"ZELCoreSampleDescription", "ZELCoreAudioSampleDescription"})
        EXPECT_TRUE(description.isA(name)) << name;
    EXPECT_FALSE(description.isA("ZELCoreVideoSampleDescription"));
    EXPECT_STREQ(description.className(), "ZELCoreAudioSampleDescription");
}

TEST(ZELCoreAudioSampleDescription_Forms, Description) {
    TestAudioDescription audio;
    audio.format(ZELOSType("alac"));
    audio.bytesPerPacket(4096);
    audio.framesPerPacket(4096);
    audio.bytesPerFrame(0);
    audio.bitsPerChannel(24);
    audio.sampleRate(88200);
    const std::string code = description(audio.format());
    EXPECT_NE(code.find("<stringValue>alac</stringValue>"), std::string::npos);
    EXPECT_EQ(zeltest::withoutUids(descriptionBody(audio)),
              "<version>1</version>\n<size>40</size>\n<format>\n" + zeltest::withoutUids(code) +
                  "</format>\n<rate>88200</rate>\n<bytesPerPacket>4096</bytesPerPacket>\n"
                  "<framesPerPacket>4096</framesPerPacket>\n<bytesPerFrame>0</bytesPerFrame>\n"
                  "<channelsPerFrame>2</channelsPerFrame>\n<bitsPerChannel>24</bitsPerChannel>\n");
}

TEST(ZELCoreVideoSampleDescription_Forms, DescriptionWithDimensionsAndBounds) {
    zeltest::TestVideoDescription video;
    video.dimensions(ZELGeometry2D::ZEL2DSize<double>(1920, 1080));
    video.activeBounds(ZELGeometry2D::ZELRect<float>(8, 4, 1904, 1072));
    video.bitsDepth(-1);
    video.samplesCount(250);
    EXPECT_EQ(video.dimensions().left(), 1920);
    EXPECT_EQ(video.dimensions().right(), 1080);
    const std::string expected =
        "<version>2</version>\n<size>" + std::to_string(sizeof(zeltest::TestVideoDescription::Record)) +
        "</size>\n<format>\n" + description(video.format()) +
        "</format>\n<dimensions>\n" + description(video.dimensions()) +
        "</dimensions>\n<depth>-1</depth>\n<hres>72</hres>\n<vres>72</vres>\n<samplescount>250</samplescount>\n"
        "<datasize>1048576</datasize>\n<activebounds>\n" + description(video.activeBounds()) + "</activebounds>\n";
    EXPECT_EQ(zeltest::withoutUids(descriptionBody(video)), zeltest::withoutUids(expected));
    EXPECT_NE(expected.find("<left>1920</left>\n<right>1080</right>"), std::string::npos) << expected;
    for (const char* name : {"ZELCoreSampleDescription", "ZELCoreVideoSampleDescription"})
        EXPECT_TRUE(video.isA(name)) << name;
    EXPECT_FALSE(video.isA("ZELCoreAudioSampleDescription"));
}

// --- media containers ---------------------------------------------------------------------------

TEST(ZELCoreMediaContainer_Rules, EmptyWhenNoBytes) {
    const struct {
        std::int64_t size;
        bool empty;
    } cases[] = {{0, true}, {-1, true}, {INT64_MIN, true}, {1, false}, {INT64_MAX, false}};
    for (const auto& c : cases) {
        TestContainer container;
        container.bytes = c.size;
        EXPECT_EQ(container.empty(), c.empty) << c.size;
    }
    EXPECT_TRUE(TestContainer().isA("ZELCoreMediaContainer"));
}

namespace {
#ifdef _WIN32
void setZone(const char* zone) { _putenv_s("TZ", zone); }
void clearZone() { _putenv_s("TZ", ""); }
#else
void setZone(const char* zone) { setenv("TZ", zone, 1); }
void clearZone() { unsetenv("TZ"); }
#endif
}  // namespace

class ZELCoreMediaContainer_Forms : public ::testing::Test {
protected:
    // Dates are written in local time: the suite fixes the zone.
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        m_savedZone = zone != nullptr ? zone : "";
        m_hadZone = zone != nullptr;
        setZone("UTC");
        tzset();
    }
    void TearDown() override {
        if (m_hadZone)
            setZone(m_savedZone.c_str());
        else
            clearZone();
        tzset();
    }

private:
    std::string m_savedZone;
    bool m_hadZone = false;
};

TEST_F(ZELCoreMediaContainer_Forms, DescriptionWithAndWithoutAName) {
    struct Case {
        const char* name;  // nil: the container has none
        const char* nameElement;
    };
    const Case cases[] = {{nullptr, "<name>Untitled</name>\n"},
                          {"Holiday.mov", "<name>Holiday.mov</name>\n"},
                          {"", "<name></name>\n"}};
    for (const Case& c : cases) {
        TestContainer container;
        container.threadSafe = true;
        container.audio = true;
        container.children = 3;
        container.created = 0;
        container.modified = 1700000000;
        if (c.name != nullptr) {
            const ZELCString name(c.name);
            container.name(&name);
        }
        EXPECT_EQ(descriptionBody(container),
                  std::string(c.nameElement) +
                      "<threadSafe>YES</threadSafe>\n<hasVisual>NO</hasVisual>\n<hasAudio>YES</hasAudio>\n"
                      "<childrencount>3</childrencount>\n"
                      "<creationDate>Thu Jan  1 00:00:00 1970\n</creationDate>\n"
                      "<modificationDate>Tue Nov 14 22:13:20 2023\n</modificationDate>\n");
    }

    TestContainer container;
    container.created = -1;
    container.modified = INT32_MAX;
    const std::string body = descriptionBody(container);
    EXPECT_NE(body.find("<creationDate>Wed Dec 31 23:59:59 1969\n</creationDate>\n"), std::string::npos) << body;
    EXPECT_NE(body.find("<modificationDate>Tue Jan 19 03:14:07 2038\n</modificationDate>\n"), std::string::npos)
        << body;
}
