#pragma once
// The pause menu's controls: a full-screen picture of the controller's
// layout on foot, on a bike or in a vehicle, chosen with left and right.
// Each picture is a dictionary of its own on the disc, by the picture's
// shape and the language; the picture carries the whole layout, so the
// button entries the layout file names are read and kept, not drawn.
#include <cstdint>

#include "game/frontend/FEList.h"
#include "game/frontend/FELayout.h"
#include "game/frontend/FrontEndScreen.h"

class CTexDictionary;
class CTexture;

namespace ButtonsEnum {
inline constexpr int COUNT = 16;
const char* GetName(int value);
}  // namespace ButtonsEnum

class FEControls : public FrontEndScreen {
public:
    enum Kind : int { FOOT = 0, BIKE, VEHICLE, kKinds };
    struct ButtonEntry {
        int32_t xOffset = 0, yOffset = 0;
        float line[4] = {};
        int32_t justification = JustificationEnum::LEFT;
        uint32_t labels[kKinds] = {};
    };

    FEControls();
    ~FEControls() override;
    void ReadFromArchive(Archive& archive) override;
    void OnEnter() override;
    void OnExit() override;
    void OnInput() override;
    void OnUpdateActive() override;
    // The frame's input with B as pressed.
    void Input(bool b);

    void LoadTexture(int kind);
    void UnloadTexture();
    int Kind() const { return m_PictureList.GetSelectedItemIndex(); }
    const CTexture* Picture() const { return m_pTexture; }
    const ButtonEntry& Button(int index) const { return m_aButtons[index >= 0 && index < ButtonsEnum::COUNT ? index : 0]; }

    // The picture's file and texture names: "TXD/Singles/" + ("w" for wide)
    // + ("b" bike, "v" vehicle) + "ctr_" + language code + ".TXD", and the
    // texture the same with "cntr_". Languages by number, English for any
    // other.
    static void PictureNames(int kind, int language, bool wide, char* path, int pathSize, char* texture,
                             int textureSize);

private:
    CGraphicInfo m_ControllerGraphic;
    ButtonEntry m_aButtons[ButtonsEnum::COUNT];
    FESelectionListWindowT<3> m_PictureList;
    CTexDictionary* m_pDictionary = nullptr;
    CTexture* m_pTexture = nullptr;
};
