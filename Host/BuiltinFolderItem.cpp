// BuiltinFolderItem.cpp: the host's FolderItem, a file-system path. Made from a native path (path
// type 1) or a "file://" URL (path type 2); it answers both forms.
#include <cctype>
#include <filesystem>

#include "Declaration.h"
#include "internal/BuiltinSupport.h"

namespace ZEL::ZELHost::detail {

namespace {

namespace fs = std::filesystem;

// The string is allocated by the constructor and deleted by the destructor; a null pointer reads
// as "" through pathOf.
struct FolderItemData {
    std::string* path;  // absolute, UTF-8; empty when the constructor was given nothing usable
};

// Characters kept literally in a URL; '/' is among them, so path separators survive percentEncode.
bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

// Every other byte becomes % and two uppercase hex digits, byte by byte. A space gives %20, and
// each byte of a multi-byte UTF-8 character is encoded separately.
std::string percentEncode(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

// Value of one hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The path of a file:// URL ("file:///a%20b", "file://localhost/a"); "" when it is not one.
std::string pathOfUrl(const std::string& url) {
    const std::string scheme = "file://";
    // Anything that does not begin with the scheme gives "", which the constructor then stores as
    // an empty path.
    if (url.size() < scheme.size() || !sameName(url.substr(0, scheme.size()), scheme)) return "";
    std::string rest = url.substr(scheme.size());
    // The only host part accepted is "localhost", which is dropped; any other text after the
    // scheme fails the '/' check below.
    if (sameName(rest.substr(0, 9), "localhost")) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return "";
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%') {
            if (i + 2 >= rest.size()) return "";
            const int high = hexDigit(rest[i + 1]);
            const int low = hexDigit(rest[i + 2]);
            if (high < 0 || low < 0) return "";
            path += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

extern REALclassDefinition kFolderItemClass;

FolderItemData* itemOf(REALobject self) {
    return builtinData<FolderItemData>(self, kFolderItemClass);
}

// Returns a static empty string when there is no data or no path, so the reference stays valid
// after the call.
const std::string& pathOf(REALobject self) {
    static const std::string kNone;
    const FolderItemData* item = itemOf(self);
    return item && item->path ? *item->path : kNone;
}

void folderItemDestructor(REALobject self) {
    if (FolderItemData* item = itemOf(self)) {
        delete item->path;
        item->path = nullptr;
    }
}

// Replaces any earlier path: the old string is deleted before the new one is stored, so running
// the constructor twice does not leak.
void folderItemConstructor(REALobject self, REALstring path, RBInteger pathType) {
    FolderItemData* item = itemOf(self);
    if (!item) return;
    const std::string text = utf8Of(path);
    std::string resolved;
    // Native paths are made absolute against the working directory with errors ignored, then "."
    // and ".." are resolved lexically without touching the file system. An empty native path or an
    // unknown path type leaves resolved empty.
    if (pathType == kREALPathTypeNative && !text.empty()) {
        std::error_code ignored;
        resolved = fs::absolute(fs::path(text), ignored).lexically_normal().string();
    } else if (pathType == kREALPathTypeURL) {
        // An invalid URL yields "" from pathOfUrl, which stays empty after lexically_normal.
        resolved = fs::path(pathOfUrl(text)).lexically_normal().string();
    }
    while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();  // a folder's URL ends in "/"
    delete item->path;
    item->path = new std::string(resolved);
}

// AbsolutePath 0, UrlPath 1, Name 2.
REALstring folderItemText(REALobject self, RBInteger param) {
    const std::string& path = pathOf(self);
    if (param == 0 || path.empty()) return newUtf8String(path);
    if (param == 2) return newUtf8String(fs::path(path).filename().string());
    std::error_code ignored;
    const bool folder = fs::is_directory(path, ignored) && path.back() != '/';
    return newUtf8String("file://" + percentEncode(path) + (folder ? "/" : ""));
}

bool folderItemExists(REALobject self, RBInteger) {
    std::error_code ignored;
    const std::string& path = pathOf(self);
    // File-system errors go into the ignored error_code, so a location that cannot be checked
    // reports false.
    return !path.empty() && fs::exists(path, ignored);
}

REALproperty kFolderItemProperties[] = {
    builtinProperty("AbsolutePath", "String", bound(folderItemText), nullptr),
    builtinProperty("UrlPath", "String", bound(folderItemText), nullptr, 1),
    builtinProperty("Name", "String", bound(folderItemText), nullptr, 2),
    builtinProperty("Exists", "Boolean", bound(folderItemExists), nullptr),
};

REALmethodDefinition kFolderItemMethods[] = {
    builtinMethod(bound(folderItemConstructor), "Constructor(path as String,PathType as Integer)"),
};

REALclassDefinition kFolderItemClass = builtinClass("FolderItem", nullptr, sizeof(FolderItemData), nullptr, folderItemDestructor, kFolderItemProperties, countOf(kFolderItemProperties), kFolderItemMethods, countOf(kFolderItemMethods));

}  // namespace

std::vector<REALclassDefinition*> folderItemClasses() {
    return {&kFolderItemClass};
}

// The temporary string is unlocked once the constructor has copied its text out through utf8Of.
REALobject newFolderItem(const std::string& path, RBInteger pathType) {
    REALobject item = newBuiltin(kFolderItemClass);
    REALstring text = newUtf8String(path);
    folderItemConstructor(item, text, pathType);
    Runtime::current()->strings.unlock(text);
    return item;
}

}  // namespace ZEL::ZELHost::detail
