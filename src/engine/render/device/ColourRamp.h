#pragma once
// The full-screen colour effects: once a frame, after the 3D scene and
// before the 2D pass, Apply post-processes the picture from copies of the
// frame buffer in the device's effect buffers. Colour adjustment, motion
// blur, depth of field, out-of-focus blur and bloom are composed in one
// quad through the PPPone shader; monochrome, wobble and heat haze are
// quads of their own. Every request lasts for the next Apply only.
//
// The colour-ramp set-up (init, setRamp, setGamma, update) keeps the ramp
// tables; the pass itself does not read them.
#include <cstdint>

#include "host/gx/GX.h"
#include "engine/render/scenegraph/Material.h"

class CTexture;

class ColourRamp {
public:
    // ---- Requests for the next Apply -------------------------------------
    static void SetAddEffect(bool enable, RGBA colour);
    static void SetModulateEffect(bool enable, RGBA colour);
    static void SetMonochromeEffect(bool enable, RGBA* tint);
    // strength 0-128 and above; held at 0.95 of full.
    static void SetMBEffect(bool enable, int strength, float unused1, CTexture* mask, int unused2, float unused3,
                            bool unused4);
    static void SetMudEffect(bool enable, int strength);
    static void SetDOFEffect(bool enable, unsigned char strength, unsigned char distance);
    static void SetOutOfFocusEffect(bool enable, int strength, CTexture* mask, int brightness, bool green);
    static void SetWobbleEffect(bool enable, float speed, float strength);
    static void SetHeatHazeEffect(bool enable, bool strong);
    static void SetBloomEffect(bool enable, int minIntensity, int strength, int scale, int offset, bool blur);
    // 0 add, 1 modulate, 2 monochrome, 3 none (add wins over modulate).
    static int GetColorAdjustMode();

    // ---- The pass ---------------------------------------------------------
    static void Apply();
    // The picture at full size into the down-sample buffer, for the screen
    // particles' local heat haze.
    static void CopyBackBuffer();
    // A new scene: the last frame's picture is no longer the one before
    // this frame, so the pass starts over as at start-up (the first frame
    // through it skips the composed quad and the depth blur, the wobble and
    // the haze start from rest).
    static void RestartPass();

    // ---- The colour ramp ---------------------------------------------------------
    static void init();
    // 1 when the front end's texture of that name (32 texels wide) and row
    // row - 1 become the ramp, else 0 (the default ramp).
    static int setRamp(const char* name, int row, float fadeSeconds);
    static void setGamma(float gamma);
    static void update();
    // a - b when a > b, else 0.
    static uint8_t GetAdjustedColor(uint8_t a, uint8_t b) { return a > b ? uint8_t(a - b) : 0; }

    // Every request and the state kept between frames back to their
    // start-up values (a fresh device).
    static void ResetToInitialValues();

    // ---- Requests -----------------------------------------------------------
    static bool m_bAddEnable;
    static RGBA m_AddRGBA;
    static bool m_bModulateEnable;
    static RGBA m_ModulateRGBA;
    static bool m_bMonoEnable;
    static RGBA m_MonoRGBA;
    static bool m_bMBEnable;
    static uint32_t m_uMBStr;
    static CTexture* m_pMBMaskTex;
    static bool m_bMudEnable;
    static uint32_t m_uMudStr;
    static bool m_bDOFEnable;
    static uint32_t m_uDOFStr;
    static uint32_t m_uDOFDist;
    static bool m_bOOFEnable;
    static uint32_t m_uOOFStr;
    static uint32_t m_uOOFBrightness;
    static CTexture* m_pOOFMaskTex;
    static bool m_bOOFGreen;
    static uint32_t m_uOOFBrightRed;
    static uint32_t m_uOOFBrightGreen;
    static uint32_t m_uOOFBrightBlue;
    static bool m_bBloomEnable;
    static uint32_t m_uBloomMinIntensity;
    static uint32_t m_uBloomStr;
    static bool m_bWobbleEnable;
    static float m_fWobbleSpeed;
    static float m_fWobbleStr;
    static bool m_bHeathazeEnable;
    static bool m_bHeathazeStr;
    static uint32_t m_uColStrAlpha;

    // ---- Views of the effect buffers ----------------------------------------------
    static GXTexObj mPrevBackBufferTexObj;
    static GXTexObj mBackBufferTexObj;
    static GXTexObj mBackBufferMonoTexObj;
    static GXTexObj mDownSampleTexObj;
    static GXTexObj mZBufferTexObj;

    // ---- The colour ramp ------------------------------------------------------------
    static uint32_t m_auRamp[3][256];      // per channel, packed 0xRRGGBBAA
    static float (*m_pafFadeFrom)[256][4];  // three tables, the ramp a fade starts from
    static float m_afBlurColourFrom[4];
    static RGBA m_BlurColour;
    static CTexture* m_pRampTex;
    static int m_iRampRow;
    static float m_fGamma;
    static float m_fFadeDuration;
    static float m_fFadeLeft;
    static bool m_bRampDirty;

private:
    static void InitPostProcess();
    static void ApplyColorRampEffect(bool compose);
    static void CopyToPrevious();
    static void ApplyWobbleEffect();
    static void ApplyHeatHaze(bool strong);
    static void HeatHazeSetup();
    static void ClearRequests();
};
