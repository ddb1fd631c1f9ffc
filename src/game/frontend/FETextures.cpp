/*
 * Loads and frees the front end's textures and draws the background behind its screens.
 * LoadTextures picks the title or the menu set from the front end's flags and fills a shared slot
 * array; UnLoadTextures clears the slots and then lets the dictionary go. The title's four
 * pictures live in dictionaries of their own. DrawBackground steps them through StepBackground,
 * which shows and cross-fades them in the order 1, 2, 3, 4, 3, 2, 1, with the times that
 * ResetBackground sets.
 */
#include "game/frontend/FETextures.h"

#include <cstdio>
#include <cstring>

#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/frontend/FEBackground.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/TextManager.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/world/FileLoader.h"

namespace {

constexpr int kMemId = 12;
constexpr int kGerman = 2;

struct SlotTexture {
    const char* name;
    const char* mask;
};
// The menu set's slots 0 to 9 (9 is chosen by the screen's shape).
constexpr SlotTexture kMenuSet[9] = {
    {"HUD_checkmark", "HUD_checkmark_x"}, {"fe_controller", "fe_controllersh"}, {"FE_photoframe", "FE_photoframe_x"},
    {"FE_film", "FE_film_x"},             {"FE_yrbook_frame", nullptr},         {"FE_yrbook_tile", nullptr},
    {"FE_yrbook_cap", nullptr},           {"FE_bracket", "FE_bracket_x"},       {"Period", "Period_x"},
};

CTexture* ReadTexture(const char* name, const char* mask) {
    return mask != nullptr ? CTexture::Read(name, mask) : CTexture::Read(name);
}

}  // namespace

bool FETextures::TitleSetWanted() { return FrontEnd::m_bGameTitleMenuActive || FrontEnd::m_bTitleScreenFlag; }

CTexture* FETextures::GetFrontEndTexturePtr(int slot) {
    // An index out of range gives null, the same as a slot whose texture was not loaded.
    return slot >= 0 && slot < kSlots ? ms_apTextures[slot] : nullptr;
}

CTexture* FETextures::GetFrontEndTexturePtr(const char*) { return nullptr; }

void FETextures::LoadTextures() {
    // A second call does nothing until UnLoadTextures clears the flag.
    if (ms_bLoaded) return;
    MARROWFEN_TRACE("FETextures::LoadTextures");
    CMemIdScope memId(kMemId);
    ms_szFault[0] = '\0';
    if (!TextManager::IsLoaded(TextManager::kFrontend)) {
        TextManager::LoadFrontendText("Frontend");
        // Noted so that UnLoadTextures leaves alone a text that was already loaded by someone
        // else.
        ms_bFrontendTextLoadedHere = true;
    } else {
        ms_bFrontendTextLoadedHere = false;
    }
    const bool title = TitleSetWanted();
    ms_nSlot = CTxdStore::FindTxdSlot(kSlotName, false);
    if (ms_nSlot < 0) ms_nSlot = CTxdStore::AddTxdSlot(kSlotName);
    // Closed by IHaveUsedStreamingMemory below, which runs before the result is tested so that a
    // failed load closes it too. Do not return in between.
    CStreaming::ImGonnaUseStreamingMemory();

    if (title) {
        const bool wide = CSprite2d::IsWideScreen();
        for (int i = 0; i < 4; ++i) {
            char picture[51], file[72];
            // On a wide screen the first picture is cycle_bkgd_1_w, and the file and the texture
            // inside it share that name.
            std::snprintf(picture, sizeof picture, "cycle_bkgd_%d%s", i + 1, wide ? "_w" : "");
            std::snprintf(file, sizeof file, "TXD/Singles/%s.txd", picture);
            BackgroundInfo& bg = ms_BackgroundInfo;
            // A dictionary left from an earlier load is destroyed before its pointer is
            // overwritten, or it would leak.
            if (bg.dictionaries[i] != nullptr) CTexDictionary::Destroy(bg.dictionaries[i]);
            bg.dictionaries[i] = CFileLoader::LoadTexDictionary(file);
            bg.pictures[i] = bg.dictionaries[i] != nullptr ? bg.dictionaries[i]->FindNamedTexture(picture) : nullptr;
            // The picture stays null and the load carries on; drawing skips null pictures.
            if (bg.pictures[i] == nullptr) {
                std::fprintf(stderr, "front end: %s: no picture \"%s\"; the title shows without it\n", file, picture);
                std::snprintf(ms_szFault, sizeof ms_szFault, "%s: no picture", file);
            }
        }
    }

    const char* file = title ? kTitleSetFile : kMenuSetFile;
    const bool loaded = ms_nSlot >= 0 && CTxdStore::LoadTxd(ms_nSlot, file);
    CStreaming::IHaveUsedStreamingMemory();
    if (!loaded) {
        // The menus still work without their pictures: every slot stays
        // null and the drawing passes over them.
        std::fprintf(stderr, "front end: %s cannot be read; the menus show without their pictures\n", file);
        std::snprintf(ms_szFault, sizeof ms_szFault, "%s cannot be read", file);
    } else {
        // This reference is the one UnLoadTextures gives back.
        CTxdStore::AddRef(ms_nSlot);
        // CTexture::Read is given no dictionary and looks in the current one, so ours is made
        // current for the reads and the previous one is put back afterwards.
        CTxdStore::PushCurrentTxd();
        CTxdStore::SetCurrentTxd(ms_nSlot);
        if (title) {
            const bool german = TextManager::GetLanguage() == kGerman;
            ms_apTextures[LOGO] = CTexture::Read(german ? "Grisp_Logo_Ger" : "Grisp_Logo",
                                                 german ? "Grisp_Logo_Ger_x" : "Grisp_Logo_x");
            ms_apTextures[POINTER1] = CTexture::Read("wiipnt1", "wiipnt1_m");
            ms_apTextures[POINTER2] = CTexture::Read("wiipnt2", "wiipnt2_m");
        } else {
            for (int i = 0; i < 9; ++i) ms_apTextures[i] = ReadTexture(kMenuSet[i].name, kMenuSet[i].mask);
            ms_apTextures[BACKGROUND] = CTexture::Read(CSprite2d::IsWideScreen() ? "wbackground" : "background");
        }
        CTxdStore::PopCurrentTxd();
    }
    // The picture loading steps the index on; the cycle starts from the
    // first picture all the same.
    if (title) ms_BackgroundInfo.index = 1;
    ms_bTitleSetLoaded = title;
    // Set even when the file could not be read, so a failed load is not tried again until the set
    // has been unloaded.
    ms_bLoaded = true;
}

// The title pictures are freed on request even when no set is loaded, as that part stands outside
// the loaded check.
void FETextures::UnLoadTextures(bool alsoPictures) {
    CMemIdScope memId(kMemId);
    if (ms_bLoaded) {
        MARROWFEN_TRACE("FETextures::UnLoadTextures");
        if (ms_bFrontendTextLoadedHere && FrontEnd::m_bStoryModeActive) TextManager::UnloadFrontend();
        if (TitleSetWanted()) {
            // The slots only borrow textures that belong to the dictionary, so they are cleared
            // before it is removed.
            for (int slot : {LOGO, POINTER1, POINTER2}) ms_apTextures[slot] = nullptr;
            BackgroundInfo& bg = ms_BackgroundInfo;
            for (int i = 0; i < 4; ++i) {
                if (bg.dictionaries[i] != nullptr) CTexDictionary::Destroy(bg.dictionaries[i]);
                bg.dictionaries[i] = nullptr;
                bg.pictures[i] = nullptr;
            }
            bg.phase = 0;
            bg.index = 1;
        } else {
            for (int slot = CHECKMARK; slot <= BACKGROUND; ++slot) ms_apTextures[slot] = nullptr;
        }
        // Textures of the other set (a flag that changed while the menu
        // was up) go with their dictionary all the same.
        for (CTexture*& texture : ms_apTextures) texture = nullptr;
        const int slot = CTxdStore::FindTxdSlot(kSlotName, false);
        if (slot >= 0) {
            if (CTxdStore::GetDictionary(slot) != nullptr) {
                CTxdStore::RemoveRef(slot);
                // Giving back the reference may already have freed the dictionary, so it is looked
                // up again before being removed.
                if (CTxdStore::GetDictionary(slot) != nullptr) CTxdStore::RemoveTxd(slot);
            }
            CTxdStore::RemoveTxdSlot(slot);
        }
        ms_nSlot = -1;
        ms_bLoaded = false;
    }
    if (alsoPictures) {
        BackgroundInfo& bg = ms_BackgroundInfo;
        for (int i = 0; i < 4; ++i) {
            // Pictures freed in the title branch above have null pointers by now, so nothing is
            // destroyed twice.
            if (bg.dictionaries[i] != nullptr) CTexDictionary::Destroy(bg.dictionaries[i]);
            bg.dictionaries[i] = nullptr;
            bg.pictures[i] = nullptr;
        }
    }
}

// Puts the cycle at the start of picture 1, with 1500 ms for showing and 1500 ms for fading.
void FETextures::ResetBackground() {
    BackgroundInfo& bg = ms_BackgroundInfo;
    bg.phase = 0;
    bg.fadeTime = 1500;
    bg.showTime = 1500;
    bg.currentAlpha = 255;
    bg.nextAlpha = 0;
    // This has to be the clock DrawBackground passes to StepBackground, or the elapsed times would
    // be meaningless.
    bg.phaseStart = CTimer::m_snTimeInMillisecondsPauseMode;
    bg.index = 1;
    bg.direction = 0;
    // A picture still held would be lost with its pointer: free it.
    for (int i = 0; i < 4; ++i) {
        if (bg.dictionaries[i] != nullptr) CTexDictionary::Destroy(bg.dictionaries[i]);
        bg.pictures[i] = nullptr;
        bg.dictionaries[i] = nullptr;
    }
}

// Picture numbers run from 1 to 4, so callers subtract one to index the array. Going up from 4
// gives 3 and going down from 1 stays at 1, so the result stays in range.
int FETextures::NextPictureIndex() {
    const BackgroundInfo& bg = ms_BackgroundInfo;
    if (bg.direction == 0) return bg.index >= 4 ? 3 : bg.index + 1;
    return bg.index <= 1 ? 1 : bg.index - 1;
}

void FETextures::StepBackground(uint32_t now) {
    BackgroundInfo& bg = ms_BackgroundInfo;
    if (bg.index < 1 || bg.index > 4) bg.index = 1;
    if (bg.phase == 0) {
        bg.currentAlpha = 255;
        bg.nextAlpha = 0;
        // With a phase start of 10000 and a show time of 1500, the fade begins at the first call
        // from 11501 on.
        if (now > bg.phaseStart + uint32_t(bg.showTime)) {
            bg.phaseStart = now;
            bg.phase = 1;
            // The direction turns as the fade begins, not as it ends, so the picture drawn fading
            // in is the same one the index moves to afterwards.
            if (bg.index == 4) bg.direction = 1;
            if (bg.index == 1) bg.direction = 0;
        }
        return;
    }
    const uint32_t elapsed = now - bg.phaseStart;
    // A clock that has gone back ends the fade, as the unsigned difference would be huge, and a
    // fade time of zero never reaches the division. Halfway, at 750 of 1500 ms, the next picture's
    // alpha is 127.5, cut to 127. The current picture stays opaque beneath it, so the fill does
    // not show through.
    if (now >= bg.phaseStart && elapsed <= uint32_t(bg.fadeTime) && bg.fadeTime > 0) {
        bg.currentAlpha = 255;
        // The next picture fades in: 255 less 0..fade time mapped onto
        // 255..0.
        bg.nextAlpha = uint8_t(255.0f - (255.0f - 255.0f * float(elapsed) / float(bg.fadeTime)));
        return;
    }
    bg.phaseStart = now;
    bg.phase = 0;
    bg.currentAlpha = 0;
    bg.nextAlpha = 255;
    bg.index = uint8_t(NextPictureIndex());
}

// Centres the picture vertically; a taller one starts above the screen. With a screen height of
// 448 and a picture of 512, the top is -32 and the bottom 480 before the vertical scale. Such a
// picture shows only the first 92 percent of its height when the screen is not wide.
FETextures::PictureRect FETextures::PictureRectFor(float height) {
    const float screenH = float(SCREEN_HEIGHT);
    float top = (screenH - height) * 0.5f;
    float bottom = SCREEN_HEIGHT > 500 ? 480.0f : top + height;
    const float v = height > screenH && !CSprite2d::IsWideScreen() ? 0.92f : 1.0f;
    top *= CSprite2d::s_gPAR_y;
    bottom *= CSprite2d::s_gPAR_y;
    return {top, bottom, v};
}

void FETextures::DrawBackground(FEBackground* background, bool titleMenu) {
    FEDraw::SetFrontEndRenderStates();
    if (titleMenu) QvlRenderStateSetValue(QVLRS_CULLMODE, 0);
    if (background != nullptr) background->OnUpdateActive();
    const float w = float(SCREEN_WIDTH), h = float(SCREEN_HEIGHT);
    const CVector2D uv0(0.0f, 0.0f);
    // The plain fill goes down first, so a missing picture leaves a solid colour.
    CSprite2d::DrawRect(0.0f, 0.0f, w, h, nullptr, CRGBA(89, 121, 137, 255), uv0, CVector2D(1.0f, 1.0f));
    auto draw = [&](CTexture* picture, uint8_t alpha) {
        if (picture == nullptr) return;
        const PictureRect r = PictureRectFor(float(picture->GetHeight()));
        CSprite2d::DrawRect(0.0f, r.top, w, r.bottom, picture, CRGBA(255, 255, 255, alpha), uv0,
                            CVector2D(1.0f, r.v));
    };
    if (!titleMenu) {
        draw(ms_apTextures[BACKGROUND], 255);
        return;
    }
    BackgroundInfo& bg = ms_BackgroundInfo;
    // The phase is noted before the step, since only a comparison of the two shows that a fade
    // ended in this frame.
    const bool fading = bg.phase == 1;
    StepBackground(CTimer::m_snTimeInMillisecondsPauseMode);
    const int current = bg.index >= 1 && bg.index <= 4 ? bg.index : 1;
    // A fade that ended this frame has moved the index on to the picture
    // it faded to: show that one whole rather than a frame of bare fill.
    if (fading && bg.phase == 0) {
        draw(bg.pictures[current - 1], 255);
        return;
    }
    // The order matters: the next picture is blended over the current one.
    draw(bg.pictures[current - 1], bg.currentAlpha);
    if (bg.phase == 1) draw(bg.pictures[NextPictureIndex() - 1], bg.nextAlpha);
}
