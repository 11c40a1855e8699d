// zel probe: what the media plugin reads of media files, through its host classes as host code
// reads them: the file's figures and tags, and for each track its kind, codec, figures, sample
// description and tags; with --samples also each track's samples table and size, which take a read
// of every packet. The figures are gathered once as JSON, printed as JSON or as indented text.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "Zel.h"

namespace zel {

namespace {

using Json = nlohmann::ordered_json;

struct ProbeRequest {
    bool json = false;
    bool samples = false;
    std::vector<std::string> files;
};

const std::vector<std::string>& mediaPlugins() {
    static const std::vector<std::string> plugins = {"ZELFoundation", "ZELMediaKit"};
    return plugins;
}

// ---- text that is not UTF-8 ----------------------------------------------------------------------

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF), 0 when none starts there.
std::size_t utf8SequenceAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    // The length a lead byte announces, and the range its second byte must lie in.
    std::size_t length = 4;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

// The text with every byte that begins no well-formed UTF-8 sequence shown as U+FFFD.
std::string validUtf8(const std::string& text) {
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceAt(text, at);
        if (length == 0) {
            valid += "\xEF\xBF\xBD";
            ++at;
        } else {
            valid.append(text, at, length);
            at += length;
        }
    }
    return valid;
}

// Every string of the figures, keys included, made valid UTF-8.
Json withValidText(const Json& figures) {
    if (figures.is_string()) return validUtf8(figures.get<std::string>());
    if (figures.is_array()) {
        Json valid = Json::array();
        for (const Json& entry : figures) valid.push_back(withValidText(entry));
        return valid;
    }
    if (figures.is_object()) {
        Json valid = Json::object();
        for (const auto& [key, value] : figures.items()) valid[validUtf8(key)] = withValidText(value);
        return valid;
    }
    return figures;
}

// ---- gathering ---------------------------------------------------------------------------------

// A host Date as ISO 8601 (the plugins make their dates in UTC), null for nil.
Json dateOf(const Value& date) {
    if (date.isNil()) return nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(date.get("Year").asInt()), static_cast<long long>(date.get("Month").asInt()),
                  static_cast<long long>(date.get("Day").asInt()), static_cast<long long>(date.get("Hour").asInt()),
                  static_cast<long long>(date.get("Minute").asInt()), static_cast<long long>(date.get("Second").asInt()));
    return text;
}

// A container's figures; its size only when asked (a track's size reads every packet).
Json containerFigures(const Value& container, bool withSize) {
    Json figures;
    figures["name"] = container.get("name").asString();
    if (withSize) {
        figures["size"] = container.get("size").asInt();
        figures["empty"] = container.get("empty").asBool();
    }
    figures["childrenCount"] = container.get("childrenCount").asInt();
    figures["enabled"] = container.get("enabled").asBool();
    figures["isThreadSafe"] = container.get("isThreadSafe").asBool();
    figures["hasVisualContents"] = container.get("hasVisualContents").asBool();
    figures["hasAudioContents"] = container.get("hasAudioContents").asBool();
    figures["creationDate"] = dateOf(container.get("creationDate"));
    figures["modificationDate"] = dateOf(container.get("modificationDate"));
    return figures;
}

std::string codeText(const Value& code) { return code.isNil() ? std::string() : code.get("stringValue").asString(); }

Json descriptionFigures(const Value& description) {
    if (description.isNil()) return nullptr;
    Json figures;
    figures["class"] = description.className();
    figures["version"] = description.get("version").asInt();
    figures["format"] = codeText(description.get("format"));
    figures["sizeOfDescription"] = description.get("sizeOfDescription").asInt();
    // The description's own bytes, which hold figures its class shows no property for (the flags).
    const auto bytes = static_cast<std::size_t>(description.get("sizeOfDescription").asInt());
    figures["descriptionData"] = hexOf(description.get("descriptionData").get("ptr").bytes(bytes));
    if (description.isA("ZELPlgAudioDescription")) {
        figures["sampleRate"] = description.get("sampleRate").asDouble();
        for (const char* name :
             {"bytesPerPacket", "framesPerPacket", "bytesPerFrame", "channelsPerFrame", "bitsPerChannel"}) {
            figures[name] = description.get(name).asInt();
        }
    } else if (description.isA("ZELPlgVideoDescription")) {
        const Value size = description.get("dimensions");
        figures["dimensions"] = {{"width", size.get("width").asDouble()}, {"height", size.get("height").asDouble()}};
        for (const char* name :
             {"bitsDepth", "horizontalResolution", "verticalResolution", "samplesCount", "dataSize"}) {
            figures[name] = description.get(name).asInt();
        }
        const Value bounds = description.get("activeBounds");
        const Value origin = bounds.get("origin");
        const Value extent = bounds.get("size");
        figures["activeBounds"] = {{"x", origin.get("x").asDouble()},
                                   {"y", origin.get("y").asDouble()},
                                   {"width", extent.get("width").asDouble()},
                                   {"height", extent.get("height").asDouble()}};
    }
    return figures;
}

Json tableFigures(const Value& table) {
    if (table.isNil()) return nullptr;
    Json figures;
    for (const char* name : {"offset", "size", "count", "sampleSize", "flags"}) figures[name] = table.get(name).asInt();
    return figures;
}

// The string datum of a key-value, null without one.
Json datumOf(const Value& keyValue) {
    if (keyValue.isNil()) return nullptr;
    const Value datum = keyValue.get("data");
    return datum.isNil() ? Json(nullptr) : Json(datum.asString());
}

Json itemFigures(const Value& item) {
    return {{"id", item.get("id").asUInt()},
            {"key", datumOf(item.get("key"))},
            {"value", datumOf(item.get("value"))},
            {"regionCode", item.get("regionCode").asString()}};
}

// The file's items (track -1) or a track's.
Json itemsOf(const Value& file, int track) {
    Json items = Json::array();
    const std::int64_t count =
        track < 0 ? file.get("metadataCount").asInt() : file.call("trackMetadataCount", {track}).asInt();
    for (int i = 0; i < count; ++i) {
        items.push_back(itemFigures(track < 0 ? file.call("metadata", {i}) : file.call("trackMetadata", {track, i})));
    }
    return items;
}

Json trackFigures(const Value& file, int index, bool samples) {
    Json figures;
    figures["index"] = index;
    figures["kind"] = file.call("trackKind", {index}).asString();
    figures["codec"] = file.call("trackCodec", {index}).asString();
    figures.update(containerFigures(file.call("track", {index}), samples));
    figures["description"] = descriptionFigures(file.call("sampleDescription", {index}));
    if (samples) figures["samplesTable"] = tableFigures(file.call("samplesTable", {index}));
    figures["metadata"] = itemsOf(file, index);
    return figures;
}

// Every figure of one file; a failure for a file the plugin cannot read, or whose packets it could
// not read whole (after `deliver` has its figures, which go as far as the read went).
void probeFile(Session& session, const std::string& name, bool samples, const std::function<void(Json)>& deliver) {
    const Input input(name, true);
    Host& host = session.host();
    const Value file = host.create("ZELPlgMediaFile", {host.folderItem(absolutePath(input.path()))});
    if (!file.call("isValid").asBool()) {
        failed(input.shownName() + ": cannot read it as media" + session.statusOf(file) + ": " +
               file.call("errorMessage").asString());
    }
    Json figures;
    figures["file"] = input.shownName();
    figures["fileBytes"] = hexOf(Bytes(name.begin(), name.end()));  // the name as given, byte for byte
    figures["length"] = file.call("length").asDouble();
    figures.update(containerFigures(file, true));
    figures["metadata"] = itemsOf(file, -1);
    figures["tracks"] = Json::array();
    for (int i = 0; i < file.get("childrenCount").asInt(); ++i) figures["tracks"].push_back(trackFigures(file, i, samples));
    deliver(withValidText(figures));
    if (file.call("error").asInt() != 0) {
        failed(input.shownName() + ": the packets cannot be read whole" + session.statusOf(file) + ": " +
               file.call("errorMessage").asString());
    }
}

// ---- the text form -----------------------------------------------------------------------------

std::string scalarText(const Json& value) {
    if (value.is_null()) return "-";
    if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

// "3: title [fre] = Film"
std::string itemText(const Json& item) {
    const std::string region = item["regionCode"].get<std::string>();
    return scalarText(item["id"]) + ": " + scalarText(item["key"]) + (region.empty() ? "" : " [" + region + "]") +
           " = " + scalarText(item["value"]);
}

void appendText(std::string& text, const Json& figures, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    for (const auto& [key, value] : figures.items()) {
        if (key == "metadata" || key == "tracks") {
            for (const Json& entry : value) {
                if (key == "metadata") {
                    text += indent + "tag " + itemText(entry) + "\n";
                } else {
                    text += indent + "track " + scalarText(entry["index"]) + ":\n";
                    appendText(text, entry, depth + 1);
                }
            }
        } else if (value.is_object()) {
            text += indent + key + ":\n";
            appendText(text, value, depth + 1);
        } else if (key != "index") {
            text += indent + key + ": " + scalarText(value) + "\n";
        }
    }
}

std::string readable(const Json& figures) {
    std::string text = figures["file"].get<std::string>() + "\n";
    Json rest = figures;
    rest.erase("file");
    rest.erase("fileBytes");
    appendText(text, rest, 1);
    return text;
}

int runProbe(const ProbeRequest& request) {
    Session session(mediaPlugins());
    Json all = Json::array();
    const int result = forEachFile(request.files, [&](const std::string& name) {
        probeFile(session, name, request.samples, [&](Json figures) {
            if (request.json) {
                all.push_back(std::move(figures));
            } else {
                writeOut(readable(figures));
            }
        });
    });
    if (request.json) writeOut(all.dump(2) + "\n");
    return result;
}

}  // namespace

std::vector<Command> addProbeCommands(CLI::App& app) {
    auto request = std::make_shared<ProbeRequest>();
    CLI::App* probe = app.add_subcommand(
        "probe", "Print what the media plugin reads of media files: the file, its tracks, their sample "
                 "descriptions and tags");
    probe->add_flag("--json", request->json, "Print JSON (an array with one object per file)");
    probe->add_flag("--samples", request->samples,
                    "Also read every packet: each track's samples table (first offset, bytes, count) and size");
    probe->add_option("FILE", request->files, "Media files (- for standard input)")->required();
    probe->footer(exitCodesHelp("a file could not be read as media (the plugin's status and reason are "
                                "printed), or its packets could not be read whole"));
    return {{probe, [request] { return runProbe(*request); }}};
}

}  // namespace zel
