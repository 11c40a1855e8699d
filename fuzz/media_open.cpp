// The media engine over any bytes: a file that FFmpeg cannot read is refused with a status and a
// reason; one it reads hands out every track, description, samples table and metadata item, and
// stepping and seeking keep the position within the file. The bytes reach FFmpeg as a file (a
// memory file named by its descriptor), the way every media file does.
//
// Besides libFuzzer's own changes, the inputs are damaged as media files get damaged: cut short,
// bits flipped, ranges zeroed. The seeds are the test media (tests/media/make-media.sh).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "FuzzCheck.h"
#include "ZELMediaContainers.h"

using namespace ZEL;
using namespace ZEL::ZELMediaEngine;
using zelfuzz::check;

namespace {

// A file in memory holding the input, closed when the walk ends.
class MemoryFile {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : m_descriptor(::memfd_create("media", 0)) {
        check(m_descriptor >= 0, "a memory file can be made");
        for (std::size_t written = 0; written < size;) {
            const ssize_t n = ::write(m_descriptor, data + written, size - written);
            check(n > 0, "the memory file takes the input");
            written += static_cast<std::size_t>(n);
        }
    }
    ~MemoryFile() { ::close(m_descriptor); }
    std::string path() const { return "/proc/self/fd/" + std::to_string(m_descriptor); }

private:
    int m_descriptor;
};

bool within(double position, const ZELMediaFile& file) { return position >= 0.0 && position <= file.length(); }

void walkTracks(const ZELMediaFile& file) {
    for (std::int32_t i = 0; i < file.childrenCount(); ++i) {
        const std::unique_ptr<ZELMediaTrack> track(file.track(i));
        check(track != nullptr, "every track is handed out");
        check(track->size() >= 0, "a track's size is not negative");
        const std::unique_ptr<ZELMultimedia::ZELCoreSampleDescription> description(file.sampleDescription(i));
        const ZELTrackKind kind = track->figures().kind;
        const bool described = kind == ZELTrackKind::audio || kind == ZELTrackKind::video;
        check((description != nullptr) == described, "audio and video tracks have descriptions");
        if (description != nullptr) check(description->isValid(), "a description has its bytes");
        const std::unique_ptr<ZELMultimedia::ZELCoreSamplesTable> table(file.samplesTable(i));
        check(table != nullptr, "every track has a samples table");
        check(table->count() >= 0 && table->size() >= 0, "counts are not negative");
        check(table->size() == track->size(), "a track's size is its samples' bytes");
        check(table->count() > 0 || table->offset() == -1, "a track without samples has no first offset");
        for (std::int32_t n = 0; n < file.trackMetadataCount(i); ++n) {
            const std::unique_ptr<ZELMultimedia::ZELMetaDataItem> item(file.trackMetadataItem(i, n));
            check(item != nullptr && item->itemID() == static_cast<std::uint64_t>(n) + 1, "track items from 1");
        }
    }
    check(file.track(file.childrenCount()) == nullptr, "no track past the last");
}

void walkPlaying(ZELMediaFile& file) {
    for (int step = 0; step < 4; ++step) {
        const double before = file.position();
        file.nextSample();
        check(within(file.position(), file) && file.position() >= before, "a step forward stays in the file");
    }
    const double before = file.position();
    file.previousSample();
    check(within(file.position(), file) && file.position() <= before, "a step back stays in the file");
    for (double seconds : {-1.0, 0.5, file.length() / 2, file.length() + 1.0}) {
        file.position(seconds);
        check(within(file.position(), file), "a seek stays in the file");
    }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// One damage of the kinds files suffer, or one of libFuzzer's changes, chosen by the seed.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand random(seed);
    if (size == 0) return LLVMFuzzerMutate(data, size, maxSize);
    const auto at = [&random](std::size_t limit) { return static_cast<std::size_t>(random() % limit); };
    switch (random() % 4) {
        case 0:  // cut short
            return std::max<std::size_t>(1, at(size));
        case 1:  // bits flipped
            for (std::size_t flips = 1 + at(8); flips > 0; --flips)
                data[at(size)] ^= static_cast<std::uint8_t>(1u << at(8));
            return size;
        case 2: {  // a range zeroed, up to 4 KiB
            const std::size_t from = at(size);
            std::fill(data + from, data + std::min(size, from + 1 + at(4096)), 0);
            return size;
        }
        default:
            return LLVMFuzzerMutate(data, size, maxSize);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    const MemoryFile memory(input, size);
    ZELMediaFile file(memory.path().c_str());
    if (!file.isValid()) {
        check(file.error() != noErr && !file.message().empty(), "a refused file says why");
        check(file.childrenCount() == 0 && file.samplesTable(0) == nullptr, "a refused file has no tracks");
        return 0;
    }
    walkTracks(file);
    for (std::int32_t n = 0; n < file.metadataCount(); ++n) {
        const std::unique_ptr<ZELMultimedia::ZELMetaDataItem> item(file.metadataItem(n));
        check(item != nullptr && item->itemID() == static_cast<std::uint64_t>(n) + 1, "file items from 1");
    }
    walkPlaying(file);
    const std::unique_ptr<ZELObject> copy(file.clone());
    check(copy != nullptr, "an open file can be cloned");
    return 0;
}
