/*
 * Keeps the notice board's messages, decides which of them the player may see, and tells the rest
 * of the game whether there is unread news. Messages are appended to one static board and known by
 * their index from then on; a message tied to a mission stays hidden until that mission is passed.
 * The news flag in g_Tagging is derived from the board and recomputed on changes and at intervals.
 * Saves hold only the unread flags and the count, so the messages must be posted again, in the
 * same order, before a save is loaded.
 */
#include "game/progress/BulletinBoardMgr.h"

#include "base/ByteReader.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/BulletinBoard.h"
#include "game/core/SaveRecord.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/StatsSources.h"
#include "game/weapons/Tagging.h"

using NSaveDataStructures::SBulletinBoardSaveData;

namespace {

// Used both to write and to check a save record. Changing the version, the size or the message
// capacity therefore changes which records are accepted.
constexpr uint32_t kBulletinSaveHeader[3] = {SBulletinBoardSaveData::kVersion,
                                             static_cast<uint32_t>(SBulletinBoardSaveData::kSize),
                                             CBulletinBoardMgr::kMaxMessages};

// The notice board's messages as this manager keeps them.
class BulletinBoardAnswer final : public IBulletinBoard {
public:
    uint32_t TextureHash() const override { return CBulletinBoardMgr::GetBulletinTexture(); }
    void GetMessages(int* indexes, int& count, int& firstUnread) const override {
        CBulletinBoardMgr::GetBulletinBoardMsgData(indexes, count, firstUnread);
    }
    uint32_t MessageKeyHash(int index) const override { return CBulletinBoardMgr::GetMessageKeyHash(index); }
    void SetMessageRead(int index, bool read) override { CBulletinBoardMgr::SetBulletinBoardMsgRead(index, read); }
};

}  // namespace

CBulletinBoardMgr::Board CBulletinBoardMgr::ms_Board;

// The adapter holds no state of its own and is created on first use, so the reference stays valid
// between calls.
IBulletinBoard& CBulletinBoardMgr::Answer() {
    static BulletinBoardAnswer answer;
    return answer;
}

// Empties the whole board, texture included, so it has to run before messages are posted.
void CBulletinBoardMgr::Initialise() {
    MARROWFEN_TRACE("CBulletinBoardMgr::Initialise");
    ms_Board = Board{};
    RefreshNewMessageFlag();
}

// Returns the new message's index, or -1 when the board is full. A null mission name or "None"
// leaves the mission at -1, which makes the message visible from the start.
int CBulletinBoardMgr::AddBulletinMessage(const char* textKey, const char* missionName) {
    if (ms_Board.count >= kMaxMessages) return -1;
    Message& message = ms_Board.messages[ms_Board.count];
    message.mission = -1;
    if (missionName != nullptr && HashUCstring(missionName) != HashUCstring("None")) {
        message.mission = g_MissionMgr.FindMission(missionName);
    }
    message.textKey = textKey != nullptr ? HashUCstring(textKey) : 0;
    message.unread = true;
    RefreshNewMessageFlag();
    return ms_Board.count++;
}

void CBulletinBoardMgr::SetBulletinTexture(const char* name) {
    ms_Board.texture = name != nullptr ? HashUCstring(name) : 0;
}

void CBulletinBoardMgr::SetBulletinBoardMsgRead(int index, bool read) {
    if (index < 0 || index >= ms_Board.count) return;
    ms_Board.messages[index].unread = !read;
    RefreshNewMessageFlag();
}

uint32_t CBulletinBoardMgr::GetMessageKeyHash(int index) {
    return index >= 0 && index < ms_Board.count ? ms_Board.messages[index].textKey : 0;
}

bool CBulletinBoardMgr::IsVisible(const Message& message) {
    return message.mission == -1 || StatsSources().MissionPassed(message.mission);
}

// An unread message still hidden behind its mission does not count as news.
bool CBulletinBoardMgr::IsNewMessage() {
    for (int i = 0; i < ms_Board.count; ++i) {
        if (ms_Board.messages[i].unread && IsVisible(ms_Board.messages[i])) return true;
    }
    return false;
}

// Lists the visible messages in two passes, read ones first and unread ones after, each in posting
// order. If message 1 is read and 0 and 2 are not, indexes becomes 1, 0, 2 and firstUnread is 1, a
// position in that list and not a message index. A null indexes only counts; otherwise it needs
// room for every visible message.
void CBulletinBoardMgr::GetBulletinBoardMsgData(int* indexes, int& count, int& firstUnread) {
    count = 0;
    firstUnread = -1;
    for (bool unread : {false, true}) {
        for (int i = 0; i < ms_Board.count; ++i) {
            const Message& message = ms_Board.messages[i];
            if (message.unread != unread || !IsVisible(message)) continue;
            if (unread && firstUnread < 0) firstUnread = count;
            if (indexes != nullptr) indexes[count] = i;
            ++count;
        }
    }
    // With nothing unread this points at the last entry, or is -1 when the list is empty.
    if (firstUnread < 0) firstUnread = count - 1;
}

void CBulletinBoardMgr::RefreshNewMessageFlag() { g_Tagging.m_bulletinBoardNews = IsNewMessage() ? 1 : 0; }

void CBulletinBoardMgr::Update() {
    MARROWFEN_TRACE("CBulletinBoardMgr::Update");
    // Passing a mission can reveal a message without any call to this class, so the flag is polled
    // on every 64th frame.
    if ((CTimer::m_FrameCounter & 63u) == 0) RefreshNewMessageFlag();
}

void CBulletinBoardMgr::SaveToMemoryCard(SBulletinBoardSaveData& data) {
    uint8_t* out = data.bytes;
    WriteSaveRecordWords(out, kBulletinSaveHeader, 3, SBulletinBoardSaveData::kPadding,
                         SBulletinBoardSaveData::kPaddingWords);
    for (int i = 0; i < kMaxMessages; ++i) {
        // Slots past the count are written as 0, so the record never carries leftover flags.
        out[SBulletinBoardSaveData::kFlags + size_t(i)] = i < ms_Board.count && ms_Board.messages[i].unread ? 1 : 0;
    }
    ByteReader::PutBE32(out + SBulletinBoardSaveData::kCount, static_cast<uint32_t>(ms_Board.count));
}

bool CBulletinBoardMgr::LoadFromMemoryCard(const SBulletinBoardSaveData& data) {
    return LoadFromMemoryCard(data.bytes, sizeof data.bytes);
}

// A short or invalid record returns false before the board is touched.
bool CBulletinBoardMgr::LoadFromMemoryCard(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size < SBulletinBoardSaveData::kSize) return false;
    if (!SaveRecordWordsValid(bytes, size, kBulletinSaveHeader, 3, SBulletinBoardSaveData::kPadding,
                              SBulletinBoardSaveData::kPaddingWords)) {
        return false;
    }
    // The saved count is trusted only as far as the board and the messages
    // posted again since the start reach.
    uint32_t saved = ByteReader::BE32(bytes + SBulletinBoardSaveData::kCount);
    if (saved > static_cast<uint32_t>(kMaxMessages)) saved = kMaxMessages;
    // Flags are matched by index alone: 5 saved flags on a board of 3 restore 3. With more
    // messages on the board than in the save, the extra ones keep their present state.
    if (saved > static_cast<uint32_t>(ms_Board.count)) saved = static_cast<uint32_t>(ms_Board.count);
    for (uint32_t i = 0; i < saved; ++i) ms_Board.messages[i].unread = bytes[SBulletinBoardSaveData::kFlags + i] != 0;
    RefreshNewMessageFlag();
    return true;
}
