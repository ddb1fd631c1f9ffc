#pragma once
// Rain or snow above the player: one effect that follows him while the sky
// over him is open and the area is outside, its rate ramping up and down by
// 0.01 a frame.
#include "base/Vector.h"
#include "game/effects/EffectProxy.h"

class CEntity;

enum PrecipitationType { PRECIPITATION_NONE, PRECIPITATION_SNOW, PRECIPITATION_RAIN, PRECIPITATION_HURRICANE,
                         PRECIPITATION_BLIZZARD };

// Where the player stands, as the sky test and the effect need it.
struct PrecipitationPlayer {
    CEntity* entity = nullptr;
    CVector position;
    bool inVehicle = false;
};

class PrecipitationManager {
public:
    using PlayerQuery = bool (*)(PrecipitationPlayer* out);
    // The player's place; installed once by the game (no player: no
    // precipitation follows anyone).
    static void SetPlayerQuery(PlayerQuery query) { ms_pPlayerQuery = query; }

    void SetPrecipitation(PrecipitationType type, bool fullSettings);
    void Update(float rate);
    // Everything off at once (a new game).
    void Reset();

    PrecipitationType GetType() const { return m_nType; }
    bool IsCovered() const { return m_bCovered; }
    float GetIntensity() const { return m_fIntensity; }
    bool IsRunning() const { return m_Proxy.GetEffectContainerPtr() != nullptr; }
    EffectProxySetLocation& GetProxy() { return m_Proxy; }

private:
    static inline PlayerQuery ms_pPlayerQuery = nullptr;
    EffectProxySetLocation m_Proxy;
    PrecipitationType m_nType = PRECIPITATION_NONE;
    bool m_bCovered = false;
    bool m_bFullSettings = false;
    float m_fIntensity = 0.0f;
};

inline PrecipitationManager g_PrecipitationManager;
