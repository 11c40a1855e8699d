// ZELMediaSource: one media file opened with FFmpeg's demuxers. Opening reads the container's and
// every track's figures (what `ffprobe -show_format -show_streams` reports); countSamples() reads
// every packet once and keeps, per track, the count, the bytes, the first packet's offset and the
// presentation times (what `ffprobe -count_packets -show_packets` reports). The file stays open
// until its packets have been counted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZELMediaFigures.h"
#include "ZELObject.h"

struct AVFormatContext;

namespace ZEL {
namespace ZELMediaEngine {

// Keeps FFmpeg's libraries, and the libraries they load, in the process once a plugin that uses
// them has loaded. Several of those libraries allocate in their initialisers and never free (they
// expect to live as long as the process), and some are unsafe to unload at all; the host unloads
// its plugins when it ends. Safe to call any number of times.
void keepMediaLibrariesLoaded();

class ZELMediaSource {
public:
    // Opens `path`. The status tells the outcome: noErr; paramErr for a nil or empty path;
    // invalidPathErr for a path that names no regular file; invalidSourceErr for a file FFmpeg
    // cannot read as media; memAllocErr when FFmpeg runs out of memory. message() holds the reason.
    explicit ZELMediaSource(const char* path);
    ~ZELMediaSource();
    ZELMediaSource(const ZELMediaSource&) = delete;
    ZELMediaSource& operator=(const ZELMediaSource&) = delete;

    bool isOpen() const { return m_opened; }
    ZELStatus status() const { return m_status; }
    const std::string& message() const { return m_message; }
    const std::string& path() const { return m_path; }

    const ZELFileFigures& file() const { return m_file; }
    const std::vector<ZELTrackFigures>& tracks() const { return m_tracks; }

    // Reads every packet the first time it is called and keeps the figures. The result is noErr
    // only when the walk reached the end of the file and FFmpeg reported no damage while reading
    // it; invalidSourceErr (message set, the counts kept as far as they went) when a read failed
    // before the end, FFmpeg found a packet damaged or cut short (a file cut inside a packet), or
    // its demuxer or decoders warned of damaged, missing or cut-short data, at the opening too;
    // the open's status on a file never opened.
    ZELStatus countSamples();
    bool samplesCounted() const { return m_counted; }
    // The counts of a track, all zero until countSamples() or for an index out of range.
    const ZELTrackSamples& samples(std::size_t track) const;
    // The presentation times of a track's packets in seconds, ascending, duplicates kept; empty
    // until countSamples().
    const std::vector<double>& sampleTimes(std::size_t track) const;

private:
    struct FormatCloser {
        void operator()(AVFormatContext* context) const;
    };

    void fail(ZELStatus status, const std::string& message, int ffmpegError = 0);
    bool openFile();
    void readFigures();

    std::string m_path;
    std::string m_url;  // the one URL FFmpeg may open: "file:" and the path
    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    bool m_opened = false;
    ZELStatus m_status = noErr;
    std::string m_message;
    ZELFileFigures m_file;
    std::vector<ZELTrackFigures> m_tracks;

    // The first report of damaged, missing or cut-short data that FFmpeg made while it read the
    // file (opening it included); empty while there is none.
    std::string m_damageReport;
    bool m_counted = false;
    ZELStatus m_countStatus = noErr;
    std::vector<ZELTrackSamples> m_samples;
    std::vector<std::vector<double>> m_times;
};

}  // namespace ZELMediaEngine
}  // namespace ZEL
