/*
 * Finds display text by the hash of its key, in tables read from the current language's archive, a
 * .dir listing and an .img holding the tables. Load reads the listing and the general table, and
 * further tables go into slots of their own. Get goes through the slots in index order and then
 * the texts added at run time. The pointers it returns lie inside the slot's table, so they last
 * only until that slot is emptied or loaded again. After SetLanguage call Reload, because the
 * listing in memory still belongs to the old language.
 */
#include "game/hud/TextManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "formats/TextTableFile.h"
#include "game/streaming/Directory.h"
#include "host/PrintableText.h"

// Get returns this for a missing key, so its callers never receive null.
const char16_t TextManager::INVALID_STRING[] = u"  ";

namespace {

constexpr int kDirectoryRoom = 300;
// The listing gives places and sizes in these units: sector 3 starts at byte 6144.
constexpr uint32_t kSector = 2048;
// A table bigger than this is not a text table.
constexpr uint32_t kMaxTableBytes = 4u << 20;

// The file hash tells which table a slot holds, so it can be recognised, moved or read again in
// another language. A row's unit is the index in the table's units where its text starts.
struct LoadedTable {
    uint32_t fileHash = 0;
    formats::TextTable table;
    // Rows sorted by key hash as signed words, for the binary search.
    std::vector<formats::TextTable::Row> sorted;
};

std::unique_ptr<LoadedTable> s_Slots[TextManager::kSlots];
std::unique_ptr<CDirectory> s_pDir;

// Built on first use, so it exists whenever it is called. Unload does not touch it, so added texts
// outlive a change of language.
std::map<uint32_t, std::u16string>& AddedTexts() {
    static std::map<uint32_t, std::u16string> texts;
    return texts;
}

std::string ArchivePath(const char* extension) {
    return std::string(formats::kTextFolder) + TextManager::LanguageName() + extension;
}

// Reads the member of the language archive under fileHash; null (said) when
// it is missing or damaged.
std::unique_ptr<LoadedTable> ReadTable(uint32_t fileHash, const char* fileName) {
    uint32_t sector = 0, sectors = 0;
    if (s_pDir == nullptr || !s_pDir->FindItem(fileHash, sector, sectors)) return nullptr;
    const std::string img = ArchivePath(".img");
    const int handle = CFileMgr::OpenFile(img.c_str(), "rb");
    if (handle == 0) {
        std::fprintf(stderr, "TextManager: %s: %s; \"%s\" is not read\n", img.c_str(),
                     CFileMgr::OpenFailure(img.c_str()).c_str(), platform::PrintableText(fileName).c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    // The products need 64 bits, since 2097152 sectors of 2048 bytes already pass the 32-bit
    // range.
    const uint64_t bytesWanted = uint64_t(sectors) * kSector, at = uint64_t(sector) * kSector;
    // Seek takes an int, so an offset above INT32_MAX is refused, as is a table of more than 2048
    // sectors. The buffer then stays empty and goes to the parser that way.
    if (bytesWanted <= kMaxTableBytes && at <= uint64_t(INT32_MAX) && CFileMgr::Seek(handle, int(at), 0)) {
        bytes.resize(size_t(bytesWanted));
        const int got = bytes.empty() ? 0 : CFileMgr::Read(handle, reinterpret_cast<char*>(bytes.data()), int(bytes.size()));
        // A short read cuts the buffer to what arrived, and a failed one empties it, so the parser
        // sees no bytes that were not read.
        bytes.resize(got > 0 ? size_t(got) : 0);
    }
    CFileMgr::CloseFile(handle);
    auto loaded = std::make_unique<LoadedTable>();
    std::string error;
    if (!formats::ReadTextTable(bytes.data(), bytes.size(), loaded->table, error)) {
        std::fprintf(stderr, "TextManager: %s in %s: %s\n", fileName, img.c_str(), error.c_str());
        return nullptr;
    }
    loaded->fileHash = fileHash;
    loaded->sorted = loaded->table.rows;
    // Search compares hashes as signed too, and the two must agree: 0xFFFFFFFF counts as -1 and
    // sorts before 1. Compared as unsigned in one place only, present keys would be missed.
    std::stable_sort(loaded->sorted.begin(), loaded->sorted.end(),
                     [](const auto& a, const auto& b) { return int32_t(a.keyHash) < int32_t(b.keyHash); });
    return loaded;
}

// Indexes the names below without a check, so it must stay within 0 to 4, as SetLanguage ensures.
int s_nLanguage = 0;
constexpr const char* kLanguageNames[] = {"BRITISH", "FRENCH", "GERMAN", "ITALIAN", "SPANISH"};

// The file names of the tables read by name, so that a reload by hash can
// still name the table it cannot read.
std::map<uint32_t, std::string>& FileNames() {
    static std::map<uint32_t, std::string> names;
    return names;
}

bool LoadSlotByHash(int slot, uint32_t fileHash) {
    // The old table goes first, so a failed read leaves the slot empty rather than holding another
    // file's text.
    s_Slots[slot].reset();
    const auto it = FileNames().find(fileHash);
    s_Slots[slot] = ReadTable(fileHash, it != FileNames().end() ? it->second.c_str() : "(a table)");
    return s_Slots[slot] != nullptr;
}

// Takes the full file name with its extension, unlike NamedFile, and notes it for later messages.
// A null name just empties the slot.
bool LoadSlot(int slot, const char* fileName) {
    s_Slots[slot].reset();
    if (fileName == nullptr) return false;
    FileNames()[HashUCstring(fileName)] = fileName;
    return LoadSlotByHash(slot, HashUCstring(fileName));
}

// "<name>.bin" and its hash; false for a null or overlong name.
bool NamedFile(const char* name, uint32_t& hash) {
    if (name == nullptr) return false;
    char file[64];
    // A name of 59 characters just fits with its extension and the ending zero. A longer one is
    // refused, since a cut name would hash to a different file.
    if (std::snprintf(file, sizeof file, "%s.bin", name) >= int(sizeof file)) return false;
    hash = HashUCstring(file);
    FileNames()[hash] = file;
    return true;
}

bool LoadMissionSlot(int slot, uint32_t hash) {
    s_Slots[slot].reset();
    // A conversation's table of the same name moves over unread.
    if (TextManager::MoveConverationDBTo(TextManager::Slot(slot), hash)) return true;
    return LoadSlotByHash(slot, hash);
}

// When a mission slot already holds the table, nothing is read and the conversation slot stays as
// it was. Lookups go through all these slots, so the text is found all the same, but
// IsLoaded(kConversation) may be false after a success.
bool LoadConversationSlot(uint32_t hash) {
    for (int slot : {TextManager::kMission, TextManager::kSecondaryMission}) {
        if (s_Slots[slot] != nullptr && s_Slots[slot]->fileHash == hash) return true;
    }
    return LoadSlotByHash(TextManager::kConversation, hash);
}

const char16_t* Search(const LoadedTable& t, uint32_t keyHash, bool& found) {
    // An empty table makes high -1, so the loop is skipped and the key counts as missing.
    int low = 0, high = int(t.sorted.size()) - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const int32_t at = int32_t(t.sorted[size_t(mid)].keyHash);
        if (int32_t(keyHash) == at) {
            found = true;
            return t.table.units.data() + t.sorted[size_t(mid)].unit;
        }
        if (int32_t(keyHash) < at) high = mid - 1;
        else low = mid + 1;
    }
    return nullptr;
}

// The lowest slot that has the key wins, and an added text is used only when no searched slot has
// it. The credits slot is searched only on request, which the lookup by name makes and the one by
// hash does not.
const char16_t* Find(uint32_t keyHash, bool withCredits) {
    for (int slot = 0; slot < TextManager::kSlots; ++slot) {
        if (s_Slots[slot] == nullptr || (slot == TextManager::kCredits && !withCredits)) continue;
        bool found = false;
        const char16_t* text = Search(*s_Slots[slot], keyHash, found);
        if (found) return text;
    }
    const auto it = AddedTexts().find(keyHash);
    return it != AddedTexts().end() ? it->second.c_str() : nullptr;
}

}  // namespace

const char* TextManager::LanguageName() { return kLanguageNames[s_nLanguage]; }

int TextManager::GetLanguage() { return s_nLanguage; }

// A number outside 0 to 4 selects the first language.
void TextManager::SetLanguage(int language) { s_nLanguage = language >= 0 && language <= 4 ? language : 0; }

// Gives 0 for an empty slot or a bad index, which Reload takes as nothing to restore.
uint32_t TextManager::SlotFileHash(Slot slot) {
    return slot >= 0 && slot < kSlots && s_Slots[slot] != nullptr ? s_Slots[slot]->fileHash : 0;
}

bool TextManager::MoveConverationDBTo(Slot slot, uint32_t fileHash) {
    if (slot < 0 || slot >= kSlots || slot == kConversation) return false;
    if (s_Slots[kConversation] == nullptr || s_Slots[kConversation]->fileHash != fileHash) return false;
    // Only the owner changes: the conversation slot becomes empty, the target's former table is
    // freed, and text pointers into the moved table stay good.
    s_Slots[slot] = std::move(s_Slots[kConversation]);
    return true;
}

bool TextManager::Reload() {
    MARROWFEN_TRACE("TextManager::Reload", LanguageName());
    // The hashes must be noted before Unload empties the slots. They are enough to find the same
    // file names in the new language's archive.
    const uint32_t mission = SlotFileHash(kMission), secondary = SlotFileHash(kSecondaryMission),
                   conversation = SlotFileHash(kConversation), frontend = SlotFileHash(kFrontend);
    Unload();
    // Load comes first because it replaces the listing that every later read searches. The mission
    // slots come before the conversation, which can then be found there instead of being read
    // twice.
    const bool general = Load();
    if (mission != 0) LoadMissionSlot(kMission, mission);
    if (secondary != 0) LoadMissionSlot(kSecondaryMission, secondary);
    if (conversation != 0) LoadConversationSlot(conversation);
    if (frontend != 0) LoadFrontendText(frontend);
    // Only the general table decides the result; another table that fails just leaves its slot
    // empty.
    return general;
}

void TextManager::Init() {
    MARROWFEN_TRACE("TextManager::Init");
    if (s_pDir == nullptr) s_pDir = std::make_unique<CDirectory>(kDirectoryRoom);
}

bool TextManager::Load() {
    MARROWFEN_TRACE("TextManager::Load");
    if (s_pDir == nullptr) Init();
    // A new listing drops all entries of the previous language.
    s_pDir = std::make_unique<CDirectory>(kDirectoryRoom);
    const std::string dir = ArchivePath(".dir");
    const int records = s_pDir->ReadDirFile(dir.c_str(), -1);
    if (records < 0) return false;
    // A general table already in place is kept, so a change of language needs Unload first, as
    // Reload does.
    if (s_Slots[kGeneral] != nullptr) return true;
    uint32_t sector = 0, sectors = 0;
    // These checks only report why there will be no text; the load below gives the result.
    if (records == 0) {
        std::fprintf(stderr, "TextManager: %s: empty; no text is shown\n", dir.c_str());
    } else if (!s_pDir->FindItem(HashUCstring(formats::kTextGeneralTable), sector, sectors)) {
        std::fprintf(stderr, "TextManager: %s lists no \"%s\"; no text is shown\n", dir.c_str(),
                     formats::kTextGeneralTable);
    }
    if (LoadSlot(kGeneral, formats::kTextGeneralTable)) return true;
    // Without the general table the other slots are emptied too, apart from the credits.
    Unload();
    return false;
}

// The credits slot is left alone and goes only through UnloadCredits or another load into it.
void TextManager::Unload() {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slot != kCredits) s_Slots[slot].reset();
    }
}

bool TextManager::LoadFrontendText(const char* name) {
    MARROWFEN_TRACE("TextManager::LoadFrontendText", name != nullptr ? name : "");
    uint32_t hash = 0;
    // A null or overlong name fails before the slot is touched, while a file that cannot be read
    // leaves it empty.
    return NamedFile(name, hash) && LoadFrontendText(hash);
}

bool TextManager::LoadFrontendText(uint32_t fileHash) { return LoadSlotByHash(kFrontend, fileHash); }

void TextManager::UnloadFrontend() { s_Slots[kFrontend].reset(); }

const char16_t* TextManager::Get(const char* key) {
    if (key == nullptr || key[0] == '\0') return INVALID_STRING;
    const char16_t* text = Find(HashUCstring(key), true);
    return text != nullptr ? text : INVALID_STRING;
}

// A hash of 0 stands for no key. Credits texts are not found this way, even when loaded.
const char16_t* TextManager::Get(uint32_t keyHash) {
    if (keyHash == 0) return INVALID_STRING;
    const char16_t* text = Find(keyHash, false);
    return text != nullptr ? text : INVALID_STRING;
}

// Tells a missing key from a real text, and searches the credits as the lookup by name does.
bool TextManager::Has(const char* key) { return key != nullptr && key[0] != '\0' && Find(HashUCstring(key), true) != nullptr; }

// An empty text removes the key. Replacing or removing a text makes pointers Get gave for it
// stale.
void TextManager::AddText(const char* key, const std::u16string& text) {
    if (key == nullptr) return;
    if (text.empty()) AddedTexts().erase(HashUCstring(key));
    else AddedTexts()[HashUCstring(key)] = text;
}

bool TextManager::LoadConversationText(const char* name) {
    MARROWFEN_TRACE("TextManager::LoadConversationText", name != nullptr ? name : "");
    uint32_t hash = 0;
    return NamedFile(name, hash) && LoadConversationSlot(hash);
}

void TextManager::UnloadConversation() {
    MARROWFEN_TRACE("TextManager::UnloadConversation");
    s_Slots[kConversation].reset();
}

bool TextManager::LoadMissionText(const char* name) {
    MARROWFEN_TRACE("TextManager::LoadMissionText", name != nullptr ? name : "");
    uint32_t hash = 0;
    // If the conversation slot holds this table it moves here and that slot ends up empty.
    return NamedFile(name, hash) && LoadMissionSlot(kMission, hash);
}

void TextManager::UnloadMission() { s_Slots[kMission].reset(); }

bool TextManager::LoadSecondaryMissionText(const char* name) {
    MARROWFEN_TRACE("TextManager::LoadSecondaryMissionText", name != nullptr ? name : "");
    uint32_t hash = 0;
    return NamedFile(name, hash) && LoadMissionSlot(kSecondaryMission, hash);
}

void TextManager::UnloadSecondaryMission() { s_Slots[kSecondaryMission].reset(); }

bool TextManager::LoadTheCredits() {
    MARROWFEN_TRACE("TextManager::LoadTheCredits");
    return LoadSlot(kCredits, "CREDITS.bin");
}

void TextManager::UnloadCredits() {
    MARROWFEN_TRACE("TextManager::UnloadCredits");
    s_Slots[kCredits].reset();
}

bool TextManager::LoadTestStrings() {
    MARROWFEN_TRACE("TextManager::LoadTestStrings");
    // Shares the credits slot, so it replaces loaded credits, is freed by UnloadCredits, and is
    // reached by key name but not by hash.
    return LoadSlot(kCredits, "STRINGTEST.bin");
}

bool TextManager::Load2PHudText() {
    MARROWFEN_TRACE("TextManager::Load2PHudText");
    return LoadSlot(kTwoPlayerHud, "TWOPLAYERMAIN.bin");
}

void TextManager::Unload2PHudText() { s_Slots[kTwoPlayerHud].reset(); }

bool TextManager::IsLoaded(Slot slot) { return slot >= 0 && slot < kSlots && s_Slots[slot] != nullptr; }
