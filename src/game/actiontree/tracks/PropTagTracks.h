#pragma once
// The spray-tag tracks: the tag a tag location carries while its node plays
// ("PropTagged": which picture, its colours by day and night, its tagging
// slot), the painting and scrubbing of the prop's tag progress
// ("PropTagEffect") and the player's statistics for a finished tag
// ("PropTagCompleted").
#include <cstdint>

#include "base/ColourTypes.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/weapons/TagTrack.h"

class CPropAnim;

class PropTaggedTrack : public Track, public ITagTrack {
    AT_CLASS_ID(PropTaggedTrack, Track)
public:
    // Colour schemes of field 28.
    enum : int32_t { kSchemeRandom = 0, kSchemeOpaque = 1, kSchemeMakingAMark = 2 };
    static constexpr int kFactionTextures = 9;

    void Reset() {
        m_bKeepNodeAlive = 1;
        m_fTimeEnd = 300.0f;
        m_nColorScheme = kSchemeRandom;
    }
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override { return false; }

    // Picks the picture: the fixed name, else the next texture of the
    // tagger's faction (raising its stimulus and, for the player, starting
    // the meter's shape).
    void SetupTagInstance();

    int8_t GetTag() const override { return m_nTag; }
    void SetTag(int8_t entry) override { m_nTag = entry; }
    uint32_t GetActualTXDName() const override { return m_ActualTXDName.GetValue(); }
    void SetActualTXDName(uint32_t hash) override { m_ActualTXDName = ActionTreeName::FromKey(hash); }
    // The day colour blended towards the night one by the hour (indoors by
    // the cycle's light as well).
    CRGBA GetColor() const override;
    // The opaque scheme is drawn alpha blended, the others additive.
    int GetDrawStyle() const override { return m_nColorScheme == kSchemeOpaque ? 1 : 0; }

    // Every faction's texture counter back to "none used yet" (a new game).
    static void ResetFactionCounters();
    // The last texture number a faction (its tag type) used; -1 none or for
    // a type outside the four.
    static int LastTagUsed(int tagType);

    ActionTreeName m_FixedTXDName;           // 24: 0 = by the tagger's faction
    int32_t m_nColorScheme = kSchemeRandom;  // 28
    CRGBA m_DayColor;                        // 32, run time
    CRGBA m_NightColor;                      // 36, run time
    int32_t m_nUnused40 = 0;                 // 40, stored, not read
    ActionContext* m_pContext = nullptr;     // 44, run time
    ActionTreeName m_ActualTXDName;          // 48, run time
    int8_t m_nTag = -1;                      // 52, run time

    static constexpr uint32_t kStoredSize = 56;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Moves the prop's tag progress: set at once (modes 0 to 3 begin at 1 or 0;
// 2 and 3 then follow the context ped's spray), or painted (4) or scrubbed
// (5) evenly over the track's time.
class PropTagEffectTrack : public Track {
public:
    void Reset() {
        m_bKeepNodeAlive = 0;
        m_nMode = 1;
    }
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    // A player's spray followed onto the prop (mode 2) is the tagging's tag
    // under way from its begin to its end.
    bool End() override;

    int32_t m_nMode = 1;                  // 24
    float m_fRate = 0.0f;                 // 28, run time
    float m_fProgress = 0.0f;             // 32, run time
    ActionContext* m_pContext = nullptr;  // 36, run time
    bool m_bUnderWay = false;             // run time, beyond the stored image

    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// Books a finished tag in the player's statistics: the count, and the count
// of the meter's shape.
class PropTagCompletedTrack : public Track {
public:
    bool Begin(ActionContext* context) override;

    static constexpr uint32_t kStoredSize = 24;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
