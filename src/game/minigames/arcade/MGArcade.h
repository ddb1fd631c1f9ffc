#pragma once
// The arcade cabinet: a small 2D sprite engine a script drives. The script
// builds a screen of layers and sprites, loads a texture dictionary and a
// sound bank, gives sprites speeds and callbacks; the engine moves the
// sprites each frame, tests the sprites of one layer against each other,
// calls the callbacks and draws the result on a 640 × 480 screen whose
// centre is (0, 0), fitted to the display. The rules of a cabinet game live
// in its script.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "game/core/ScriptFunction.h"
#include "game/minigames/Minigame.h"

class CTexture;

class MGArcade : public Minigame {
public:
    static constexpr int kMaxSprites = 200, kMaxTexts = 32, kMaxTextures = 200, kMaxSounds = 200;
    // Text keys keep at most 15 characters.
    static constexpr int kKeyLength = 16;
    static constexpr int kRasterSide = 64;
    // The exit question's dialog id.
    static constexpr int kExitDialog = 1;

    struct TextItem {
        char key[kKeyLength] = {};
        float x = 0.0f, y = 0.0f;
        int count = 0;
        float params[2] = {0.0f, 0.0f};
        void Set(float atX, float atY, const char* text);
        void AddParam(float value) {
            if (count < 2) params[count++] = value;
        }
        void Clear() {
            key[0] = '\0';
            count = 0;
        }
        float GetParam(int i) const { return i >= 0 && i < count ? params[i] : 0.0f; }
    };

    struct GameSprite {
        CVector2D scale{1.0f, 1.0f};
        CVector2D size{16.0f, 16.0f};
        CVector2D offset{0.0f, 0.0f};
        CVector2D position{0.0f, 0.0f};
        CVector2D velocity{0.0f, 0.0f};
        CVector2D acceleration{0.0f, 0.0f};
        // Height 0: a circle whose diameter is the width.
        CVector2D collisionSize{16.0f, 0.0f};
        float rotation = 0.0f, rotationSpeed = 0.0f, rotationAcceleration = 0.0f;
        CVector2D scaleSpeed{0.0f, 0.0f};
        CRGBA colour{128, 128, 128, 255};
        int texture = -1;
        bool visible = false;
        bool flipX = false, flipY = false;
        bool additive = false;
        ScriptFunction update, collision;
        int font = 0;
        char text[kKeyLength] = {};
        int paramCount = 0;
        float params[2] = {0.0f, 0.0f};
        int8_t scoreTable = -1, scoreEntry = 0, scoreCharacter = -1;

        void SetSize(float w, float h);
        void SetText(const char* key);
        void SetParam(int i, float value) {
            if (i == 0 || i == 1) params[i] = value;
        }
        // The index given to value, -1 (nothing kept) past two.
        int AddParam(float value) {
            if (paramCount >= 2) return -1;
            params[paramCount] = value;
            return paramCount++;
        }
        void SetTextToScoreName(int table, int entry, int character) {
            scoreTable = int8_t(table);
            scoreEntry = int8_t(entry);
            scoreCharacter = int8_t(character);
        }
        CVector2D CollisionCentre() const;
        bool TestCollision(const GameSprite& other) const;
        // One step of dt seconds; true when the sprite is moving afterwards.
        bool Tick(float dt);
    };

    struct GameLayer {
        int id = 0;
        GameLayer* next = nullptr;
        GameSprite sprites[kMaxSprites];
        int count = 0;
        CVector2D scale{1.0f, 1.0f};
        CVector2D size{640.0f, 480.0f};
        CVector2D offset{0.0f, 0.0f};
        CVector2D position{0.0f, 0.0f};
        CRGBA colour{128, 128, 128, 255};
        int texture = -1;
        ScriptFunction callback;

        // The next sprite's index, -1 when every sprite is in use.
        int AddSprite() { return count < kMaxSprites ? count++ : -1; }
        GameSprite* Sprite(int index) { return index >= 0 && index < count ? &sprites[index] : nullptr; }
    };

    struct GameScreen {
        CVector2D scale{1.0f, 1.0f};
        CVector2D size{640.0f, 480.0f};
        CVector2D origin{-320.0f, -240.0f};
        CVector2D position{0.0f, 0.0f};
        CRGBA background{0, 0, 0, 255};
        CRGBA backgroundTint{128, 128, 128, 255};
        int backgroundTexture = -1;
        CRGBA border{0, 0, 0, 255};
        int borderTexture = -1;
        bool fitToScreen = true;
        bool noAspectCorrection = false;
        GameLayer* layers = nullptr;
        CVector2D displayCentre{0.0f, 0.0f}, displayScale{1.0f, 1.0f}, displaySize{0.0f, 0.0f};
        CRect display{0.0f, 0.0f, 0.0f, 0.0f};
        ScriptFunction callback;
        int font = 0;
        float textScale = 1.0f;
        int textCount = 0;
        TextItem texts[kMaxTexts];

        GameScreen() = default;
        ~GameScreen();
        GameScreen(const GameScreen&) = delete;
        GameScreen& operator=(const GameScreen&) = delete;

        // Appends the layer and gives its id: 0 for the first, then one more
        // than the largest; -1 for none.
        int AddLayer(GameLayer* layer);
        GameLayer* GetLayer(int id) const;
        // False (nothing queued) once 32 texts wait for this frame.
        bool AddText(float x, float y, const char* key, float p1, float p2);
        void ClearText();
        void CalcDispValues();
    };

    MGArcade();
    ~MGArcade() override;
    void Start() override;
    void End() override;
    void Update() override;
    void Render2D() override;

    // The dictionary "TXD/Arcade/<name>.txd" and an empty table of 200
    // textures; false when it cannot be loaded.
    bool Script_LoadTXD(const char* name);
    // The table's index of the texture, reading it on first use; -1 without
    // a dictionary, for a name it lacks or once the table is full.
    int Script_GetTextureID(const char* name, const char* mask);
    void Script_UnloadTXD();
    // The bank "MINIGAME/<name>.bnk" as a manual bank and an empty table of
    // 200 sound ids.
    void Script_LoadBNK(const char* name);
    // The table's index of the sound: a name converted before gives its
    // index again; -1 without a bank, for a missing name or a full table.
    int Script_GetSoundID(const char* name);
    void Script_UnloadBNK();

    // A new layer in streaming memory, to be added to the screen; null
    // when there is no room.
    static GameLayer* NewLayer();
    GameSprite* Sprite(int layer, int index) const;
    CTexture* TableTexture(int id) const {
        return id >= 0 && id < m_nArcadeTextures && m_ppArcadeTextures != nullptr ? m_ppArcadeTextures[id] : nullptr;
    }
    uint32_t TableSound(int id) const {
        return id >= 0 && id < m_nArcadeSounds && m_pArcadeSounds != nullptr ? m_pArcadeSounds[id] : 0;
    }
    // The current minigame when it is the cabinet.
    static MGArcade* Current();

    bool m_bRasterEffect = false;
    bool m_bCancelConfirm = false;
    GameScreen m_Screen;

    // Whether the last update moved nothing (a still title screen): the
    // quit input is then another button.
    static inline bool g_bArcadeSplashScreen = false;
    static inline CTexture* gpEffectRaster = nullptr;

private:
    void TickScreen();
    void TickLayer(GameLayer& layer, float dt);
    // Calls a callback; false when the call ended this game.
    bool Call(ScriptFunction& function, const float* args, int count);
    void DrawScreen();
    void DrawLayer(const GameLayer& layer, const CVector2D& centre, const CVector2D& scale);
    void DrawSprite(const GameSprite& sprite, const CVector2D& origin, const CVector2D& scale);
    void DrawRaster();
    void CreateRaster();
    void FillRaster(bool scanLines);
    void DestroyRaster();
    void StopAmbiences(bool stop);

    int m_nArcadeTextures = 0;
    int m_nArcadeDictionary = -1;
    int m_nArcadeTextureCapacity = 0;
    CTexture** m_ppArcadeTextures = nullptr;
    // The names the table's textures were asked for by.
    char (*m_pArcadeTextureNames)[32] = nullptr;
    int m_nArcadeSounds = 0;
    int m_nArcadeBank = 0;
    int m_nArcadeSoundCapacity = 0;
    uint32_t* m_pArcadeSounds = nullptr;
};
