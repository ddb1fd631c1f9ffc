#pragma once
// The school's bulletin board: the messages scripts post (a text key,
// optionally tied to a mission that must be passed first), which are unread,
// and the board's texture. Only the read flags reach the saved game; scripts
// post the messages again after a load.
#include <cstddef>
#include <cstdint>

#include "game/core/SaveRecord.h"

namespace NSaveDataStructures {

// 120 bytes, big-endian: version 1, size, 40, a flag byte per message, the
// number of messages saved and 16 words of zero padding.
struct SBulletinBoardSaveData : SaveRecordImage<120> {
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kFlags = 12;
    static constexpr size_t kCount = 52;
    static constexpr size_t kPadding = 56;
    static constexpr size_t kPaddingWords = 16;
};

}  // namespace NSaveDataStructures

class IBulletinBoard;

class CBulletinBoardMgr {
public:
    static constexpr int kMaxMessages = 40;

    struct Message {
        int mission = -1;        // must have been passed first; -1 none
        uint32_t textKey = 0;    // hash of the text key, 0 none
        bool unread = false;
    };

    static void Initialise();
    // Posts an unread message; its index, or -1 when the board is full.
    static int AddBulletinMessage(const char* textKey, const char* missionName);
    // Null clears the texture.
    static void SetBulletinTexture(const char* name);
    static uint32_t GetBulletinTexture() { return ms_Board.texture; }
    // Ignored for an index outside the messages posted.
    static void SetBulletinBoardMsgRead(int index, bool read);
    // 0 for an index outside the messages posted.
    static uint32_t GetMessageKeyHash(int index);
    static int GetMessageCount() { return ms_Board.count; }
    // Whether a visible message is unread.
    static bool IsNewMessage();
    // The visible messages, read ones first and then unread ones, each in
    // posting order; `indexes` holds kMaxMessages. firstUnread is the
    // position of the first unread one, or count - 1 when none is.
    static void GetBulletinBoardMsgData(int* indexes, int& count, int& firstUnread);
    static void Update();

    static void SaveToMemoryCard(NSaveDataStructures::SBulletinBoardSaveData& data);
    // False (and no flag changed) when a header word or padding is wrong or
    // the record is short.
    static bool LoadFromMemoryCard(const NSaveDataStructures::SBulletinBoardSaveData& data);
    static bool LoadFromMemoryCard(const uint8_t* bytes, size_t size);
    // The board as the sign close-ups read it (core/BulletinBoard.h): this
    // manager's texture and messages.
    static IBulletinBoard& Answer();

private:
    static bool IsVisible(const Message& message);
    static void RefreshNewMessageFlag();

    struct Board {
        uint32_t texture = 0;
        int count = 0;
        Message messages[kMaxMessages];
    };
    static Board ms_Board;
};
