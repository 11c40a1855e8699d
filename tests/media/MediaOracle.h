// The oracle of the media tests: what ffprobe reports of a file, read from its JSON output, and the
// test media that make-media.sh made before the tests ran.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zeltest {

// A test medium by name, in the folder the media fixture filled.
std::string mediaPath(const std::string& name);

// Each test medium and the kinds of tracks make-media.sh asked for, one letter per track (video,
// audio, subtitle).
struct Medium {
    const char* name;
    const char* kinds;
};
const std::vector<Medium>& testMedia();
// A test name made of the medium's file name.
std::string mediumTestName(const testing::TestParamInfo<Medium>& info);

std::vector<std::uint8_t> fileBytes(const std::string& path);

struct ProbedPacket {
    int stream = 0;
    std::int64_t size = 0;
    std::int64_t pos = -1;  // -1 where ffprobe gives none
    double time = 0.0;      // pts_time, else dts_time; NaN when neither is given
    double duration = 0.0;  // duration_time, NaN when not given
    bool key = false;
};

struct ProbeReport {
    bool ok = false;       // ffprobe read the file
    nlohmann::json format;  // -show_format
    nlohmann::json streams; // -show_streams -count_packets
    std::vector<ProbedPacket> packets;  // -show_packets, in file order
};

// ffprobe of `path`; the packets only when asked for.
ProbeReport ffprobe(const std::string& path, bool withPackets = false);

// Whether ffprobe, reading every packet of `path`, refuses it or warns of anything (damaged,
// missing or cut-short data).
bool ffprobeReportsDamage(const std::string& path);

// Bits per pixel of a pixel format by name, as ffprobe lists the formats.
int ffprobeBitsPerPixel(const std::string& pixelFormat);

// A JSON field of ffprobe's as a number (ffprobe writes many numbers as strings); `absent` when the
// field is missing.
std::int64_t integerField(const nlohmann::json& object, const char* name, std::int64_t absent = 0);
std::string textField(const nlohmann::json& object, const char* name);

// The four characters of a code, empty for 0.
std::string codeText(std::uint32_t code);

// The format code a stream should have: the container's tag where ffprobe prints it as four
// characters, else the code of its codec.
std::string expectedFormatCode(const nlohmann::json& stream);

// ffprobe's tags of a format or stream, "key" (with its "-lll" language suffix) to value.
std::map<std::string, std::string> tagsField(const nlohmann::json& object);

}  // namespace zeltest
