#pragma once
// interim(game/weapons): spray tags.

class Tagging {
public:
    static void Init();
    static void Update();
    static void Render(bool inMirror);
};
