// One stand-in host per test program with the built plugins loaded (a plugin loads once per
// process), and a fixture that checks every test leaves no instance, string or misuse behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host.h"

namespace zeltest {

using ZEL::ZELHost::Host;
using ZEL::ZELHost::Value;
using Bytes = std::vector<std::uint8_t>;

// The host, loading the plugins named on first use.
Host& sharedHost(const std::vector<std::string>& plugins);

class PluginTest : public testing::Test {
protected:
    virtual std::vector<std::string> plugins() const = 0;
    void SetUp() override {
        Host& h = sharedHost(plugins());
        m_instances = h.liveInstances();
        m_strings = h.liveStrings();
    }
    void TearDown() override {
        Host& h = host();
        EXPECT_EQ(h.liveInstances(), m_instances) << "instances leaked";
        EXPECT_EQ(h.liveStrings(), m_strings) << "strings leaked";
        EXPECT_EQ(h.liveStringData(), 0u);
        EXPECT_TRUE(h.violations().empty()) << (h.violations().empty() ? "" : h.violations().back());
        // The plugins call the host only by names the host answers.
        EXPECT_TRUE(h.unknownHostFunctions().empty())
            << (h.unknownHostFunctions().empty() ? "" : h.unknownHostFunctions().front());
    }
    Host& host() const { return sharedHost(plugins()); }

private:
    std::size_t m_instances = 0;
    std::size_t m_strings = 0;
};

// A temporary folder removed with its files at the end of a test.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string path(const std::string& name) const { return (m_root / name).string(); }
    void write(const std::string& name, const Bytes& bytes) const;
    Bytes read(const std::string& name) const;

private:
    std::filesystem::path m_root;
};

}  // namespace zeltest
