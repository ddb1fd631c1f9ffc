/*
 * Turns a sound index file into entries that can be searched by hash. Create trims the path,
 * checks the magic and hands the open handle to the constructor, which parses the whole file; a
 * failure travels back through the valid flag and a shared error text. Locate then runs a binary
 * search over the loaded entries.
 */
#include "game/core/ZipHashFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "base/ByteReader.h"
#include "base/FileMgr.h"
#include "host/PrintableText.h"

namespace {

// The error of the last handle read, for Create to name the file.
const char* sReadError = nullptr;

}  // namespace

zipHashFile::zipHashFile(int fileHandle) {
    sReadError = "cannot be read";
    const int size = CFileMgr::GetFileSize(fileHandle);
    const int at = CFileMgr::Tell(fileHandle);
    // The handle must stand just past the four-byte magic, where Create's read leaves it.
    if (size < at || at != 4) return;
    // The magic again in front of the rest, so the format's reader checks
    // the whole file.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    ByteReader::PutBE32(bytes.data(), formats::kSoundIndexMagic);
    const int rest = size - at;
    if (rest > 0 && CFileMgr::Read(fileHandle, reinterpret_cast<char*>(bytes.data() + 4), rest) != rest) return;
    std::vector<Entry> entries;
    sReadError = formats::ReadSoundIndex(bytes.data(), bytes.size(), entries);
    if (sReadError != nullptr) return;
    m_entries = std::move(entries);
    m_bValid = true;
}

zipHashFile* zipHashFile::Create(const char* path) {
    if (path == nullptr) return nullptr;
    std::string name = path;
    // Disc paths are cut down to plain ones: "cdrom0:A.BIN;1" is opened as "A.BIN".
    if (name.size() >= 7 && strncasecmp(name.c_str(), "cdrom0:", 7) == 0) name.erase(0, 7);
    const size_t version = name.rfind(';');
    if (version != std::string::npos) name.erase(version);
    const int handle = CFileMgr::OpenFile(name.c_str(), "r");
    if (handle < 1) return nullptr;
    uint8_t magic[4] = {};
    const bool hasMagic = CFileMgr::Read(handle, reinterpret_cast<char*>(magic), 4) == 4 &&
                          ByteReader::BE32(magic) == formats::kSoundIndexMagic;
    zipHashFile* index = nullptr;
    if (hasMagic) {
        index = new zipHashFile(handle);
        // The caller owns the index returned. An invalid one is deleted here, so the caller gets
        // either null or a loaded index.
        if (!index->IsValid()) {
            std::fprintf(stderr, "marrowfen: %s: %s; its streams are not played\n",
                         platform::PrintableText(name).c_str(), sReadError);
            delete index;
            index = nullptr;
        }
    } else {
        std::fprintf(stderr, "marrowfen: %s: not a sound index (no \"hsaH\" magic); its streams are not played\n",
                     platform::PrintableText(name).c_str());
    }
    CFileMgr::CloseFile(handle);
    return index;
}

bool zipHashFile::Locate(uint32_t hash, uint32_t& subSound, uint32_t& kept, uint32_t& loopStart,
                         uint32_t& loopEnd) const {
    if (m_entries.empty()) return false;
    Entry key;
    key.hash = hash;
    // The binary search needs the entries in ascending unsigned hash order; nothing here sorts
    // them.
    const auto* found = static_cast<const Entry*>(
        std::bsearch(&key, m_entries.data(), m_entries.size(), sizeof(Entry), &zipHashFile::Compare));
    if (found == nullptr) return false;
    subSound = found->subSound;
    kept = found->kept;
    loopStart = found->loopStart;
    loopEnd = found->loopEnd;
    return true;
}

int zipHashFile::Compare(const void* a, const void* b) {
    // Compared rather than subtracted: 0xFFFFFFFF minus 1, read as an int, is -2 and would put the
    // larger hash first.
    const uint32_t x = static_cast<const Entry*>(a)->hash;
    const uint32_t y = static_cast<const Entry*>(b)->hash;
    return x < y ? -1 : (x > y ? 1 : 0);
}
