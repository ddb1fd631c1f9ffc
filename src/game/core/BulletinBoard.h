#pragma once
// What the HUD's sign close-up reads and marks of the notice board's
// messages, which the player's progress keeps above it: the card's texture
// dictionary, the messages shown now, a message's text key and its read
// mark. game/flow installs the answer (the bulletin-board manager); until
// then the board has no dictionary and no message.
#include <cstdint>

class IBulletinBoard {
public:
    static constexpr int kMaxMessages = 40;
    virtual ~IBulletinBoard() = default;
    // The name hash of the card's dictionary, 0 for none.
    virtual uint32_t TextureHash() const { return 0; }
    // Up to kMaxMessages indexes of the messages shown, their count and the
    // index of the first unread among them.
    virtual void GetMessages(int* indexes, int& count, int& firstUnread) const {
        (void)indexes;
        count = 0;
        firstUnread = 0;
    }
    virtual uint32_t MessageKeyHash(int index) const {
        (void)index;
        return 0;
    }
    virtual void SetMessageRead(int index, bool read) { (void)index, (void)read; }
};

// Null puts the resting answer back.
void SetBulletinBoard(IBulletinBoard* board);
IBulletinBoard& BulletinBoard();
