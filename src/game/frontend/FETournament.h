#pragma once
// What the two-player tournament's screens share: the ten game types, the
// screen's own texture dictionary, the active player's pointer, the direct
// switch from one screen to the next, and the screen made black at once
// when a game starts or is left.
#include <cstdint>

#include "base/Vector.h"

class CTexture;
class FEItem;
class FEText;
class FrontEndScreen;

struct FEGameTypeInfo {
    const char* nameKey;
    const char* mission;
    const char* picture;
};

namespace FETournament {

constexpr int kGameTypes = 10;
extern const FEGameTypeInfo kGameTypeTable[kGameTypes];
constexpr const char* kGameAlpha = "gm_alpha_x";
// The pads are the players: 0 player 1, 1 player 2.
constexpr int kPads = 2;

// A screen's texture dictionary, loaded on entry and dropped on exit.
class ScreenDictionary {
public:
    // Finds or adds the slot and loads the file, making it the current
    // dictionary until Done; false, said on stderr, when the
    // file cannot be read (the screen then shows without its pictures);
    // said once a screen.
    bool Load(const char* slotName, const char* file);
    // Ends the texture reads of Load.
    void Done();
    // Destroys the items' textures and removes the dictionary.
    void Unload(FEItem* const* items, int count);
    bool Loaded() const { return m_nSlot >= 0; }

private:
    int m_nSlot = -1;
    bool m_bPushed = false;
    bool m_bFaultSaid = false;
};

// The texture of that name with its alpha (none for null) in the current
// dictionary; null when it has none.
CTexture* ReadTexture(const char* name, const char* alpha);

// The cursor whose active flag is set first (0, else 1): its pad.
int ActivePad();
// The hot spot of the active pointer, in screen units.
CVector2D HotSpot();
// Whether a pad's pointer is on the screen.
bool PointerOn(int pad);
// A point of the screen centred on (x, y) from the centre.
CVector2D Placed(float x, float y);

// The screens' own switch: in sub-menu, the new screen current and
// entered, then the old one left.
void SwitchTo(int screen, FrontEndScreen* from);
// Cursor 0 active and cursor 1 inactive, or the reverse.
void SetActiveCursor(int pad);
// The fade set to black at once and a black rectangle over the screen.
void BlackScreenNow();
// A button going down this frame on a pad.
bool Pressed(int type, int pad);

// The start-up languages and the front-end sounds the screens play.
constexpr int kLanguageFrench = 1, kLanguageGerman = 2, kLanguageItalian = 3, kLanguageSpanish = 4;
constexpr int kSoundNavUpCue = 12, kSoundNavDownCue = 13, kSoundRollOverCue = 30, kSoundSelectCue = 31,
              kSoundBackCue = 32, kSoundTrophyCue = 33, kSoundQuitCue = 34, kSoundRightBtnCue = 35;
// Sets a text's key unless it holds that key already.
void SetKey(FEText& text, const char* key);

}  // namespace FETournament
