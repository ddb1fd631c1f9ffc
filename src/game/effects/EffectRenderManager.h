#pragma once
// Drawing particle systems: every particle becomes one textured quad (two
// triangles) of the render layer's immediate triangle lists, facing the
// camera, lying in the effect's own plane, or across the particle's travel,
// with the colour, size, rectangle, rotation and texture corners the
// system's render infos give.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Matrix.h"
#include "base/Vector.h"

class CCamera;
class FXLinkedList;
class ParticleSystem;
class SpawnedInfoContainer;
struct Particle;

class EffectRenderManager {
public:
    struct SpriteCorners {
        CVector corners[4];  // top left, bottom left, bottom right, top right
        void Initialize(float h);
        void MultiplyXY(float s);
        void CopySelfAndMultiply(SpriteCorners* out, float s) const;
        void TransformNormals(SpriteCorners* out, const CMatrix& m) const;
    };

    // Back to the state after construction (start-up).
    static void Reset();
    static void BeginRender(CCamera* camera);
    // A pass from a plain view matrix (tests, and passes without a camera).
    static void BeginRenderFromView(const CMatrix& viewMatrix);
    static void StateSetUp(bool noZTest);
    static void StateRestore();
    // Within a pass: the depth test on or off.
    static void SetDepthTest(bool on);
    static void Render(ParticleSystem* system);
    static void SetBlendMode(unsigned char mode);
    static void SetTexture(int index);
    static void SetColor(const CRGBA& c);
    static void EnableUV(bool on);
    static void DoSettingsFromCommonRenderInfos(const FXLinkedList& renderInfos);
    static void SetupSpriteInverseMatrix(const CMatrix& viewMatrix);
    static void SetupSpriteInverseMatrixFaceEffect(const CMatrix& frame);
    static float FindPartileSystemDistanceSizeMultiply(const ParticleSystem* system);
    static void RenderAccumulatedSprites();

    static const CVector& GetCameraPosition() { return ms_vecCamera; }
    static void SetCameraPosition(const CVector& at) { ms_vecCamera = at; }
    static const CRGBA& GetCurrentColour() { return ms_colour; }
    static void SetFadePercent(int percent) { ms_nFadePercent = percent; }
    static void SetColourMultiply(const CRGBA& c) { ms_colourMultiply = c; }
    static void SetLit(bool lit) { ms_bLit = lit; }

private:
    static void PostApplySettings();
    static void PostApplySettingsPseudo();
    static void NormalBillboards(Particle** cursor, int count, const CMatrix* local);
    static void PseudoBillboards(Particle** cursor, int count, const CMatrix* local);
    static void Batches(SpawnedInfoContainer* first, Particle** cursor, const CMatrix* local, bool pseudo);
    static void Quad(const CVector& p, const CVector* corners);

    static inline CVector ms_vecCamera;
    static inline CCamera* ms_pCamera = nullptr;
    static inline CMatrix ms_spriteFrame;
    static inline CRGBA ms_colourMultiply{255, 255, 255, 255};
    static inline CRGBA ms_colour{255, 255, 255, 255};
    static inline float ms_fSize = 1.0f;
    static inline float ms_fDistanceSizeMultiply = 1.0f;
    static inline float ms_fSizeMultiply = 1.0f;
    static inline CVector2D ms_uv[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    static inline bool ms_bRectangle = false;
    // Bottom-right y, bottom-right x, top-left y, top-left x.
    static inline float ms_rectangle[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static inline bool ms_bRotation = false;
    static inline float ms_fSin = 0.0f;
    static inline float ms_fCos = 1.0f;
    static inline int ms_nFadePercent = 100;
    static inline bool ms_bLit = false;
    static inline SpriteCorners ms_cameraCorners, ms_planeCorners, ms_worldCorners;
};
