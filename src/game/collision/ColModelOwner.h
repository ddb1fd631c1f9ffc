#pragma once
class CMatrix;

// The entity a collision model is placed with, as the model sees it: what
// gives the model's world-space operations their transform. Every entity
// is one (game/world/Entity.h), so the collision models need nothing of
// the world above them.
class ColModelOwner {
public:
    // The owner's transform as a unit matrix (its placeable's).
    virtual void GetColModelTransform(CMatrix* out) const = 0;

protected:
    ColModelOwner() = default;
    ColModelOwner(const ColModelOwner&) = default;
    ColModelOwner& operator=(const ColModelOwner&) = default;
    ~ColModelOwner() = default;
};
