#pragma once
// interim(game/weapons): spray tags.
#include <cstdint>

class CPropAnim;

class Tagging {
public:
    // interim(game/weapons): queuing a tag only names its prop's model.
    void TagNeedsRendering(CPropAnim* prop);
    static void Init();
    static void Update();
    static void Render(bool inMirror);

    // Whether the bulletin board shows that it has a new message.
    bool m_bBulletinBoardNewMessage = false;
    // Set while a requested tag dictionary is not in memory yet.
    // interim(game/weapons): no tag dictionary is requested, so none is
    // ever pending.
    uint8_t m_bTagTxdPending = 0;
};

inline Tagging g_Tagging;
