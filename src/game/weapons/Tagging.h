#pragma once
// The spray tags and the TV shows: each frame the prop pass hands over the
// tag locations, TVs and signs near the camera; the tagging keeps up to 16
// tag pictures streamed, draws each tag on its prop's "TagLocation" socket
// as far as it has been sprayed, a glow on the locations still free, the
// bulletin board's beam, and the one programme every TV shows. It also
// picks the faction of a new tag, remembers the last four tags finished for
// the scripts and keeps tag locations' states across a mission.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Matrix.h"
#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/core/RefPtr.h"
#include "game/core/SFXItem.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TagTrack.h"

class ActionNode;
class CTexture;

class Tagging {
public:
    static constexpr int kMaxTags = 16;
    static constexpr int kMaxRecentTags = 4;
    static constexpr int kMaxSemiPersistentTags = 16;
    static constexpr int kMaxPathDepth = 16;
    static constexpr int kMaxProps = 40;
    static constexpr float kCollectRangeSquared = 3600.0f;
    static constexpr float kRecentTagSeconds = 4.0f;
    static constexpr float kTvFrameSeconds = 10.0f;
    // The ped types (PedTypeEnum's values) a tag belongs to; DEFAULT none.
    enum TagType : int { kTagNerd = 1, kTagJock = 2, kTagGreaser = 4, kTagPreppy = 5, kTagDefault = 12 };

    // One streamed tag picture.
    struct Tag {
        CTexture* m_texture = nullptr;
        int16_t m_txdSlot = -1;
        uint8_t m_used = 0;
    };
    // One finished tag, pending while its timer runs.
    struct RecentTag {
        uint32_t m_triggerHash = 0;
        uint32_t m_pedId = 0;
        float m_timer = 0.0f;
    };
    // A tag location's state kept during a mission: its node's path from
    // the root (the node's own name last, in entry 15), its tree index and
    // its tag's dictionary name hash (-1 untagged).
    struct SemiPersistentTag {
        int32_t m_key = 0;
        ActionTreeName m_path[kMaxPathDepth];
        int32_t m_depth = 0;
        int32_t m_value1 = -1;
        int32_t m_value2 = -1;
    };

    Tagging();
    ~Tagging();
    Tagging(const Tagging&) = delete;
    Tagging& operator=(const Tagging&) = delete;

    // Game start and every restart, after the streaming system.
    static void Init();
    static void Update();
    // The mirror pass first (reflection true), then the main pass, which
    // empties the list of props.
    static void Render(bool reflection);

    void InitInstance();
    void UpdateInstance();
    void RenderInstance(bool reflection);
    // The prop pass's call for a tag location, TV or sign near the camera.
    void TagNeedsRendering(CPropAnim* prop);
    // Gives a tagged track its picture entry (none when all 16 are taken).
    void SetupTag(ITagTrack* track);
    // The faction whose tag a location receives; never the tagger's own.
    int GetTagType(int taggerType, const CVector& position) const;
    void SetTagCompleted(unsigned triggerHash, unsigned pedId);
    bool GetTagCompleted(unsigned* triggerHash, unsigned* pedId);
    // The tagging mission runs in the primary instance or has been passed.
    bool GetMissionStatusOk() const;
    // A tag under way: a tagger's spray is being followed onto a location
    // (the tagging meter ends its drawing once none is).
    void SetTagUnderWay(bool on) { m_tagUnderWay = on ? 1 : 0; }
    bool GetTagUnderWay() const { return m_tagUnderWay != 0; }

    void StartSemiPersistentTag();
    void StopSemiPersistentTag();
    // Refused when the node lies deeper than the path has room for.
    bool AddSemiPersistentTag(int key, const ActionNode* node, int value1, int value2);
    const SemiPersistentTag* GetSemiPersistentTagPath(int key) const;
    int GetSemiPersistentCount() const { return m_semiPersistentCount; }

    float GetTagWidth(const CPropAnim* prop) const;
    float GetTagHeight(const CPropAnim* prop) const;
    void DrawTag(const CMatrix& m, CTexture* texture, CRGBA colour, float halfHeight, float halfWidth, float progress,
                 int mode);
    static void DrawSprite(CTexture* texture, const CVector& c0, const CVector& c1, const CVector& c2,
                           const CVector& c3, CRGBA colour);

    // --- TV shows (TaggingTV.cpp) ---------------------------------------
    void ResetTVData();
    void AddTVRef() { ++m_tvRefCount; }
    void RemoveTVRef();
    void UnloadTextures();
    void UpdateTVShow();
    // The frame after (show, clip, frame), written back into them.
    void GetNext(int txdSlot, int unused, int* show, int* clip, int* frame) const;
    CTexture* FindTexture(int txdSlot, int show, int clip, int frame, bool read) const;
    // Offers a TV playing the show as the programme's sound source.
    void SetTVPosition(CPropAnim* tv);
    // The music player starts or preloads a stream: the next frame follows.
    void RestartTVFrameTimer() { m_tvFrameTimer = 0.0f; }
    // The name of a show's clip dictionary, frame texture and stream.
    static void ClipTxdName(int show, int clip, char* out, int size);
    static void FrameName(int show, int clip, int frame, char* out, int size);
    static uint32_t ClipStreamHash(int show, int clip);

    // Where a collected prop's tagged track is found; tests install their
    // own (null puts the scan of the prop's running tracks back).
    using TagTrackFinder = ITagTrack* (*)(CPropAnim* prop);
    static void SetTagTrackFinder(TagTrackFinder finder);
    static ITagTrack* FindTagTrack(CPropAnim* prop);

    Tag m_tags[kMaxTags];
    RecentTag m_recentTags[kMaxRecentTags];
    SemiPersistentTag* m_pSemiPersistentTags = nullptr;
    int16_t m_glowTxdSlot = -1;
    CTexture* m_pGlowTexture = nullptr;
    CTexture* m_pInfoTexture = nullptr;
    uint8_t m_TVsOn = 0;
    uint8_t m_tagTexturesPending = 0;
    int8_t m_recentIndex = 0;
    int32_t m_tvRefCount = 0;
    CTexture* m_pTvTexture = nullptr;
    int32_t m_tvShow = -1;
    int32_t m_tvClip = -1;
    int32_t m_tvFrame = -1;
    float m_tvFrameTimer = 0.0f;
    int32_t m_tvTxdSlot = -1;
    int32_t m_tvNextTxdSlot = -1;
    uint32_t m_tvStreamHash = 0;
    CEntityPtr m_targetedTag;
    SFXItemPtr m_staticSound;
    RefPtr<CPropAnim> m_props[kMaxProps];
    int32_t m_propCount = 0;
    int32_t m_semiPersistentCount = 0;
    int32_t m_mission = -1;
    uint8_t m_onlyMissionTags = 0;
    uint8_t m_bulletinBoardNews = 0;
    uint8_t m_tagUnderWay = 0;

private:
    void UpdateTagTextures();
    void RenderProp(CPropAnim* prop, const CMatrix& m, bool glow, bool reflection);
    void RenderTV(CPropAnim* tv, CMatrix m);
    void RenderTaggedProp(CPropAnim* prop, const CMatrix& m);
    bool PropPlays(CPropAnim* prop, const ActionTreeName& node) const;
    void StartShowOn(CPropAnim* tv);
    void NameMissingSocket(const CPropAnim* prop);

    // Models already named for a missing "TagLocation" socket.
    static constexpr int kNamedModels = 16;
    int32_t m_namedModels[kNamedModels] = {};
    int32_t m_namedCount = 0;
};

inline Tagging g_Tagging;
