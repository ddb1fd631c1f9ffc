#pragma once
// What balance beams and rails read and write of the player: the ped sits
// above the props, so they reach him through this interface, which
// game/flow installs at start-up and tests replace with a double. Until
// then there is no player and nothing is written.
#include "base/Matrix.h"
#include "base/Vector.h"
#include "game/world/Entity.h"

class ActionNode;
class CPropAnim;
class Point;

class IRailLinks {
public:
    virtual ~IRailLinks() = default;

    // The player ped; null before there is one.
    virtual CEntity* Player() const { return nullptr; }
    // The matrix his balance and rail actions follow; null without.
    virtual CMatrix* Anchor(CEntity*) const { return nullptr; }
    virtual bool IsBalancing(const CEntity*) const { return false; }
    virtual bool IsOnBeam(const CEntity*) const { return false; }
    virtual void SetOnBeam(CEntity*, bool) const {}
    virtual CVector BeamSnapPoint(const CEntity*) const { return CVector(0.0f, 0.0f, 0.0f); }
    // The safe point on the beam, the beam's heading (radians) and where
    // he touches it.
    virtual void SetBeamSnap(CEntity*, const CVector&, float) const {}
    virtual void SetBeamContact(CEntity*, const CVector&) const {}
    virtual void ClearCrouching(CEntity*) const {}
    // The prop he uses, null none.
    virtual CEntity* UsedProp(const CEntity*) const { return nullptr; }
    // He plays the node the prop's ped-use node matches against his
    // context, and the prop becomes the one he uses.
    virtual void UseProp(CEntity*, CPropAnim*, ActionNode*) const {}
    // His controller plays "Jump" or a node below it.
    virtual bool IsJumping(const CEntity*) const { return false; }
    // On a rail at the segment starting at point; a null prop takes him
    // off (flag, prop and point cleared).
    virtual void SetOnRail(CEntity*, CPropAnim*, const Point*) const {}
};

// Null puts the resting answer back.
void SetRailLinks(IRailLinks* links);
const IRailLinks& RailLinks();
