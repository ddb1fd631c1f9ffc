#pragma once
// The tagging meter (component 38, "Tagging_Meter"): while the player
// sprays a tag it shows the tag's shape as a stencil of curved strokes; he
// presses A at a stroke's start and turns the stick along it, leaving wet
// spots and drips behind. The action tree reads the overall progress to
// animate the spraying ped and the tag on the wall. Traced: a drawing
// begun (shape, strokes), each stroke done (stroke, strokes) and the end
// (strokes done, strokes).
#include <cstdint>

#include "game/hud/HUDComponent.h"
#include "game/hud/PowerMeter.h"

namespace TagShapeEnum {
enum Enum : int { COUNT = 8 };
}

class HUDTaggingMeter : public HUDComponent {
public:
    static constexpr int kMaxStrokes = 7;
    static constexpr int kMaxSpots = 120;
    static constexpr float kPromptSeconds = 2.0f;
    static constexpr float kIdleSeconds = 3.0f;
    static constexpr float kFinishSeconds = 1.0f;
    static constexpr CRGBA kColPaint{200, 16, 16, 160};
    static constexpr CRGBA kColDrawCtrl{235, 235, 235, 255};

    // One stroke of a shape, in units of the tag's centre (halved when set
    // up): centres at start and end, the arc in half turns, the radii, the
    // direction flag and the button pressed at its start (-1 none).
    struct Stroke {
        float x0, y0, x1, y1;
        float arc0, arc1;
        float r0, r1;
        uint8_t reverse;
        int button;
    };
    struct WetSpot {
        float along = 0.0f;
        float age = 0.0f;
        float size = 0.0f;
    };

    // The one meter (the component table holds it).
    static HUDTaggingMeter* Get();
    // The strokes used by a shape (0 for a shape out of range) and a stroke.
    static int StrokeCount(int shape);
    static const Stroke& ShapeStroke(int shape, int stroke);

    void ReadFromArchive(BinArchive& archive) override;
    void SetVisibility(bool visible) override;
    void Reset() override;
    void Draw() override;

    // Starts a drawing of a shape at its first stroke; a shape out of range
    // is refused (named once).
    void StartDrawing(int shape);
    // The overall progress 0 to 1: the finished strokes' lengths and the
    // current stroke's share over the whole length.
    float GetDrawProgress() const;
    // The progress now minus the progress at the previous call.
    float GetDrawDelta();
    // A progress given from outside (a tag sprayed with no meter drawing
    // it), read until the next drawing starts; -1 gives it back.
    void SetDrawProgress(float progress) { m_fDriven = progress; }
    // The meter emptied and the driven progress dropped.
    void Clear();
    // The current-shape word: the shape being sprayed, -1 for a tag of a
    // fixed picture.
    int GetShape() const { return m_nShape; }
    void SetShape(int shape) { m_nShape = shape; }

    // Whether the tagging system has a tag under way (the action trees'
    // installer answers it from the tagging's flag); without an answer a
    // drawing runs until the meter itself ends it.
    static inline bool (*s_pTagUnderWay)() = nullptr;

    bool HasRecord() const { return m_bHasRecord; }
    int StrokeLengthCount() const { return StrokeCount(m_nShape); }
    float StrokeLength(int stroke) const { return m_afLength[stroke]; }
    const PowerMeter& PathMeter(int stroke) const { return m_PathMeters[stroke]; }
    const WetSpot& Spot(int i) const { return m_Spots[i]; }

    CVector2D m_Size;
    CVector2D m_Position{320.0f, 240.0f};
    CVector2D m_IconSize;
    float m_fCentreOffsetY = 0.0f, m_fCentreOffsetX = 0.0f;
    bool m_bActive = false;
    float m_fProgress = 0.0f;
    float m_fStepGain = 0.0f;
    float m_fSpare = 0.0f;
    int m_nStroke = 0;
    int m_nStartButton = 9;
    float m_afSpeed[kMaxStrokes] = {};
    float m_fTotalLength = 0.0f;
    bool m_bPrompting = false;
    float m_fFinishTimer = 0.0f;
    float m_fPromptTimer = 0.0f;
    float m_fIdleTimer = 0.0f;
    int m_nSpotCount = 0;
    bool m_bSpotGrowing = false;
    float m_fSpotPhase = 0.0f;

private:
    void ClearDrawing();
    void InitWetSpots();
    // Ends the drawing: the paint fades and the weapons come back.
    void Finish();
    void UpdateWetSpots(bool moving, float seconds);
    void AddSpot(float along, float age);
    void DrawWetSpots() const;
    // The stroke holding an overall position and the position inside it.
    int StrokeAt(float along, float& local) const;

    PowerMeter m_OutlineMeters[kMaxStrokes];
    PowerMeter m_InnerMeters[kMaxStrokes];
    PowerMeter m_PathMeters[kMaxStrokes];
    float m_afLength[kMaxStrokes] = {};
    WetSpot m_Spots[kMaxSpots];
    float m_fNextSpot = 0.0f;
    int m_nShape = 0;
    bool m_bHasRecord = false;
    float m_fLastRead = 0.0f;
    float m_fDriven = -1.0f;
};
