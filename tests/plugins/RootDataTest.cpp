// The record of every plugin object sits in the data of the root class ZELPlgObject, which the
// base plugin defines. Another plugin reaches it through the host's data of that class, and through
// the data of a data-only root class of its own, which the host places alike in every instance: the
// two meet on instances of each plugin's classes.
#include "PluginFixture.h"

namespace zeltest {
namespace {

class RootData : public PluginTest {
protected:
    std::vector<std::string> plugins() const override {
        return {ZEL_FOUNDATION_PLUGIN, ZEL_CIPHERKIT_PLUGIN, ZEL_MEDIA_ENGINE_PLUGIN};
    }
};

TEST_F(RootData, TheHostsRootDataAndTheStubClassMeet) {
    const std::vector<Value> objects = {
        host().create("ZELPlgRange", {1.0, 2.0}),
        host().create("ZELPlgBuffer", {std::uint64_t{4}}),
        host().create("ZELPlgAES", {"0123456789abcdef"}),
        host().create("ZELPlgSHA256"),
        host().callModule("TestMediaEngine", "videoDescription"),
    };
    for (const Value& object : objects) {
        SCOPED_TRACE(object.className());
        EXPECT_TRUE(host().callModule("TestMediaEngine", "rootDataAgrees", {object}).asBool());
    }
    EXPECT_FALSE(host().callModule("TestMediaEngine", "rootDataAgrees", {host().newInstance("ZELPlgRange")}).asBool());
}

// The other plugins read and write the records the base plugin made, and the other way round.
TEST_F(RootData, RecordsCrossThePlugins) {
    const Value buffer = host().create("ZELPlgBuffer", {host().memoryBlock(Bytes{1, 2, 3, 4}), true});
    const Value rc4 = host().create("ZELPlgRC4", {"key"});
    rc4.call("encryptInPlace", {buffer});
    rc4.call("decryptInPlace", {buffer});
    EXPECT_EQ(buffer.convert("MemoryBlock").bytes(), (Bytes{1, 2, 3, 4}));
    // The base plugin's members on a cipher instance.
    EXPECT_TRUE(rc4.call("isValid").asBool());
    EXPECT_FALSE(rc4.call("uid").asString().empty());
    EXPECT_FALSE(host().create("ZELPlgAES").call("equal", {rc4}).asBool());
    EXPECT_TRUE(rc4.call("equal", {host().create("ZELPlgRC4", {rc4})}).asBool());
    EXPECT_EQ(host().callModule("TestMediaEngine", "videoDescription").call("clone").className(),
              "ZELPlgVideoDescription");
}

}  // namespace
}  // namespace zeltest
