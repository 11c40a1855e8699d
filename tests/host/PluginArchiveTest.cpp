// Plugin packages: a ".xojo_plugin" ZIP archive or a folder holding
// <Name>/Build Resources/Linux x86-64/<library>, unpacked safely before loading.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Host.h"

using namespace ZEL::ZELHost;
namespace fs = std::filesystem;

namespace {

const std::string kLibraryEntry = "Published/Build Resources/Linux x86-64/libpublished.so";

class PluginArchive : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("zel-archive-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A ZIP archive of (entry name, file to store, or nothing for a short text) pairs.
    std::string archive(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string path = (folder / name).string();
        int status = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &status);
        EXPECT_NE(zip, nullptr);
        static const char kText[] = "help";
        for (const auto& [entry, file] : entries) {
            zip_source_t* source = file.empty() ? zip_source_buffer(zip, kText, sizeof kText - 1, 0)
                                                : zip_source_file(zip, file.c_str(), 0, 0);
            EXPECT_GE(zip_file_add(zip, entry.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << zip_strerror(zip);
        }
        EXPECT_EQ(zip_close(zip), 0);
        return path;
    }

    fs::path folder;
};

}  // namespace

TEST_F(PluginArchive, ALibraryIsLoadedFromItsPlatformFolderInsideAnArchive) {
    const std::string path = archive("Published.xojo_plugin", {{"Published/IDE Resources/Help/index.html", ""},
                                                               {kLibraryEntry, PUBLISHED_PLUGIN}});
    std::string unpackedTo;
    {
        Host host;
        ASSERT_TRUE(host.load(path)) << ::testing::PrintToString(host.problems());
        EXPECT_EQ(host.plugins(), std::vector<std::string>{"Published.xojo_plugin"});
        EXPECT_EQ(host.create("PBShape", {3, "z"}).call("Describe").asString(), "z/3");
    }
    // The private copy goes with the host.
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
        EXPECT_FALSE(fs::exists(entry.path() / "libpublished.so")) << entry.path();
    }
}

TEST_F(PluginArchive, AFolderOfThePackageLayoutLoadsToo) {
    const fs::path platform = folder / "Published.xojo_plugin" / "Published" / "Build Resources" / "Linux x86-64";
    fs::create_directories(platform);
    fs::copy_file(PUBLISHED_PLUGIN, platform / "libpublished.so");
    Host host;
    ASSERT_TRUE(host.load((folder / "Published.xojo_plugin").string())) << ::testing::PrintToString(host.problems());
    EXPECT_TRUE(host.isRegistered("PBShape"));
}

TEST_F(PluginArchive, UnsafeOrIncompletePackagesAreRefused) {
    const struct {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string problem;
    } cases[] = {
        {{{kLibraryEntry, PUBLISHED_PLUGIN}, {"../escape.so", ""}}, "refuses the unsafe entry \"../escape.so\""},
        {{{kLibraryEntry, PUBLISHED_PLUGIN}, {"Published/../../up.txt", ""}},
         "refuses the unsafe entry \"Published/../../up.txt\""},
        {{{"/absolute.so", ""}}, "refuses the unsafe entry \"/absolute.so\""},
        {{{"Published/Build Resources/Windows x86-64/published.dll", ""}},
         "no library in <Name>/Build Resources/Linux x86-64/"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = archive("case" + std::to_string(n++) + ".xojo_plugin", c.entries);
        Host host;
        EXPECT_FALSE(host.load(path));
        ASSERT_EQ(host.problems().size(), 1u);
        EXPECT_NE(host.problems()[0].find(c.problem), std::string::npos) << host.problems()[0];
        EXPECT_TRUE(host.plugins().empty());
    }
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.so"));
    Host host;
    EXPECT_FALSE(host.load((folder / "empty-folder").string()));
    fs::create_directories(folder / "empty-folder" / "Published");
    EXPECT_FALSE(host.load((folder / "empty-folder").string()));
    EXPECT_NE(host.problems().back().find("no library in"), std::string::npos) << host.problems().back();
}
