// HostCodes.h: codes of the stand-in host that are no part of the plugin interface: short names for
// the text encodings host code uses, what the framework's VarType answers, FolderItem path types,
// and the size of the header in front of every instance's data blocks.
#pragma once

#include <cstdint>

#include "REALplugin.h"

// Text encodings. kREALEncodingNone tags bytes without an encoding (the interface's "unknown"
// code): they pass to and from every encoding unchanged. Asking a string for its data in another
// encoding converts where that is possible:
//   to UTF-8: UTF-8 and ASCII pass through, Latin-1 is converted;
//   to Latin-1 or ASCII: converted when every character fits, else the request fails.
// Other codes convert only to themselves and to kREALEncodingNone.
constexpr std::uint32_t kREALEncodingUTF8 = kREALTextEncodingUTF8;
constexpr std::uint32_t kREALEncodingASCII = kREALTextEncodingASCII;
constexpr std::uint32_t kREALEncodingLatin1 = 0x00000201;
constexpr std::uint32_t kREALEncodingNone = kREALTextEncodingUnknown;

// What the framework function "VarType(v as variant) as integer" answers.
constexpr std::int32_t kREALVarTypeNil = 0;
constexpr std::int32_t kREALVarTypeInt32 = 2;
constexpr std::int32_t kREALVarTypeInt64 = 3;
constexpr std::int32_t kREALVarTypeSingle = 4;
constexpr std::int32_t kREALVarTypeDouble = 5;
constexpr std::int32_t kREALVarTypeCurrency = 6;
constexpr std::int32_t kREALVarTypeDate = 7;
constexpr std::int32_t kREALVarTypeString = 8;
constexpr std::int32_t kREALVarTypeObject = 9;
constexpr std::int32_t kREALVarTypeBoolean = 11;
constexpr std::int32_t kREALVarTypeColor = 16;
constexpr std::int32_t kREALVarTypeOSType = 23;
constexpr std::int32_t kREALVarTypePtr = 26;

// Path types of FolderItem's "Constructor(path as String,PathType as Integer)".
constexpr std::int32_t kREALPathTypeNative = 1;  // a file-system path
constexpr std::int32_t kREALPathTypeURL = 2;     // a "file://" URL, percent-encoded

// Bytes before the first data block of every instance (the block of its root class).
constexpr std::uint32_t kREALInstanceHeaderSize = 32;
