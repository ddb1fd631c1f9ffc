/*
 * Shows a picture of the controller for one of three ways of moving, and lets the player step
 * through them with left and right. The picture list's selected index is the kind, and a change of
 * it swaps the loaded texture dictionary, so one picture is held at a time. Button offsets, lines
 * and labels are read from the layout archive. Each frame draws the picture first, then the title,
 * list, separator and help line over it.
 */
#include "game/frontend/FEControls.h"

#include <cstdio>
#include <cstring>

#include "base/Archive.h"
#include "base/GameString.h"
#include "base/Hash.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInput.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/GameOptions.h"
#include "game/world/FileLoader.h"

namespace {

constexpr int kControlsB = 7;  // pressed this frame, pad 0
// Indexed by button value and also used as the start of the archive keys, so both the order and
// the spelling matter.
constexpr const char* kButtonNames[ButtonsEnum::COUNT] = {
    "Square", "Triangle", "Circle", "X",     "L1",    "L2",    "L3",      "R1",
    "R2",     "R3",       "DPadU",  "DPadL", "DPadD", "DPadR", "lAnalog", "rAnalog"};
// In the order of the kinds, since a title's place in the list is taken as the kind.
constexpr const char* kPictureTitles[FEControls::kKinds] = {"Label_Foot", "Label_Bike", "Label_Vehicle"};
constexpr const char* kLanguageCodes[5] = {"en", "fr", "de", "it", "es"};

}  // namespace

const char* ButtonsEnum::GetName(int value) { return value >= 0 && value < COUNT ? kButtonNames[value] : "INVALID"; }

// Builds the file path and the texture name from the same three choices. Wide, BIKE and language 2
// give "TXD/Singles/wbctr_de.TXD" and "wbcntr_de"; 4:3, on foot and language 0 give
// "TXD/Singles/ctr_en.TXD" and "cntr_en". An unknown language falls back to English.
void FEControls::PictureNames(int kind, int language, bool wide, char* path, int pathSize, char* texture,
                              int textureSize) {
    const char* shape = wide ? "w" : "";
    const char* vehicle = kind == BIKE ? "b" : kind == VEHICLE ? "v" : "";
    const char* code = language >= 0 && language < 5 ? kLanguageCodes[language] : "en";
    std::snprintf(path, size_t(pathSize), "TXD/Singles/%s%sctr_%s.TXD", shape, vehicle, code);
    std::snprintf(texture, size_t(textureSize), "%s%scntr_%s", shape, vehicle, code);
}

FEControls::FEControls() : FrontEndScreen(FrontEndScreenEnum::CONTROLS) {
    m_PictureList.Initialise();
    for (const char* title : kPictureTitles) m_PictureList.AddItem(title);
}

FEControls::~FEControls() { UnloadTexture(); }

// Reads a group of keys per button, each made of the button's name and a suffix, such as "L1
// XOffset" or "L1 Foot". A line or justification that is present but malformed is reported and the
// old value kept.
void FEControls::ReadFromArchive(Archive& archive) {
    ReadNecessaryData(archive);
    m_ControllerGraphic.ReadFromArchive(archive, "ControllerGraphicInfo");
    char key[48];
    for (int b = 0; b < ButtonsEnum::COUNT; ++b) {
        ButtonEntry& e = m_aButtons[b];
        const char* name = kButtonNames[b];
        std::snprintf(key, sizeof key, "%s XOffset", name);
        archive.Read(&e.xOffset, key);
        std::snprintf(key, sizeof key, "%s YOffset", name);
        archive.Read(&e.yOffset, key);
        GameStringT<128> line;
        std::snprintf(key, sizeof key, "%s Line", name);
        if (archive.Read(&line, 129, key)) {
            float v[4] = {};
            // The numbers go into a local array first, so a text with just two or three of them
            // cannot leave the button's line half changed.
            if (std::sscanf(line.c_str(), "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]) == 4) {
                std::memcpy(e.line, v, sizeof v);
            } else {
                FELayoutFault(archive, key, "is not four numbers; the line keeps its default");
            }
        }
        GameStringT<15> text;
        std::snprintf(key, sizeof key, "%s Justify", name);
        if (archive.Read(&text, 16, key)) {
            // A negative type means the word was not recognised.
            const int j = JustificationEnum::GetType(text.c_str());
            if (j >= 0) e.justification = j;
            else FELayoutFault(archive, key, "is not a justification; it keeps its default");
        }
        const char* kinds[kKinds] = {"Foot", "Bike", "Vehicle"};
        for (int k = 0; k < kKinds; ++k) {
            std::snprintf(key, sizeof key, "%s %s", name, kinds[k]);
            // Labels are kept as hashes of their text keys, not as text; an absent key leaves the
            // label as it was.
            if (archive.Read(&text, 16, key)) e.labels[k] = HashUCstring(text.c_str());
        }
    }
    // The list is set up anew here with the same titles as in the constructor, so the two places
    // must stay alike.
    m_PictureList.Initialise();
    for (const char* title : kPictureTitles) m_PictureList.AddItem(title);
}

// The previous dictionary is released before the next is loaded. If the file or the texture in it
// is not found, the texture stays null and the screen is drawn without a picture.
void FEControls::LoadTexture(int kind) {
    UnloadTexture();
    char path[64], texture[32];
    PictureNames(kind, GameOptions().Language(), GameOptions().GetFlag(IGameOptions::WIDE_SCREEN), path, sizeof path,
                 texture, sizeof texture);
    m_pDictionary = CFileLoader::LoadTexDictionary(path);
    m_pTexture = m_pDictionary != nullptr ? m_pDictionary->FindNamedTexture(texture) : nullptr;
}

// The texture comes from the dictionary, so its pointer is dropped before the dictionary is
// destroyed. Both pointers end up null, so a further call, as from the destructor after OnExit,
// does nothing.
void FEControls::UnloadTexture() {
    m_pTexture = nullptr;
    if (m_pDictionary != nullptr) CTexDictionary::Destroy(m_pDictionary);
    m_pDictionary = nullptr;
}

void FEControls::OnEnter() {
    m_PictureList.ResetWindow();
    // The selection and the loaded picture must agree, because Input reloads only when the
    // selection changes.
    m_PictureList.SetSelectedItemIndex(FOOT);
    LoadTexture(FOOT);
}

void FEControls::OnExit() { UnloadTexture(); }

void FEControls::OnInput() { Input(Platform_GetUserInputState_IsBeingPressed(UserInput::Type(kControlsB), 0)); }

// Takes the state of the B button from OnInput, while left and right come from the front end's
// shared flags. B does not end the call, so a step to another picture is still handled.
void FEControls::Input(bool b) {
    if (b) {
        FrontEnd::SetActionPerformed();
        FrontEnd::m_bIsInSubMenu = false;
    }
    const int kind = Kind();
    if (FrontEnd::ms_bIsLeftDown && FrontEnd::IsInputReady()) {
        m_PictureList.PreviousItem();
    } else if (FrontEnd::ms_bIsRightDown && FrontEnd::IsInputReady()) {
        m_PictureList.NextItem();
    }
    // A press that leaves the selection where it was neither reloads the picture nor counts as an
    // action.
    if (Kind() != kind) {
        FrontEnd::SetActionPerformedRepeatable();
        LoadTexture(Kind());
    }
}

void FEControls::OnUpdateActive() {
    using namespace FRONTEND_GENERIC_CONSTS;
    FEDraw::SetFrontEndRenderStates();
    if (m_pTexture != nullptr) {
        const float screenH = FEDraw::GetScreenHeight();
        float h = float(m_pTexture->GetHeight());
        float v = 1.0f;
        // A picture taller than the screen is drawn at screen height. The wide one is squeezed
        // whole into it, while the 4:3 one loses the lowest 8 percent of its texture.
        if (h > screenH) {
            h = screenH;
            if (!CSprite2d::IsWideScreen()) v = 0.92f;  // the 4:3 picture keeps its top
        }
        float top = (screenH - h) / 2.0f;
        // Normally the picture is centred, but above 500 lines its bottom edge is put at 480. A
        // picture 448 high starts at 16 on a 480-line screen and at 32 on a 528-line one.
        if (screenH > 500.0f) top = 480.0f - h;
        CSprite2d::DrawRect(0.0f, top * CSprite2d::s_gPAR_y, FEDraw::GetScreenWidth(), (top + h) * CSprite2d::s_gPAR_y,
                            m_pTexture, CRGBA(255, 255, 255, 255), CVector2D(0.0f, 0.0f), CVector2D(1.0f, v));
    }
    FrontEnd::DrawFrontEndTitle(FrontEnd::GetCurrentScreenTitleHash());
    m_PictureList.Draw();
    FEDraw::DrawHorizontalSeparator(FEDraw::GetScreenWidth() / 2.0f, kfLineWidth, kfTopContentYPos,
                                    kDefaultHorizontalColour, kfDefaultHorizontalLineWidth);
    FEDraw::DrawHelpTextWithBorder("FEC_CONTROLS");
}
