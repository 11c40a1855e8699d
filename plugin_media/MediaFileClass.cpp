// ZELPlgMediaFile: a media file read by the engine, for host code. A container (its superclass is
// the base plugin's ZELPlgCoreMediaContainer) whose children are its tracks, with each track's
// sample description and samples table, the file's and the tracks' tags, and the playable members.
#include <memory>

#include "MediaClasses.h"
#include "ZELMediaContainers.h"
#include "ZELRSBinding.h"

namespace ZEL {
namespace ZELRSTUDIO {

namespace {

using ZELMediaEngine::ZELMediaFile;
using Self = REALobject;


// A file that cannot be opened is kept all the same: host code reads why through error().
void ZELPlgMediaFileConstructor(Self self, REALfolderItem item) {
    const std::unique_ptr<ZELCString> path(ZELRSPluginUtils::realFolderitemToSystemPath(item));
    attachNative(self, new ZELMediaFile(path != nullptr ? path->data() : nullptr));
}

// Track and item numbers beyond 32 bits are out of range like any other number past the last.
std::int32_t indexOf(RBInteger index) { return saturated<std::int32_t>(index); }

REALobject ZELPlgMediaFileTrack(Self self, RBInteger index) {
    return withNative<ZELMediaFile>(self, [index](ZELMediaFile& file) { return wrapNew(file.track(indexOf(index))); });
}

// A host string of UTF-8 text.
REALstring utf8String(const std::string& text) {
    return ZELRSPluginUtils::buildString(text.data(), text.size(), kREALTextEncodingUTF8);
}

REALstring ZELPlgMediaFileTrackKind(Self self, RBInteger index) {
    return withNative<ZELMediaFile>(self, [index](ZELMediaFile& file) { return utf8String(file.trackKind(indexOf(index))); });
}

REALstring ZELPlgMediaFileTrackCodec(Self self, RBInteger index) {
    return withNative<ZELMediaFile>(self, [index](ZELMediaFile& file) { return utf8String(file.trackCodec(indexOf(index))); });
}

REALstring ZELPlgMediaFileErrorMessage(Self self) {
    return withNative<ZELMediaFile>(self, [](ZELMediaFile& file) { return utf8String(file.message()); });
}

REALobject ZELPlgMediaFileSampleDescription(Self self, RBInteger index) {
    return withNative<ZELMediaFile>(self, [index](ZELMediaFile& file) { return wrapNew(file.sampleDescription(indexOf(index))); });
}

REALobject ZELPlgMediaFileSamplesTable(Self self, RBInteger index) {
    return withNative<ZELMediaFile>(self, [index](ZELMediaFile& file) { return wrapNew(file.samplesTable(indexOf(index))); });
}

RBInteger ZELPlgMediaFileMetadataCount(Self self, RBInteger) {
    return withNative<ZELMediaFile>(self, [](ZELMediaFile& file) { return RBInteger{file.metadataCount()}; });
}

REALobject ZELPlgMediaFileMetadata(Self self, RBInteger index) {
    return withNative<ZELMediaFile>(self, [index](ZELMediaFile& file) { return wrapNew(file.metadataItem(indexOf(index))); });
}

RBInteger ZELPlgMediaFileTrackMetadataCount(Self self, RBInteger track) {
    return withNative<ZELMediaFile>(self, [track](ZELMediaFile& file) { return RBInteger{file.trackMetadataCount(indexOf(track))}; });
}

REALobject ZELPlgMediaFileTrackMetadata(Self self, RBInteger track, RBInteger index) {
    return withNative<ZELMediaFile>(self, [track, index](ZELMediaFile& file) {
        return wrapNew(file.trackMetadataItem(indexOf(track), indexOf(index)));
    });
}

// ---- the playable members ----------------------------------------------------------------------

void ZELPlgMediaFilePlay(Self self, double rate) {
    withNative<ZELMediaFile>(self, [rate](ZELMediaFile& file) { file.play(rate); });
}

void ZELPlgMediaFileStop(Self self) {
    withNative<ZELMediaFile>(self, [](ZELMediaFile& file) { file.stop(); });
}

void ZELPlgMediaFileNextSample(Self self) {
    withNative<ZELMediaFile>(self, [](ZELMediaFile& file) { file.nextSample(); });
}

void ZELPlgMediaFilePreviousSample(Self self) {
    withNative<ZELMediaFile>(self, [](ZELMediaFile& file) { file.previousSample(); });
}

double ZELPlgMediaFileLength(Self self) {
    return withNative<ZELMediaFile>(self, [](ZELMediaFile& file) { return file.length(); });
}

double ZELPlgMediaFilePositionGet(Self self) {
    return withNative<ZELMediaFile>(self, [](ZELMediaFile& file) { return file.position(); });
}

void ZELPlgMediaFilePositionSet(Self self, double seconds) {
    withNative<ZELMediaFile>(self, [seconds](ZELMediaFile& file) { file.position(seconds); });
}

bool ZELPlgMediaFileIsPlaying(Self self) {
    return withNative<ZELMediaFile>(self, [](ZELMediaFile& file) { return file.isPlaying(); });
}

REALmethodDefinition kMediaFileMethods[] = {
    method(bound(ZELPlgMediaFileConstructor),        "Constructor(f as FolderItem)"),
    method(bound(copyConstructor<ZELMediaFile>),     "Constructor(other as ZELPlgMediaFile)"),
    method(bound(ZELPlgMediaFileErrorMessage),       "errorMessage() as string"),
    method(bound(ZELPlgMediaFileTrack),              "track(index as integer) as ZELPlgCoreMediaContainer"),
    method(bound(ZELPlgMediaFileTrackKind),          "trackKind(index as integer) as string"),
    method(bound(ZELPlgMediaFileTrackCodec),         "trackCodec(index as integer) as string"),
    method(bound(ZELPlgMediaFileSampleDescription),  "sampleDescription(index as integer) as ZELPlgCoreSampleDescription"),
    method(bound(ZELPlgMediaFileSamplesTable),       "samplesTable(index as integer) as ZELPlgSamplesTable"),
    method(bound(ZELPlgMediaFileMetadata),           "metadata(index as integer) as ZELPlgMetaDataItem"),
    method(bound(ZELPlgMediaFileTrackMetadataCount), "trackMetadataCount(track as integer) as integer"),
    method(bound(ZELPlgMediaFileTrackMetadata),      "trackMetadata(track as integer,index as integer) as ZELPlgMetaDataItem"),
    method(bound(ZELPlgMediaFilePlay),               "play(rate as double=1.0)"),
    method(bound(ZELPlgMediaFileStop),               "stop()"),
    method(bound(ZELPlgMediaFileNextSample),         "nextSample()"),
    method(bound(ZELPlgMediaFilePreviousSample),     "previousSample()"),
    method(bound(ZELPlgMediaFileLength),             "length() as double"),
    method(bound(ZELPlgMediaFilePositionGet),        "position() as double"),
    method(bound(ZELPlgMediaFilePositionSet),        "position(assigns val as double)"),
    method(bound(ZELPlgMediaFileIsPlaying),          "isPlaying() as boolean"),
};

REALproperty kMediaFileProperties[] = {
    property("metadataCount", "integer", bound(ZELPlgMediaFileMetadataCount), nullptr, 0),
};

}  // namespace

REALclassDefinition ZELPlgMediaFile = ZELRSClassRecord("ZELPlgMediaFile", "ZELPlgCoreMediaContainer")
    .properties(kMediaFileProperties)
    .methods(kMediaFileMethods)
    .interfaces("ZELPlgMediaPlayable");

}  // namespace ZELRSTUDIO
}  // namespace ZEL
