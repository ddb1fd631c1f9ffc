/*
 * Runs the heads-up display: it fills a table of components, gives them their layout and pictures,
 * and on each frame walks a fixed draw table to decide which of them may draw. Initialize must
 * come before drawing, and inside it the components are made before their layout is read and reset
 * after it. Draw first advances the fades and the help text, then draws the rows, the pointer
 * warning, the 3D radar and the menus. The help setters share one timer and one alpha, and the
 * script text calls pass straight on to their own singletons.
 */
#include "game/hud/Hud.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/MemoryMgr.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "formats/HudDataFile.h"
#include "formats/HudTextures.h"
#include "game/camera/CameraManager.h"
#include "game/core/HudMenus.h"
#include "game/core/MinigameService.h"
#include "game/hud/HUDComponentFactory.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/HUDText.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/MenuSystem.h"
#include "game/hud/HUDBigScriptText.h"
#include "game/hud/HUDSmallScriptText.h"
#include "game/hud/SubtitleMgr.h"
#include "game/hud/TextManager.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"

// Draw walks these rows from first to last with the depth test off, so a later row paints over an
// earlier one and moving a row changes what covers what. An id with no component is skipped.
// TimeShouldStop reads the same rows for its own flag.
const CHud::DrawRow CHud::ms_DrawTable[kDrawRows] = {
    {39, true, true, false},  {17, false, false, false}, {10, false, false, false}, {4, true, false, false},
    {0, true, false, false},  {11, true, false, false},  {6, false, false, false},  {3, true, false, false},
    {8, true, false, false},  {12, false, false, false}, {7, false, false, false},  {20, true, false, false},
    {37, true, false, false}, {47, true, false, false},  {38, true, false, false},  {13, false, false, false},
    {14, true, true, true},   {16, true, true, false},   {19, true, true, true},    {18, true, true, true},
    {21, true, true, false},  {22, true, true, false},   {41, true, true, false},   {9, true, true, false},
    {2, true, true, false},   {1, true, true, false},    {42, true, true, false},   {48, false, false, false},
    {44, true, true, false},  {45, true, true, false},   {46, true, false, false},  {40, false, false, false},
    {49, true, false, false},
};

namespace {

constexpr int kTutorial = HUDComponentEnum::TUTORIAL;
constexpr int kWeaponRow = 20;

// Each flag is set with exchange(true), which returns the old value, so only the first caller
// prints its message however often the HUD is initialised again.
std::atomic<bool> s_bSaidNoLayout{false};
std::atomic<bool> s_bSaidMissingTextures{false};
std::atomic<bool> s_bSaidShortBlock[CHud::kComponents];
std::atomic<bool> s_bSaidMissingBlock[CHud::kComponents];

// Negative while no dictionary slot is held. Initialize looks it up and ReleaseTextures sets it
// back, so test it before each use.
int s_ElemsSlot = -1;

// A component's block, handed over only when it holds the whole record.
class CheckedBlock final : public IArchivableBin {
public:
    // The id indexes the said-once array unchecked, so it must lie from 0 to kComponents - 1. The
    // component is borrowed and must outlive the block.
    CheckedBlock(HUDComponent* component, int id) : m_component(component), m_id(id) {}
    void ReadFromArchive(BinArchive& archive) override {
        const size_t want = formats::HudBlockSize(m_id);
        // The size is tested before anything is read. A component given a cut-off record would
        // otherwise take some fields from the file and leave the rest, so a short block changes
        // nothing at all.
        if (archive.GetCursor().Remaining() < want) {
            if (!s_bSaidShortBlock[m_id].exchange(true))
                std::fprintf(stderr, "%s: block %s is short (%zu of %zu bytes); the component keeps its layout\n",
                             formats::kHudDataFile, HUDComponentEnum::GetName(m_id), archive.GetCursor().Remaining(),
                             want);
            return;
        }
        m_component->ReadFromArchive(archive);
    }
    void WriteToArchive(BinArchive&) const override {}

private:
    HUDComponent* m_component;
    int m_id;
};

// A texture slot's mask: the name with "_x", but for the slots that share
// or name theirs otherwise.
const char* MaskName(int slot, char* buffer, size_t size) {
    // The fixed cases return literals, but the default writes into the caller's buffer, so that
    // result lasts only as long as the buffer does. The default also reads the slot's own name,
    // which must not be null; Initialize skips unnamed slots before it calls here.
    switch (slot) {
        case 1:
        case 3: return "Bar_health_full_x";
        case 4:
        case 5:
        case 6:
        case 25: return "HUD_buttonInput_x";
        case 13: return "Wii_n_x";
        case 15:
        case 16:
        case 18:
        case 19: return "Wii_pad_x";
        case 24: return "Wii_ctrol_stick";
        case 26:
        case 27:
        case 29:
        case 30: return "Button_LR_x";
        case 28:
        case 31:
        case 49:
        case 50: return "Analog_x";
        case 45: return "Wii_nun_att_m";
        case 46: return "Wii_nun_remup_m";
        case 47: return "Wii_rem_att_m";
        case 48: return "Wii_nunrem_d_m";
        case 73: return "Social_cash_med_x";
        case 96: return "Social_Flirt01_x";
        case 111:
        case 112: return "Weap_arrow_x";
        case 114: return "HUD_innercircle_mask";
        case 119: return "radar_north_mask";
        case 160: return "bike_blip_m";
        default: std::snprintf(buffer, size, "%s_x", formats::kHudTextureNames[slot]); return buffer;
    }
}

// Copies at most one character less than the array holds and then terminates it, so a longer key
// is cut to fit. The key itself must not be null; the callers test for that.
void KeepKey(char (&to)[CHud::kHelpKeySize], const char* key) {
    size_t n = 0;
    for (; n + 1 < sizeof to && key[n] != '\0'; ++n) to[n] = key[n];
    to[n] = '\0';
}

// Gives null both for an id outside the table and for an empty entry, so one null test covers
// both.
HUDComponent* Component(int id) {
    return id >= 0 && id < CHud::kComponents ? CHud::m_HUDComponentPtrArray[id] : nullptr;
}

// A component that does not exist counts as hidden.
bool Shown(int id) {
    const HUDComponent* c = Component(id);
    return c != nullptr && c->GetVisibility();
}

// The cast gives null when the entry is empty or holds another type, so callers must be ready to
// go without the weapons element.
HUDWeapons* Weapons() { return dynamic_cast<HUDWeapons*>(Component(HUDComponentEnum::WEAPONS)); }

}  // namespace

// ---- Start-up -------------------------------------------------------------------

void CHud::CreateComponents() {
    CMemIdScope id(42);
    // Only empty entries are filled. Initialising again therefore keeps the existing objects, and
    // pointers to them stay good.
    for (int i = 0; i < kComponents; ++i)
        if (m_HUDComponentPtrArray[i] == nullptr) m_HUDComponentPtrArray[i] = CreateHUDComponent(i);
}

void CHud::Initialize() {
    MARROWFEN_TRACE("CHud::Initialize");
    // Cleared first so that a slot with no name, or every slot when the dictionary can't be read,
    // ends up null instead of keeping an old pointer.
    for (CTexture*& t : m_HUDTexturePtrs) t = nullptr;
    {
        CMemIdScope id(18);
        // By name each time: the dictionary store may have been made anew
        // since (a level torn down), and an old index names another slot.
        s_ElemsSlot = CTxdStore::FindTxdSlot(formats::kHudElemsSlot, false);
        if (s_ElemsSlot < 0) s_ElemsSlot = CTxdStore::AddTxdSlot(formats::kHudElemsSlot);
        // A dictionary that is already in memory is neither loaded nor referenced again, so
        // repeated calls add just one reference per load.
        if (s_ElemsSlot >= 0 && CTxdStore::GetDictionary(s_ElemsSlot) == nullptr) {
            if (CTxdStore::LoadTxd(s_ElemsSlot, formats::kHudElemsFile))
                CTxdStore::AddRef(s_ElemsSlot);
            else
                std::fprintf(stderr, "%s: not read; the HUD draws without its pictures\n", formats::kHudElemsFile);
        }
    }
    {
        CMemIdScope id(42);
        // The order matters: LoadHUDData passes over null entries, so the components must exist by
        // then, and Reset comes last so that it acts on components that already have their layout.
        CreateComponents();
        LoadHUDData();
        Reset();
    }
    if (s_ElemsSlot >= 0 && CTxdStore::GetDictionary(s_ElemsSlot) != nullptr) {
        CMemIdScope id(18);
        // The dictionary is made current only for the reads below, and the pop after them gives
        // back whichever one was current before.
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(s_ElemsSlot);
        int missing = 0;
        const char* first = nullptr;
        // Slots 51 to 58 are filled after this loop with the pointers of slots 32 to 35, so the
        // copying has to follow the reads. Those copies are shared pointers, not textures of their
        // own.
        for (int slot = 0; slot < kTextures; ++slot) {
            const char* name = formats::kHudTextureNames[slot];
            if (name == nullptr) continue;
            char mask[48];
            m_HUDTexturePtrs[slot] = CTexture::Read(name, MaskName(slot, mask, sizeof mask));
            // The count goes up only when a read fails, and the test against its old value of 0
            // keeps the first missing name for the message.
            if (m_HUDTexturePtrs[slot] == nullptr && missing++ == 0) first = name;
        }
        // The arrows' copies.
        m_HUDTexturePtrs[51] = m_HUDTexturePtrs[53] = m_HUDTexturePtrs[33];
        m_HUDTexturePtrs[52] = m_HUDTexturePtrs[54] = m_HUDTexturePtrs[34];
        m_HUDTexturePtrs[55] = m_HUDTexturePtrs[57] = m_HUDTexturePtrs[32];
        m_HUDTexturePtrs[56] = m_HUDTexturePtrs[58] = m_HUDTexturePtrs[35];
        CTxdStore::PopCurrentTxd();
        if (missing > 0 && !s_bSaidMissingTextures.exchange(true))
            std::fprintf(stderr, "%s: %d of the HUD's textures are missing (the first: %s); they are not drawn\n",
                         formats::kHudElemsFile, missing, first);
    }
    {
        CMemIdScope id(42);
        SubtitleMgr::Init();
        MenuSystem::getInstance()->Init();
    }
}

void CHud::ReleaseTextures() {
    // The pointers are dropped before the dictionary is removed, so that none of them is left
    // pointing into it. The pictures stay null until Initialize runs again.
    for (CTexture*& t : m_HUDTexturePtrs) t = nullptr;
    if (s_ElemsSlot >= 0 && CTxdStore::GetDictionary(s_ElemsSlot) != nullptr) CTxdStore::RemoveTxd(s_ElemsSlot);
    s_ElemsSlot = -1;
}

void CHud::LoadHUDData() {
    MARROWFEN_TRACE("CHud::LoadHUDData");
    BinArchive* archive = BinArchive::Create(formats::kHudDataFile, 0);
    // Without the file no component is touched, so each keeps the layout it was built with.
    if (archive == nullptr) {
        SayOnce(s_bSaidNoLayout, "Config/hdt/hud_data.htb: missing or damaged; the HUD keeps its built-in layout");
        return;
    }
    for (int id = 0; id < kComponents; ++id) {
        HUDComponent* component = m_HUDComponentPtrArray[id];
        if (component == nullptr) continue;
        // The archive finds each block by the component's name, not by its position. The read
        // stands first in the condition below, so it is tried for every component; the later tests
        // only decide whether to report a failure, and a component with a block size of 0 is
        // expected to have none.
        CheckedBlock block(component, id);
        // A component whose record is missing keeps its defaults and draws
        // nothing.
        if (!archive->Read(&block, HUDComponentEnum::GetName(id)) && formats::HudBlockSize(id) != 0 &&
            !s_bSaidMissingBlock[id].exchange(true))
            std::fprintf(stderr, "%s: block %s is missing; the component draws nothing\n", formats::kHudDataFile,
                         HUDComponentEnum::GetName(id));
    }
    BinArchive::Release(archive);
}

void CHud::Reset() {
    MARROWFEN_TRACE("CHud::Reset");
    ResetAlpha();
    m_NewHelpMessage[0] = '\0';
    // With both alpha and time at zero, UpdateNewHelpMessage draws nothing until a new message
    // sets a time.
    m_NewHelpMessageAlpha = 0.0f;
    m_NewHelpMessageTimeUntilFade = 0.0f;
    m_ForceFPHud = false;
    for (HUDComponent* c : m_HUDComponentPtrArray)
        if (c != nullptr) c->Reset();
    ms_bShowPointerOffscreenText = false;
}

void CHud::ResetAlpha() {
    // All three levels go to 1 and the rate and time to 0 together, so that no half-finished fade
    // carries over.
    ms_fAlphaMaster = ms_fAlphaSrc = ms_fAlphaDes = 1.0f;
    ms_fAlphaRate = 0.0f;
    ms_iAlphaTime = 0;
}

// ---- The frame ----------------------------------------------------------------------

void CHud::Draw() {
    MARROWFEN_TRACE("CHud::Draw");
    HUDText& text = CutsceneSubtitleText();
    // On a streaming error nothing advances: the master fade and the help timer stand still for
    // the frame, but the collected text is still cleared.
    if (CStreaming::IsError()) {
        text.Clear();
        return;
    }
    UpdateAlpha();
    HUDWeapons* weapons = Weapons();
    const int fpMode = weapons != nullptr ? weapons->m_nFirstPersonMode : 0;
    const bool firstPerson = g_CameraManager.m_CurrentCameraType == 2 || m_ForceFPHud;
    const bool borders = g_CameraManager.m_bBorderMode;
    // (Outside the first-person view the monochrome filter would be switched
    // off here; the screen filters keep none yet.)
    if (firstPerson && !borders && weapons != nullptr) weapons->UpdateFP();
    // Must run before the rows, because it only places the help strings in the shared text object,
    // which is emptied at the end of this function.
    UpdateNewHelpMessage();
    QvlRenderStateSetValue(QVLRS_RESERVED9, 0);
    QvlRenderStateSetValue(QVLRS_TEXADDRESS, 0);
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 1);
    // With depth test and depth writes both off, the order of drawing alone decides what lies on
    // top.
    QvlRenderStateSetValue(QVLRS_ZTEST, 0);
    QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
    // Only drawing depends on this switch. The fades and the help timer above have already moved
    // on, so a message can run out while the HUD is off.
    if (HudMenus().HudSwitchedOn()) {
        SubtitleMgr::Draw();
        for (const DrawRow& row : ms_DrawTable) {
            HUDComponent* c = Component(row.id);
            if (c == nullptr) continue;
            bool draw = true;
            // The cases are tried in order, so the first-person view wins over mode 2, and mode 2
            // over the borders. When none applies, draw stays true and the component's own
            // visibility decides.
            if (firstPerson) {
                // The secondary bar has its own switch for the first-person
                // view.
                const auto* bar = row.id == HUDComponentEnum::SECONDARY_BAR
                                      ? dynamic_cast<const HUDSecondaryHealthBar*>(c)
                                      : nullptr;
                // Besides the row's flag there are two exceptions: the tutorial is also let
                // through in mode 1, and the secondary bar when its own switch is on.
                draw = row.firstPerson || (row.id == kTutorial && fpMode == 1) ||
                       (bar != nullptr && bar->m_bShowInFirstPerson);
            } else if (fpMode == 2) {
                // Called directly so that the weapons element still handles input in this mode,
                // whatever its row's framed flag says about drawing.
                if (row.id == kWeaponRow && weapons != nullptr) weapons->ProcessInput();
                draw = row.framed;
            } else if (borders) {
                draw = row.framed;
            }
            if (draw) c->DrawIfVisible();
        }
        if (!borders && ms_bShowPointerOffscreenText) DrawPointerOffscreenText();
        const HUDComponent* radar = Component(HUDComponentEnum::RADAR);
        // The 3D radar is drawn when the radar component is hidden or locked; a visible, unlocked
        // one has only its row above.
        if (radar != nullptr && (!radar->GetVisibility() || radar->m_bLocked)) HUDRadar::Draw3D();
        MenuSystem::getInstance()->Draw();
    }
    // The strings last for one frame, so whatever should stay on screen has to be set again on the
    // next.
    text.Clear();
}

// ---- Help messages ----------------------------------------------------------------

void CHud::SetNewHelpMessage(const char* key) { SetNewHelpMessage(key, 0.001f); }

void CHud::SetNewHelpMessage(const char* key, float seconds) {
    MARROWFEN_TRACE("CHud::SetNewHelpMessage", key != nullptr ? key : "", seconds);
    // A null key clears all three messages and hides them at once, with no fade.
    if (key == nullptr) {
        m_NewHelpMessage[0] = m_NewHelpMessage_R[0] = m_NewHelpMessage_C[0] = '\0';
        m_NewHelpMessageAlpha = m_NewHelpMessageTimeUntilFade = 0.0f;
        return;
    }
    // The alpha is left alone, so a message that replaces a visible one carries on at its
    // brightness. The one-argument form passes 0.001 seconds, which a time step of 1 (0.02
    // seconds) uses up in a single update, so it must be called every frame to stay up.
    KeepKey(m_NewHelpMessage, key);
    m_NewHelpMessageTimeUntilFade = seconds;
}

void CHud::SetNewHelpMessage_R(const char* key, float seconds) {
    // Null here clears the other two messages as well, not just this one.
    if (key == nullptr) return SetNewHelpMessage(nullptr, seconds);
    KeepKey(m_NewHelpMessage_R, key);
    // The three messages share this time, so the latest setter decides how long all of them stay.
    m_NewHelpMessageTimeUntilFade = seconds;
}

void CHud::SetNewHelpMessage_C(const char* key, float seconds) {
    if (key == nullptr) return SetNewHelpMessage(nullptr, seconds);
    KeepKey(m_NewHelpMessage_C, key);
    m_NewHelpMessageTimeUntilFade = seconds;
}

bool CHud::DoesHudTextMatch(const char* key) {
    if (key == nullptr) return false;
    // The keys are kept after the fade has finished, so a match says which message was last set,
    // not that it is on screen.
    return std::strcmp(key, m_NewHelpMessage) == 0 || std::strcmp(key, m_NewHelpMessage_R) == 0 ||
           std::strcmp(key, m_NewHelpMessage_C) == 0;
}

void CHud::UpdateNewHelpMessage() {
    if (m_NewHelpMessageTimeUntilFade > 0.0f) {
        // Starting from 0 the alpha goes 0.025, 0.1, 0.325 and then about 1, so it is full after
        // four updates. The added 0.025 is needed, since tripling 0 would never leave 0. This
        // counts calls and ignores the time step.
        if (m_NewHelpMessageAlpha < 1.0f) m_NewHelpMessageAlpha = std::min(3.0f * m_NewHelpMessageAlpha + 0.025f, 1.0f);
        // The time step is in fiftieths of a second, so a step of 1 takes off 0.02 seconds. The
        // result is held at 0.
        m_NewHelpMessageTimeUntilFade = std::max(0.0f, m_NewHelpMessageTimeUntilFade - CTimer::ms_fTimeStep / 50.0f);
    } else {
        // Fades out by a fixed amount per call: from 1 it takes eight calls to reach 0.
        m_NewHelpMessageAlpha = std::max(0.0f, m_NewHelpMessageAlpha - 0.14f);
    }
    if (m_NewHelpMessageAlpha > 0.0f) {
        DrawHelpText(m_NewHelpMessage, m_NewHelpMessageAlpha);
        DrawHelpText_R(m_NewHelpMessage_R, m_NewHelpMessageAlpha);
        DrawHelpText_C(m_NewHelpMessage_C, m_NewHelpMessageAlpha);
    }
}

namespace {

void SetHelpStyle(int style, const char* key) {
    // An unused message has an empty key and is passed over here, which is why the caller can draw
    // all three without testing them. Nothing is set while a menu is up.
    if (key == nullptr || key[0] == '\0' || HudMenus().MenuUp()) return;
    CutsceneSubtitleText().SetString(style, key);
}

}  // namespace

void DrawHelpText(const char* key, float alpha) {
    MARROWFEN_TRACE("DrawHelpText", key != nullptr ? key : "", alpha);
    // Only the style and the key are passed on; the alpha goes no further than the trace.
    SetHelpStyle(TextDisplayStyleEnum::HELP, key);
}
void DrawHelpText_R(const char* key, float) { SetHelpStyle(TextDisplayStyleEnum::HELP_R, key); }
void DrawHelpText_C(const char* key, float) { SetHelpStyle(TextDisplayStyleEnum::HELP_C, key); }

// ---- Visibility save and restore ----------------------------------------------------

void CHud::SaveHudComponentsVisibility(int except) {
    for (int i = 0; i < kComponents; ++i) {
        HUDComponent* c = Component(i);
        if (i == except || c == nullptr) continue;
        // Pair each save with a restore: a second save in between would record the hidden state
        // that the first one made.
        m_bVisibilities[i] = c->GetVisibility();
        c->SetVisibility(false);
    }
    m_bVisibilitiesSaved = true;
}

void CHud::RestoreHudComponentsVisibility(int except) {
    // Makes a restore without a save, or a second restore, do nothing. Pass the same exception as
    // to the save, since an entry skipped there holds no value from it.
    if (!m_bVisibilitiesSaved) return;
    m_bVisibilitiesSaved = false;
    for (int i = 0; i < kComponents; ++i) {
        HUDComponent* c = Component(i);
        if (i != except && c != nullptr) c->SetVisibility(m_bVisibilities[i]);
    }
}

// Records visibility and lock without changing either, in arrays apart from those of
// SaveHudComponentsVisibility, so the two pairs can be used inside one another.
void CHud::SaveHudState() {
    for (int i = 0; i < kComponents; ++i) {
        const HUDComponent* c = Component(i);
        if (c == nullptr) continue;
        m_bStateVisibilities[i] = c->GetVisibility();
        m_bLocked[i] = c->m_bLocked;
    }
}

// No flag guards this one, so SaveHudState must have been called first, or the arrays' earlier
// contents are applied.
void CHud::RestoreHudState() {
    for (int i = 0; i < kComponents; ++i) {
        HUDComponent* c = Component(i);
        if (c == nullptr) continue;
        c->SetVisibility(m_bStateVisibilities[i]);
        c->m_bLocked = m_bLocked[i];
    }
}

// Nothing of the old state is kept here; a caller who wants it back calls SaveHudState first,
// which records both values changed below. Since the radar gets locked too, Draw then takes its 3D
// radar branch.
void CHud::DisableAllNonMandatoryHudElements() {
    for (int i = 0; i < kComponents; ++i) {
        HUDComponent* c = Component(i);
        if (c == nullptr || i == HUDComponentEnum::BIG_TEXT_FOR_SCRIPT || i == HUDComponentEnum::SMALL_TEXT_FOR_SCRIPT)
            continue;
        c->SetVisibility(false);
        c->m_bLocked = true;
    }
}

bool CHud::TimeShouldStop() {
    for (const DrawRow& row : ms_DrawTable)
        if (row.stopsClock && Shown(row.id)) return true;
    return false;
}

bool CHud::IsFullScreenHUDActive() {
    return Shown(HUDComponentEnum::CLOTHING) || Shown(HUDComponentEnum::BARBER) || Shown(HUDComponentEnum::TATTOO);
}

void CHud::DrawPointerOffscreenText() {
    // Worked out on the first call and kept from then on. It moves the box and the text sideways
    // by the same amount.
    static const float offset = CSprite2d::IsWideScreen() ? 320.0f : 285.0f;
    char16_t text[512];
    CFont::FormatText(text, TextManager::Get("OFFSCREEN"), 512);
    CFont::Reset();
    const CFontSetup& setup = CFont::DisplayStyle(TextDisplayStyleEnum::HELP);
    setup.SetupFont();
    CFont::SetJustification(JustificationEnum::CENTRE);
    CFont::SetCentreSize(210.0f);
    CFont::SetFontStyle(1);
    CFont::PreciselySetScale(CSprite2d::s_gPAR_x, CSprite2d::s_gPAR_y);
    const float x = setup.x * CSprite2d::s_gPAR_x;
    float y = setup.y;
    // The line is lowered during this minigame, by 80 on screens more than 500 high and by 20 on
    // others.
    if (MinigameService().ActiveMinigame() == 9) y += SCREEN_HEIGHT > 500 ? 80.0f : 20.0f;
    // Measured after the font, scale and centring are set, so that the box fits the text as it
    // will be printed.
    const CRect r = CFont::GetTextRect(x, y, text);
    // The smaller and larger edges are picked out because the rectangle may come with its sides in
    // either order. With edges at 100 and 300 and an offset of 320 the box runs from 416 to 624, 4
    // units beyond the text on each side.
    CSprite2d::DrawRect(CRect(std::min(r.left, r.right) - 4.0f + offset, std::min(r.top, r.bottom) - 2.0f,
                              std::max(r.left, r.right) + 4.0f + offset, std::max(r.top, r.bottom) + 4.0f),
                        CRGBA(16, 16, 16, 64));
    CFont::SetDropShadow(2, CRGBA(0, 0, 0, 255));
    CFont::PrintString(x + offset, y, text);
    CFont::DrawFonts();
}

// ---- Script texts ------------------------------------------------------------------

void CHud::SetBigTextMessage(const char* key, float seconds) {
    MARROWFEN_TRACE("CHud::SetBigTextMessage", key, seconds);
    // The message lives in the singleton; nothing is copied here, so Reset above clears it only as
    // far as that component's own Reset does.
    HUDBigScriptText::Get().DisplayNewTextMessage(key, seconds);
}

void CHud::ClearBigTextMessage() {
    MARROWFEN_TRACE("CHud::ClearBigTextMessage");
    HUDBigScriptText::Get().ClearMessage();
}

void CHud::SetBigTextParam(float value) { HUDBigScriptText::Get().AddParameter(value); }

bool CHud::IsBigTextMessageDisplayed() { return HUDBigScriptText::Get().IsMessageDisplayed(); }

void CHud::SetSmallTextMessage(const char* key, float seconds) {
    MARROWFEN_TRACE("CHud::SetSmallTextMessage", key, seconds);
    HUDSmallScriptText::Get().DisplayNewTextMessage(key, seconds);
}

// Whole numbers go in as floats, so values beyond 16,777,216 may be rounded.
void CHud::SetSmallTextParam(int value) { HUDSmallScriptText::Get().AddParameter(float(value)); }
void CHud::SetSmallTextParam(float value) { HUDSmallScriptText::Get().AddParameter(value); }
void CHud::SetSmallTextParam(const char* key) { HUDSmallScriptText::Get().AddParameter(key); }
void CHud::SetSmallTextParam(const char16_t* text) { HUDSmallScriptText::Get().AddParameter(text); }
void CHud::ClearSmallTextMessage() { HUDSmallScriptText::Get().ClearMessage(); }
