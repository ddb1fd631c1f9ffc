#pragma once
// interim(game/hud): the tagging meter component is not built yet. What the
// struggle driver reads of it: the drawing progress (0 to 1) and its change
// since the previous reading. Nothing draws a tag until it is built, so the
// progress stays where tests put it.
class HUDTaggingMeter {
public:
    static HUDTaggingMeter* Get();
    // The progress now minus the progress at the previous call.
    float GetDrawDelta();
    float GetDrawProgress() const { return m_fProgress; }
    void SetDrawProgress(float progress) { m_fProgress = progress; }
    void Clear() { m_fProgress = m_fLastRead = 0.0f; }
    // interim(game/hud): the drawing and waiting flags and the wet-spot
    // timer, plain fields until the meter draws.
    bool m_bDrawing = false;
    bool m_bWaiting = false;
    float m_fWetSpotTimer = 0.0f;
    // interim(game/hud): drawing a tag of a shape (TagShapeEnum) only keeps
    // the shape asked for.
    void StartDrawing(int shape) { m_nShape = shape; }
    // The current-shape word: the shape of the tag being sprayed, -1 for a
    // tag of a fixed picture.
    int GetShape() const { return m_nShape; }
    void SetShape(int shape) { m_nShape = shape; }

private:
    float m_fProgress = 0.0f;
    float m_fLastRead = 0.0f;
    int m_nShape = 0;
};
