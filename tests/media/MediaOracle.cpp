#include "MediaOracle.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "ZELFormatCodes.h"
#include "ZELOSType.h"

namespace zeltest {

namespace {

// A path as one single-quoted shell word.
std::string quoted(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// Runs a shell command; its standard output, and whether it ended with status 0.
std::string commandOutput(const std::string& command, bool& ok) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
    std::string output;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
    ok = ::pclose(pipe) == 0;
    return output;
}

nlohmann::json runFFprobe(const std::string& arguments, bool& ok) {
    const std::string output = commandOutput("ffprobe -v error -of json " + arguments + " 2>/dev/null", ok);
    return ok ? nlohmann::json::parse(output) : nlohmann::json();
}

// The first of the named seconds fields that the packet has, NaN when it has none.
double secondsField(const nlohmann::json& packet, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (packet.contains(name)) return std::stod(packet[name].get<std::string>());
    }
    return NAN;
}

}  // namespace

std::string mediaPath(const std::string& name) { return std::string(ZEL_MEDIA_DIR) + "/" + name; }

const std::vector<Medium>& testMedia() {
    static const std::vector<Medium> media = {
        {"tone.wav", "a"},     {"tone.flac", "a"}, {"tone.m4a", "a"},   {"tone.mp3", "a"},
        {"lossless.m4a", "a"}, {"pcm.mov", "a"},   {"cover.mp3", "av"}, {"clip.mp4", "va"},
        {"clip.webm", "va"},   {"raw.avi", "v"},   {"movie.mkv", "vaas"},
    };
    return media;
}

std::string mediumTestName(const testing::TestParamInfo<Medium>& info) {
    std::string name = info.param.name;
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ProbeReport ffprobe(const std::string& path, bool withPackets) {
    ProbeReport report;
    const nlohmann::json figures = runFFprobe("-show_format -show_streams -count_packets " + quoted(path), report.ok);
    if (!report.ok) return report;
    report.format = figures["format"];
    report.streams = figures.value("streams", nlohmann::json::array());
    if (!withPackets) return report;
    bool ok = false;
    const nlohmann::json packets =
        runFFprobe("-show_entries packet=stream_index,size,pos,pts_time,dts_time,duration_time,flags " + quoted(path), ok);
    if (!ok) throw std::runtime_error("ffprobe lists no packets of " + path);
    for (const nlohmann::json& packet : packets.value("packets", nlohmann::json::array())) {
        report.packets.push_back({packet["stream_index"].get<int>(), integerField(packet, "size"),
                                  integerField(packet, "pos", -1), secondsField(packet, {"pts_time", "dts_time"}),
                                  secondsField(packet, {"duration_time"}), textField(packet, "flags").front() == 'K'});
    }
    return report;
}

bool ffprobeReportsDamage(const std::string& path) {
    bool ok = false;
    const std::string said = commandOutput(
        "ffprobe -v warning -count_packets -show_entries stream=nb_read_packets -of csv " + quoted(path) +
            " 2>&1 >/dev/null",
        ok);
    return !ok || !said.empty();
}

int ffprobeBitsPerPixel(const std::string& pixelFormat) {
    static const std::map<std::string, int> bits = [] {
        bool ok = false;
        std::map<std::string, int> table;
        const nlohmann::json formats = runFFprobe("-show_pixel_formats", ok);
        for (const nlohmann::json& format : formats["pixel_formats"]) {
            table[format["name"].get<std::string>()] = format.value("bits_per_pixel", 0);
        }
        return table;
    }();
    const auto found = bits.find(pixelFormat);
    return found == bits.end() ? 0 : found->second;
}

std::int64_t integerField(const nlohmann::json& object, const char* name, std::int64_t absent) {
    if (!object.contains(name)) return absent;
    const nlohmann::json& field = object[name];
    return field.is_string() ? std::stoll(field.get<std::string>()) : field.get<std::int64_t>();
}

std::string textField(const nlohmann::json& object, const char* name) {
    return object.contains(name) ? object[name].get<std::string>() : std::string();
}

std::string codeText(std::uint32_t code) { return ZEL::ZELOSType(code).stringValue(); }

std::string expectedFormatCode(const nlohmann::json& stream) {
    const std::string tag = textField(stream, "codec_tag_string");
    if (tag.size() == 4 && tag.find('[') == std::string::npos) return tag;
    return codeText(ZEL::ZELMediaEngine::formatCodeOfCodecName(textField(stream, "codec_name").c_str()));
}

std::map<std::string, std::string> tagsField(const nlohmann::json& object) {
    std::map<std::string, std::string> tags;
    if (object.contains("tags")) {
        for (const auto& [key, value] : object["tags"].items()) tags[key] = value.get<std::string>();
    }
    return tags;
}

}  // namespace zeltest
