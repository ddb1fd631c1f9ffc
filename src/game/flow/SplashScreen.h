#pragma once
// The full-screen image that scripts show and hide: a texture of a
// dictionary "TXD/<dictionary>.TXD", drawn over the whole screen at the end
// of the 2D pass. Both names come from scripts: they are checked and
// formatted into bounded buffers and must stay inside the disc root.
class CTexture;

class CSplashScreen {
public:
    static int m_txdID;             // dictionary slot, -1 while none
    static CTexture* m_pTexture;    // null while none

    // Destroys the current image; with both names given, loads the
    // dictionary into its slot and reads the texture. A refused name or a
    // missing file leaves no image.
    static void SetTexture(const char* dictionary, const char* texture);
    static void Render();
    static void Destroy();
    static void SetSplashRenderStates();
};
