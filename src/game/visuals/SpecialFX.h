#pragma once
// The markers' and bright lights' start, end and drawing.

class CSpecialFX {
public:
    static void Init();
    static void Shutdown();
    // Bright lights in every pass; markers only in the main one.
    static void Render(bool inMirror);
};
