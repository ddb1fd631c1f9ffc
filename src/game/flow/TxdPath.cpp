/*
 * Turns a name into a disc path and loads the dictionary found there, with a line on stderr for a
 * refusal or an unopened file. One private check gives the reason a name is refused. The yes-or-no
 * test and the path builder both rest on it, so they agree on which names pass.
 */
#include "game/flow/TxdPath.h"

#include <cstdio>
#include <cstring>

#include "base/BufferedStream.h"
#include "base/FileMgr.h"
#include "game/streaming/TxdStore.h"

namespace {

// Why a name is refused; null when it is safe.
const char* Refusal(const char* name) {
    if (name == nullptr || name[0] == '\0') return "an empty name";
    const size_t length = std::strlen(name);
    if (length > kMaxTxdNameLength) return "longer than 50 characters";
    if (name[0] == '/' || name[0] == '\\' || std::strchr(name, ':') != nullptr) return "an absolute path";
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return "a control character";
    }
    // ".." as a whole part, between separators of either kind.
    for (size_t start = 0; start <= length;) {
        // One part is taken per pass: "a/../b" gives "a", then "..", which is refused, while
        // "a..b" is a single part of four characters and passes.
        size_t end = start;
        while (end < length && name[end] != '/' && name[end] != '\\') ++end;
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.') return "a \"..\" part";
        start = end + 1;
    }
    return nullptr;
}

}  // namespace

bool IsSafeTxdName(const char* name) { return Refusal(name) == nullptr; }

bool FormatTxdPath(char* out, size_t size, const char* format, const char* name, const char* who) {
    if (out == nullptr || size == 0) return false;
    out[0] = '\0';
    if (const char* why = Refusal(name)) {
        // A refused name can be of any length, so at most 60 characters of it are printed.
        std::fprintf(stderr, "%s: refused the texture name \"%.60s\": %s\n", who, name != nullptr ? name : "", why);
        return false;
    }
    const int written = std::snprintf(out, size, format, name);
    // snprintf returns the length the whole path needs without its terminator, so a result equal
    // to size already means a cut path.
    if (written < 0 || size_t(written) >= size) {
        out[0] = '\0';
        std::fprintf(stderr, "%s: refused the texture name \"%s\": the path is too long\n", who, name);
        return false;
    }
    return true;
}

bool LoadTxdNamingFailure(int slot, const char* path) {
    if (CTxdStore::LoadTxd(slot, path)) return true;
    if (BufferedStream* stream = BufferedStream::OpenForRead(path, 0x800)) {
        stream->Close();
    } else {
        std::fprintf(stderr, "%s: not read (%s)\n", path, CFileMgr::OpenFailure(path).c_str());
    }
    return false;
}
