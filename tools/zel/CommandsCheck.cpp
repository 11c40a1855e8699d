// zel digest -c and zel crc -c: check files against digest lines, as sha256sum -c does. The lines are those zel
// and the coreutils write ("hex  name", "hex *name", a leading backslash when the name is escaped)
// and the tagged form ("SHA256 (name) = hex"); blank lines and lines starting with '#' are skipped.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <iostream>

#include "Zel.h"

namespace zel {

namespace {

struct CheckLine {
    std::string hex;
    std::string name;
};

bool isHex(const std::string& text) {
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return !text.empty();
}

// The name of an escaped line: "\\" is a backslash, "\n" a line break; false for any other escape.
bool unescape(const std::string& text, std::string& name) {
    name.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            name += text[i];
        } else if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == 'n')) {
            name += text[++i] == 'n' ? '\n' : '\\';
        } else {
            return false;
        }
    }
    return true;
}

// "hex  name" or "hex *name", or "TAG (name) = hex" (the tag then kept in `tag`); false for anything
// else. Which algorithm made the hex is the caller's to decide, from the tag and the hex's length.
bool parseLine(std::string line, std::string& tag, CheckLine& parsed) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool escaped = !line.empty() && line.front() == '\\';
    if (escaped) line.erase(0, 1);
    std::string name;
    tag.clear();
    const std::size_t open = line.find(" (");
    const std::size_t close = line.rfind(") = ");
    if (open != std::string::npos && close != std::string::npos && close > open && isHex(line.substr(close + 4))) {
        tag = line.substr(0, open);
        name = line.substr(open + 2, close - open - 2);
        parsed.hex = line.substr(close + 4);
    } else {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos || space + 2 >= line.size() || (line[space + 1] != ' ' && line[space + 1] != '*'))
            return false;
        parsed.hex = line.substr(0, space);
        name = line.substr(space + 2);
    }
    if (!isHex(parsed.hex) || name.empty()) return false;
    return escaped ? unescape(name, parsed.name) : (parsed.name = name, true);
}

std::string plural(std::size_t count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

struct Tally {
    std::size_t malformed = 0;
    std::size_t unreadable = 0;
    std::size_t mismatched = 0;
};

}  // namespace

int runCheck(const std::string& what, const CheckSum& sumFor, const std::vector<std::string>& files,
             const CheckOptions& options) {
    int result = kSuccess;
    const char delimiter = options.zero ? '\0' : '\n';
    const auto report = [&options, delimiter](const std::string& name, const char* verdict) {
        if (options.status || verdict == nullptr) return;
        // As sha256sum -c does, a name is escaped only when it holds a line break (never with -z).
        const bool escaped = !options.zero && name.find('\n') != std::string::npos;
        writeOut((escaped ? "\\" + escapedName(name).first : name) + ": " + verdict + delimiter);
    };
    for (const std::string& file : files) {
        std::ifstream opened;
        if (file != "-") {
            const Input input(file, false);  // names the reason when the file cannot be read
            opened.open(file, std::ios::binary);
        }
        std::istream& lines = file == "-" ? std::cin : opened;
        const std::string shown = file == "-" ? "standard input" : file;
        Tally tally;
        std::size_t checked = 0;
        std::size_t verified = 0;
        std::size_t number = 0;
        for (std::string line; std::getline(lines, line, delimiter);) {
            ++number;
            CheckLine parsed;
            std::string tag;
            if (line.empty() || line.front() == '#') continue;  // blank lines and comments
            const std::function<std::string(const std::string&)>* sum = nullptr;
            if (parseLine(line, tag, parsed)) sum = sumFor(tag, parsed.hex.size());
            if (sum == nullptr) {
                ++tally.malformed;
                if (options.warn && !options.status)
                    std::cerr << "zel: " << shown << ": " << number << ": improperly formatted " << what
                              << " checksum line\n";
                continue;
            }
            ++checked;
            if (options.ignoreMissing && ::access(parsed.name.c_str(), F_OK) != 0 && errno == ENOENT) continue;
            ++verified;
            try {
                const bool same = sameText((*sum)(parsed.name), parsed.hex);
                if (!same) ++tally.mismatched;
                report(parsed.name, same ? (options.quiet ? nullptr : "OK") : "FAILED");
            } catch (const Failure& failure) {
                if (failure.exitCode() != kFailed) throw;
                ++tally.unreadable;
                std::cerr << "zel: " << failure.what() << "\n";
                report(parsed.name, "FAILED open or read");
            }
        }
        if (lines.bad()) failed(shown + ": " + reason());
        if (checked == 0) {
            std::cerr << "zel: " << shown << ": no properly formatted checksum lines found\n";
            result = kFailed;
            continue;
        }
        if (verified == 0) {  // --ignore-missing, and every file listed is missing
            if (!options.status) std::cerr << "zel: " << shown << ": no file was verified\n";
            result = kFailed;
            continue;
        }
        if (!options.status) {
            if (tally.malformed > 0)
                std::cerr << "zel: WARNING: "
                          << plural(tally.malformed, "line is improperly formatted", "lines are improperly formatted")
                          << "\n";
            if (tally.unreadable > 0)
                std::cerr << "zel: WARNING: "
                          << plural(tally.unreadable, "listed file could not be read", "listed files could not be read")
                          << "\n";
            if (tally.mismatched > 0)
                std::cerr << "zel: WARNING: "
                          << plural(tally.mismatched, "computed checksum did NOT match", "computed checksums did NOT match")
                          << "\n";
        }
        if (tally.unreadable + tally.mismatched > 0 || (options.strict && tally.malformed > 0)) result = kFailed;
    }
    return result;
}

}  // namespace zel
