#pragma once
// Tracks that animate an animated prop (a door, a locker, a machine) from its
// own tree or from the tree of a ped using it: one of the prop's animations
// ("PropAnimation"), the same on the prop hung on one of its sockets
// ("PropAttachPropAnimation"), and one held where the node's parameter puts
// it ("PropAnimationParametric"). A short name plays the animation named
// after the prop's model: "<model>/<short name>". An animation may follow
// the clock of a mini cutscene's sound instead of the frame time; a door's
// "OPEN" that leads into another area starts the area change as it begins.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/tracks/AnimationTrack.h"
#include "game/actiontree/tracks/ParametricTracks.h"

class CEntity;
class CPropAnim;

// The index of the named socket on the model of the entity's render object;
// -1 without a render object or model, or without the socket.
int HelperGetSocketIndex(const CEntity* entity, unsigned int name);

// The name key of "<model name>/<short name>" for the prop's model; the
// short name as it stands (its own key) without a model name.
uint32_t PropAnimationNameKey(const CPropAnim* prop, const char* shortName);

// What the two playing prop tracks share; they differ in their stored
// layout and in the render object they play on.
class PropAnimationTrackBase : public AnimationTrack {
    AT_CLASS_ID(PropAnimationTrackBase, AnimationTrack)
public:
    void initRenderObject() override;

protected:
    bool BeginProp(ActionContext* context, const char* shortName, bool miniCutscene);
    bool UpdateProp(float dt, bool miniCutscene);
    bool EndProp(bool miniCutscene);

private:
    // Follows the mini cutscene's sound clock.
    bool UpdateWithCutscene();
    // Host only: the always-update word was saved (in byte 84) by Begin.
    bool m_bSavedWordHeld = false;
};

class PropAnimationTrack : public PropAnimationTrackBase {
    AT_CLASS_ID(PropAnimationTrack, PropAnimationTrackBase)
public:
    void Reset();
    bool Begin(ActionContext* context) override { return BeginProp(context, m_ShortName.GetString(), m_bMiniCutscene != 0); }
    bool Update(float dt) override { return UpdateProp(dt, m_bMiniCutscene != 0); }
    bool End() override { return EndProp(m_bMiniCutscene != 0); }

    ActionTreeString m_ShortName;        // 92
    int32_t m_bMiniCutscene = 0;         // 96
    uint8_t m_EffectLocation[12] = {};  // 100, stored, not read

    static constexpr uint32_t kStoredSize = 112;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Plays on the prop hung on the context prop's socket.
class PropAttachPropAnimationTrack : public PropAnimationTrackBase {
    AT_CLASS_ID(PropAttachPropAnimationTrack, PropAnimationTrackBase)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override { return UpdateProp(dt, m_bMiniCutscene != 0); }
    bool End() override { return EndProp(m_bMiniCutscene != 0); }
    void initRenderObject() override;

    ActionTreeName m_Socket;                     // 92
    ActionTreeString m_ShortName;                // 96
    int32_t m_bMiniCutscene = 0;                 // 100
    AM_RenObj* m_pParentObject = nullptr;        // 104, run time
    int32_t m_nSocket = -1;                      // 108, run time
    uint8_t m_EffectLocation[12] = {};          // 112, stored, not read

    static constexpr uint32_t kStoredSize = 124;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class PropAnimationParametricTrack : public AnimationParametricTrack {
    AT_CLASS_ID(PropAnimationParametricTrack, AnimationParametricTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    void initRenderObject() override;

    ActionTreeString m_ShortName;  // 100

    static constexpr uint32_t kStoredSize = 104;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
