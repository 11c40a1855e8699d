// The session: the stand-in host with the plugins loaded from the plugin folder beside zel's own
// folder, and the tables zel reads from what they registered.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "DeliveredPlugins.h"
#include "Zel.h"

namespace zel {

namespace {

constexpr std::size_t kReadChunk = 8u << 20;

// The integer constants of a class or module in the API listing, in declaration order.
std::vector<NamedValue> integerConstants(const nlohmann::json& owner) {
    std::vector<NamedValue> constants;
    if (!owner.contains("constants")) return constants;
    for (const auto& constant : owner["constants"]) {
        if (constant["value"].is_number_integer())
            constants.push_back({constant["name"].get<std::string>(), constant["value"].get<std::int64_t>()});
    }
    return constants;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

void requireFitsMemoryBlock(const std::string& name, std::uint64_t size) {
    if (size > kMaxMemoryBlock)
        failed(name + " (" + std::to_string(size) + " bytes) does not fit in one memory block: the host's memory " +
               "blocks hold at most " + std::to_string(kMaxMemoryBlock) + " bytes");
}

// The folder that holds zel itself (the running executable, whatever the path it was started by).
std::filesystem::path toolFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) failed("cannot find zel's own location: " + error.message());
    return self.parent_path();
}

// The bytes up to the end of a stream (a pipe, a device), in a new memory block.
Value readToEnd(Host& host, std::FILE* file, const std::string& name) {
    std::string data;
    std::vector<char> chunk(1u << 20);
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        data.append(chunk.data(), got);
        requireFitsMemoryBlock(name, data.size());
    }
    if (std::ferror(file)) failed(name + ": " + reason());
    return host.memoryBlock(data.data(), data.size());
}

}  // namespace

std::vector<std::string> deliveredPlugins() {
    std::vector<std::string> names;
    for (const DeliveredPlugin& plugin : kDeliveredPlugins) names.emplace_back(plugin.name);
    return names;
}

std::string pluginPath(const std::string& name) {
    for (const DeliveredPlugin& plugin : kDeliveredPlugins) {
        if (name == plugin.name) return ((toolFolder() / kPluginFolderFromTool) / plugin.fileName).lexically_normal();
    }
    failed("no plugin named " + name + " was built with zel");
}

const std::vector<std::string>& encryptionPlugins() {
    static const std::vector<std::string> plugins = {"ZELFoundation", "ZELCipherKit"};
    return plugins;
}

Session::Session(const std::vector<std::string>& plugins) : m_host(std::make_unique<Host>()) {
    for (const std::string& name : plugins) {
        const std::string path = pluginPath(name);
        if (!m_host->load(path)) {
            std::string why = m_host->problems().empty() ? "" : ": " + m_host->problems().back();
            failed("cannot load the plugin " + path + why);
        }
    }
}

// The tables come from the API listing, read the first time one is asked for: a job that needs none
// (a digest that succeeds) does not pay for writing and parsing the listing.
void Session::readTables() const {
    if (m_tablesRead) return;
    m_tablesRead = true;
    const nlohmann::json api = nlohmann::json::parse(m_host->apiJson(0));
    const auto& modules = api["modules"];
    if (modules.contains("ZELPlgBase")) {
        for (const NamedValue& constant : integerConstants(modules["ZELPlgBase"])) {
            if (!startsWith(constant.name, "pluginVersion")) m_statusNames[constant.value] = constant.name;
        }
    }
    if (api["classes"].contains("ZELPlgBlockCipher")) {
        for (const NamedValue& constant : integerConstants(api["classes"]["ZELPlgBlockCipher"])) {
            if (startsWith(constant.name, "mode_")) m_modes.push_back(constant);
        }
    }
    if (modules.contains("ZELPlgEncryption")) {
        for (const NamedValue& constant : integerConstants(modules["ZELPlgEncryption"])) {
            if (startsWith(constant.name, "crc_")) m_checksums.push_back(constant);
        }
    }
}

const std::vector<NamedValue>& Session::modes() const {
    readTables();
    return m_modes;
}

const std::vector<NamedValue>& Session::checksumTypes() const {
    readTables();
    return m_checksums;
}

Session::~Session() = default;

std::string Session::statusName(std::int64_t code) const {
    readTables();
    const auto found = m_statusNames.find(code);
    return found == m_statusNames.end() ? "" : found->second;
}

std::string Session::statusOf(const Value& object) const {
    const std::int64_t code = object.call("error").asInt();
    if (code == 0) return "";
    const std::string name = statusName(code);
    return " (status " + std::to_string(code) + (name.empty() ? "" : " " + name) + ")";
}

Value Session::readMemoryBlock(const Input& input) {
    requireFitsMemoryBlock(input.shownName(), input.size());
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(input.path().c_str(), "rb"), std::fclose);
    if (file == nullptr) failed(input.shownName() + ": " + reason());
    if (!input.regular())
        return readToEnd(*m_host, file.get(), input.shownName());  // a pipe or a device: its size is known at its end only

    const std::uint64_t size = input.size();
    Value block = m_host->create("MemoryBlock", {static_cast<std::int32_t>(size)});
    auto* bytes = static_cast<char*>(const_cast<void*>(bytesOf(block)));
    std::atomic<std::uint64_t> read{0};
    {
        Progress progress("reading " + input.shownName(), size, [&read] { return read.load(); });
        while (read < size) {
            const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, size - read));
            const std::size_t got = std::fread(bytes + read, 1, chunk, file.get());
            read += got;
            if (got < chunk) break;
        }
    }
    if (std::ferror(file.get()) != 0) failed(input.shownName() + ": " + reason());
    if (read != size || std::fgetc(file.get()) != EOF) failed(input.shownName() + ": changed while it was read");
    return block;
}

std::size_t Session::sizeOf(const Value& memoryBlock) {
    return static_cast<std::size_t>(memoryBlock.get("Size").asInt());
}

const void* Session::bytesOf(const Value& memoryBlock) {
    return memoryBlock.convert("Ptr").asPtr();
}

}  // namespace zel
