#pragma once
// interim(game/weapons): spray tags.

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
};

inline Tagging g_Tagging;
