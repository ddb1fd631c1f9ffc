#pragma once
// What the folders below the frame's render lists tell and ask of their
// visibility: an occluding box placed in an area (its centre, size and
// rotation), whether the visibility test would have an entity's model
// streamed in (an extra area's requests), and the distance to which peds
// keep their detail, as a multiple of the default one (1 puts the default
// back; a cutscene character keeps it twice as far). game/flow installs the
// answer once at start-up; until then no box is kept, nothing is streamed
// for the view and the distance stays.
class CEntity;
class CVector;

class IRenderVisibility {
public:
    virtual ~IRenderVisibility() = default;
    virtual void AddOccluder(const CVector& centre, float width, float length, float height, float rotation,
                             int area) {
        (void)centre, (void)width, (void)length, (void)height, (void)rotation, (void)area;
    }
    virtual bool WantsStreamingForView(CEntity* entity) {
        (void)entity;
        return false;
    }
    virtual void ScalePedLodDistance(float factor) { (void)factor; }
};

// Null puts the resting answer back.
void SetRenderVisibility(IRenderVisibility* visibility);
IRenderVisibility& RenderVisibility();
