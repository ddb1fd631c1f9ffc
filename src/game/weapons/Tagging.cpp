/*
 * Collects the tag props near the camera, draws the picture, glow or sign each one shows, and
 * keeps the picture dictionaries in memory while they are in use. TagNeedsRendering fills the prop
 * list, a reflection render reads it, and the main render reads and then empties it. Drawing marks
 * entries of the tag table as used; the next Update turns the marks into requests or releases and
 * clears them, so a new picture is first drawn after a later Update has found its texture. Beside
 * this it picks factions for new tags, queues finished tags for a reader, and stores action-tree
 * paths by key.
 */
#include "game/weapons/Tagging.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/core/CameraService.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/TagServices.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/tuning/ObjectButes.h"
#include "game/visuals/Beams.h"

namespace {

// Tag and glow dictionaries stay until the tagging lets them go, and come
// before the ordinary requests.
constexpr int kTagTxdFlags = STREAMFLAGS_DONT_DELETE | STREAMFLAGS_REQUIRED | STREAMFLAGS_PRIORITY;
constexpr const char* kTagMission = "3_S10";
constexpr const char* kGlowTxd = "GlowL2";

// A negative global matches nothing, so a model index that was never set cannot match a prop whose
// own index is negative.
bool IsTagModel(int model, int32_t global) { return global >= 0 && model == global; }

bool TxdLoaded(int slot) { return slot >= 0 && CTxdStore::GetDictionary(slot) != nullptr; }

// Requested already or on its way in: asking again would only churn.
bool TxdOnItsWay(int slot) {
    // A slot without streaming info also counts as on its way, which keeps callers from requesting
    // it. The loaded state answers false: callers have already looked for the dictionary, so
    // loaded without one means ask again.
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(StreamIndex::kFirstTxd + slot);
    return info == nullptr || (info->m_status != STREAMSTATE_NOTLOADED && info->m_status != STREAMSTATE_LOADED);
}

CTexture* FirstTexture(int slot) {
    return TxdLoaded(slot) ? CTxdStore::GetDictionary(slot)->FindTextureAt(0) : nullptr;
}

// Takes the first running track that is an ITagTrack; a null track marks the end of the list. The
// cast works because the track class derives from the interface.
ITagTrack* ScanRunningTracks(CPropAnim* prop) {
    prop->PreActionTreeUsage();
    for (int i = 0;; ++i) {
        Track* track = prop->m_ActionController.GetRunningTrack(i);
        if (track == nullptr) return nullptr;
        if (auto* tag = dynamic_cast<ITagTrack*>(track)) return tag;
    }
}

Tagging::TagTrackFinder s_findTagTrack = &ScanRunningTracks;

// The clamp comes before the cast because converting a float outside the byte's range is
// undefined.
uint8_t Truncated(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace

void Tagging::Init() { g_Tagging.InitInstance(); }
void Tagging::Update() { g_Tagging.UpdateInstance(); }
void Tagging::Render(bool reflection) { g_Tagging.RenderInstance(reflection); }

Tagging::Tagging() = default;

Tagging::~Tagging() { delete[] m_pSemiPersistentTags; }

// The null check is made here because a finder is handed the prop as it is; ScanRunningTracks
// dereferences it at once.
ITagTrack* Tagging::FindTagTrack(CPropAnim* prop) { return prop != nullptr ? s_findTagTrack(prop) : nullptr; }

// Null puts the scan of the running tracks back, so the finder can be called without a test.
void Tagging::SetTagTrackFinder(TagTrackFinder finder) {
    s_findTagTrack = finder != nullptr ? finder : &ScanRunningTracks;
}

void Tagging::InitInstance() {
    MARROWFEN_TRACE("Tagging::Init");
    m_recentIndex = 0;
    // Without a dictionary index the slot is -1, and UpdateInstance then never asks for the glow.
    m_glowTxdSlot = static_cast<int16_t>(CTxdStore::HasIndex() ? CTxdStore::FindTxdSlot(kGlowTxd, false) : -1);
    m_pGlowTexture = nullptr;
    m_tagTexturesPending = 0;
    m_tagUnderWay = 0;
    // A restart lets the tag pictures go; the props ask for them again.
    for (Tag& tag : m_tags) {
        // Released before the entry is reset, since the reset loses the slot number that names the
        // dictionary.
        if (tag.m_txdSlot != -1 && CStreaming::GetStreamingInfoOrNull(StreamIndex::kFirstTxd + tag.m_txdSlot))
            CStreaming::SetModelIsDeletable(StreamIndex::kFirstTxd + tag.m_txdSlot);
        tag = Tag();
    }
    m_targetedTag = nullptr;
    for (RefPtr<CPropAnim>& p : m_props) p = nullptr;
    m_propCount = 0;
    ResetTVData();
    StopSemiPersistentTag();
    m_onlyMissionTags = 0;
    m_bulletinBoardNews = 0;
    // The beam's picture is named to the beams, which look it up.
    m_pInfoTexture = nullptr;
    m_mission = TagServices().FindMission(kTagMission);
}

// --- Faction -----------------------------------------------------------

int Tagging::GetTagType(int taggerType, const CVector& position) const {
    int type = kTagDefault;
    const ITagServices& zones = TagServices();
    // Indoors and in the carnival no zone is looked up, so the type stays kTagDefault and is drawn
    // at random below.
    if (CGameState::IsOutSide(CGameState::currArea) && !zones.ZoneContains("ZoneCarnival", position)) {
        static constexpr struct {
            const char* zone;
            int type;
        } kZones[] = {{"ZoneRich", kTagPreppy}, {"ZonePoor", kTagGreaser}, {"Jocks", kTagJock},
                      {"Jocks_FootballField", kTagJock}, {"Nerds", kTagNerd}, {"Preps", kTagPreppy},
                      {"Greasers", kTagGreaser}};
        // The first zone that holds the position wins, so the order of the table decides where
        // zones overlap.
        for (const auto& z : kZones) {
            if (zones.ZoneContains(z.zone, position)) {
                type = z.type;
                break;
            }
        }
    }
    if (type == kTagDefault) {
        const int64_t r = base::Random();
        // Scales the draw to a table index: r = 2^30 gives 6 * 2^30 >> 31 = 3, less 1 is 2, a
        // greaser. Scaled values 0 and 1 both end at index 0, and the nerds hold index 4 as well,
        // so they come up more often than the others.
        const int k = std::clamp(static_cast<int>((6 * r) >> 31) - 1, 0, 4);
        static constexpr int kDraw[5] = {kTagNerd, kTagJock, kTagGreaser, kTagPreppy, kTagNerd};
        type = kDraw[k];
    }
    // A tagger does not get his own faction: nerds and jocks swap, and so do greasers and
    // preppies, the latter through the default case.
    if (type == taggerType) {
        switch (type) {
            case kTagNerd: return kTagJock;
            case kTagJock: return kTagNerd;
            case kTagGreaser: return kTagPreppy;
            default: return kTagGreaser;
        }
    }
    return type;
}

// --- Finished tags -------------------------------------------------------

void Tagging::SetTagCompleted(unsigned triggerHash, unsigned pedId) {
    RecentTag& r = m_recentTags[m_recentIndex];
    r.m_triggerHash = triggerHash;
    r.m_pedId = pedId;
    r.m_timer = kRecentTagSeconds;
    m_recentIndex = static_cast<int8_t>((m_recentIndex + 1) % kMaxRecentTags);
}

// Hands out each finished tag once, as zeroing the timer frees the entry. The order is that of the
// array, not of age, and either pointer may be null. Call it until it answers false to drain the
// ring.
bool Tagging::GetTagCompleted(unsigned* triggerHash, unsigned* pedId) {
    for (RecentTag& r : m_recentTags) {
        if (r.m_timer > 0.0f) {
            if (triggerHash != nullptr) *triggerHash = r.m_triggerHash;
            if (pedId != nullptr) *pedId = r.m_pedId;
            r.m_timer = 0.0f;
            return true;
        }
    }
    return false;
}

// A mission that was not found is stored as a negative number and keeps the glow off.
bool Tagging::GetMissionStatusOk() const {
    if (m_mission < 0) return false;
    const ITagServices& missions = TagServices();
    return missions.MissionRunningInPrimary(m_mission) || missions.MissionPassed(m_mission);
}

// --- Semi-persistent tags ------------------------------------------------

void Tagging::StartSemiPersistentTag() {
    // A second start keeps the paths already stored; StopSemiPersistentTag is what drops them.
    if (m_pSemiPersistentTags != nullptr) return;
    m_pSemiPersistentTags = new SemiPersistentTag[kMaxSemiPersistentTags];
    m_semiPersistentCount = 0;
}

void Tagging::StopSemiPersistentTag() {
    delete[] m_pSemiPersistentTags;
    m_pSemiPersistentTags = nullptr;
    m_semiPersistentCount = 0;
}

bool Tagging::AddSemiPersistentTag(int key, const ActionNode* node, int value1, int value2) {
    if (m_pSemiPersistentTags == nullptr || node == nullptr) return false;
    // The path has room for 16 names: a deeper node is refused whole rather
    // than stored without its top, which would resume somewhere else.
    ActionTreeName path[kMaxPathDepth];
    int depth = 0;
    for (const ActionNode* n = node; n != nullptr; n = n->GetParent(-1)) {
        if (depth == kMaxPathDepth) {
            MARROWFEN_TRACE("Tagging::AddSemiPersistentTag refused", key);
            return false;
        }
        // Names are filled in from the back while climbing to the root. With 16 slots, a node
        // three levels deep uses 13 to 15, root first and the node itself in 15, so a reader
        // starts at kMaxPathDepth - depth.
        path[kMaxPathDepth - 1 - depth] = n->GetName();
        ++depth;
    }
    SemiPersistentTag* entry = nullptr;
    for (int i = 0; i < m_semiPersistentCount; ++i) {
        if (m_pSemiPersistentTags[i].m_key == key) entry = &m_pSemiPersistentTags[i];
    }
    // A known key is overwritten in place, so keys stay unique and a full table can still update
    // its entries.
    if (entry == nullptr) {
        if (m_semiPersistentCount >= kMaxSemiPersistentTags) return false;
        entry = &m_pSemiPersistentTags[m_semiPersistentCount++];
        entry->m_key = key;
    }
    std::copy(std::begin(path), std::end(path), entry->m_path);
    entry->m_depth = depth;
    entry->m_value1 = value1;
    entry->m_value2 = value2;
    return true;
}

const Tagging::SemiPersistentTag* Tagging::GetSemiPersistentTagPath(int key) const {
    if (m_pSemiPersistentTags == nullptr) return nullptr;
    for (int i = 0; i < m_semiPersistentCount; ++i) {
        if (m_pSemiPersistentTags[i].m_key == key) return &m_pSemiPersistentTags[i];
    }
    return nullptr;
}

// --- Collection and update ---------------------------------------------

bool Tagging::PropPlays(CPropAnim* prop, const ActionTreeName& node) const {
    if (prop->m_pActionTree == nullptr) return false;
    // Called before the controller is asked, as in ScanRunningTracks and StartShowOn.
    prop->PreActionTreeUsage();
    return prop->m_ActionController.IsPlaying(node, true, true);
}

void Tagging::TagNeedsRendering(CPropAnim* prop) {
    if (prop == nullptr || prop->m_pActionTree == nullptr) return;
    // Compared squared, which spares the square root.
    if ((prop->GetPosition() - CameraService().Position()).MagnitudeSqr() >= kCollectRangeSquared) return;
    // Past 40 the rest wait for a frame with room.
    if (m_propCount < kMaxProps) m_props[m_propCount++] = prop;
    // Stands apart from the list test, so a TV starts its show even when the list is full.
    if (IsTagModel(prop->m_nModelIndex, MI_TAGTV) && m_TVsOn != 0) StartShowOn(prop);
}

void Tagging::StartShowOn(CPropAnim* tv) {
    // A show already running is left alone; otherwise it would start again on each collection.
    // PropPlays also answers false for a prop without an action tree, so the caller must have
    // checked the tree, as TagNeedsRendering does.
    if (PropPlays(tv, GlobalName::PlayShow)) return;
    tv->SetPropFlag(PropFlag::kNoWorldUpdate, false);
    ActionNode* show = tv->m_pActionTree->FindChildNode(GlobalName::PlayShow);
    if (show == nullptr) return;
    tv->PreActionTreeUsage();
    // The node found may be a group; Match picks what can play in the TV's context, and with no
    // match nothing is played.
    if (ActionNode* playable = show->Match(tv->GetContext())) tv->PlayNode(playable);
}

void Tagging::UpdateInstance() {
    MARROWFEN_TRACE("Tagging::Update");
    if (m_tvRefCount > 0) UpdateTVShow();
    // Tried on each update until the texture is there, so the request and the pick-up happen in
    // different calls.
    if (m_pGlowTexture == nullptr && m_glowTxdSlot >= 0) {
        if (TxdLoaded(m_glowTxdSlot)) {
            m_pGlowTexture = FirstTexture(m_glowTxdSlot);
        } else if (!TxdOnItsWay(m_glowTxdSlot)) {
            CStreaming::RequestTxd(m_glowTxdSlot, kTagTxdFlags);
        }
    }
    // The time step counts fiftieths of a second: a step of 1 is 0.02 s.
    const float seconds = CTimer::ms_fTimeStep / 50.0f;
    for (RecentTag& r : m_recentTags) {
        // Stops at 0, which GetTagCompleted reads as an empty entry.
        if (r.m_timer > 0.0f) r.m_timer = std::max(0.0f, r.m_timer - seconds);
    }
    UpdateTagTextures();
}

void Tagging::UpdateTagTextures() {
    m_tagTexturesPending = 0;
    for (Tag& tag : m_tags) {
        if (tag.m_used != 0 && tag.m_texture == nullptr) {
            // Set even when the texture is found just below, so the flag drops one update later.
            m_tagTexturesPending = 1;
            if (TxdLoaded(tag.m_txdSlot)) {
                tag.m_texture = FirstTexture(tag.m_txdSlot);
            } else if (tag.m_txdSlot != -1 && !TxdOnItsWay(tag.m_txdSlot)) {
                CStreaming::RequestTxd(tag.m_txdSlot, kTagTxdFlags);
            }
        } else if (tag.m_used == 0 && tag.m_txdSlot != -1) {
            // A picture no prop showed last frame goes, and its dictionary
            // may leave memory again.
            CStreaming::SetModelIsDeletable(StreamIndex::kFirstTxd + tag.m_txdSlot);
            tag.m_texture = nullptr;
            tag.m_txdSlot = -1;
        }
        // Each mark lasts for one update. A picture stays only if it is drawn again before the
        // next one.
        tag.m_used = 0;
    }
}

void Tagging::SetupTag(ITagTrack* track) {
    if (track == nullptr) return;
    const int slot = CTxdStore::FindTxdSlot(track->GetActualTXDName(), -1);
    if (slot < 0) {
        // A tag whose picture the disc does not hold stays undrawn.
        MARROWFEN_TRACE("Tagging::SetupTag no dictionary", track->GetActualTXDName());
        return;
    }
    // Looks for the dictionary first, so props with the same picture share one entry and one
    // request.
    for (int i = 0; i < kMaxTags; ++i) {
        if (m_tags[i].m_txdSlot == slot) {
            m_tags[i].m_used = 1;
            track->SetTag(static_cast<int8_t>(i));
            return;
        }
    }
    for (int i = 0; i < kMaxTags; ++i) {
        // An unused entry that still has a slot is not taken, as its dictionary must first be
        // released by UpdateTagTextures. When the table is full the track keeps its old number and
        // comes back here at a later draw.
        if (m_tags[i].m_used == 0 && m_tags[i].m_txdSlot == -1) {
            m_tags[i].m_txdSlot = static_cast<int16_t>(slot);
            m_tags[i].m_used = 1;
            track->SetTag(static_cast<int8_t>(i));
            return;
        }
    }
}

// --- Drawing -------------------------------------------------------------

float Tagging::GetTagWidth(const CPropAnim* prop) const {
    const TaggingButes* b = TaggingButes::s_pTaggingButes;
    const int model = prop->m_nModelIndex;
    if (IsTagModel(model, MI_TAGTV)) return 0.425f;
    if (b == nullptr) return IsTagModel(model, MI_TAGSML) ? 0.7f : IsTagModel(model, MI_TAGMED) ? 1.5f : 4.0f;
    if (IsTagModel(model, MI_TAGSML)) return b->m_fSmallTagWidth;
    if (IsTagModel(model, MI_TAGMED)) return b->m_fMediumTagWidth;
    return b->m_fLargeTagWidth;
}

// Half the height, with the same choice of model and fallback as GetTagWidth.
float Tagging::GetTagHeight(const CPropAnim* prop) const {
    const TaggingButes* b = TaggingButes::s_pTaggingButes;
    const int model = prop->m_nModelIndex;
    if (IsTagModel(model, MI_TAGTV)) return 0.4f;
    if (b == nullptr) return IsTagModel(model, MI_TAGSML) ? 0.35f : IsTagModel(model, MI_TAGMED) ? 0.75f : 2.0f;
    if (IsTagModel(model, MI_TAGSML)) return b->m_fSmallTagHeight;
    if (IsTagModel(model, MI_TAGMED)) return b->m_fMediumTagHeight;
    return b->m_fLargeTagHeight;
}

void Tagging::DrawSprite(CTexture* texture, const CVector& c0, const CVector& c1, const CVector& c2,
                         const CVector& c3, CRGBA colour) {
    NrRenderer::ms_im.m_ePrimType = QVLPRIM_QUADLIST;
    NrRenderer::DrawPrimitive3dBegin(texture, nullptr, 0);
    const auto vertex = [&](const CVector& p, float u, float v) {
        NrRenderer::DrawVertex3dSetAll(p.x, p.y, p.z, u, v, colour.red, colour.green, colour.blue, colour.alpha);
    };
    vertex(c0, 0.0f, 0.0f);
    vertex(c1, 1.0f, 0.0f);
    // c3 comes before c2 so that the corners go round the quad; in numeric order its edges would
    // cross.
    vertex(c3, 1.0f, 1.0f);
    vertex(c2, 0.0f, 1.0f);
    NrRenderer::DrawPrimitive3dEnd();
    // The primitive type is shared by the immediate drawing, so it is put back to a triangle list.
    NrRenderer::ms_im.m_ePrimType = QVLPRIM_TRILIST;
}

void Tagging::DrawTag(const CMatrix& m, CTexture* texture, CRGBA colour, float halfHeight, float halfWidth,
                      float progress, int mode) {
    const CVector& r = m.right;
    const CVector& u = m.up;
    const CVector& p = m.pos;
    // c0 and c1 are the upper corners, c2 and c3 the lower ones, with the +right side first.
    // DrawSprite therefore runs u from +right to -right and v from top to bottom.
    const CVector c0 = p + u * halfHeight + r * halfWidth;
    const CVector c1 = p + u * halfHeight - r * halfWidth;
    const CVector c2 = p - u * halfHeight + r * halfWidth;
    const CVector c3 = p - u * halfHeight - r * halfWidth;
    // Strength runs from 0.4 at the start to 1 when finished; half way it is 0.7, an alpha of 178.
    const float k = 0.4f + 0.6f * progress;
    CRGBA vertex(255, 255, 255, 255);
    switch (mode) {
        case 1:
            NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA);
            vertex = CRGBA(colour.red, colour.green, colour.blue, Truncated(255.0f * k));
            break;
        case 0:
            NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ONE);
            // Adding with ONE, ONE ignores alpha, so the fade has to be multiplied into the colour
            // itself.
            vertex = CRGBA(Truncated(colour.red * k), Truncated(colour.green * k), Truncated(colour.blue * k),
                           Truncated(255.0f * k));
            break;
        case 2:
            NrRenderer::RenderStateSetBlend(QVLBLEND_SRCALPHA, QVLBLEND_INVSRCALPHA);
            // The glow's mode: the colour is used as given, without the fade.
            vertex = colour;
            break;
        default:
            break;
    }
    // With the greater-or-equal compare only texels whose alpha reaches the
    // reference draw: the picture shows more of itself as it is sprayed.
    const int reference = static_cast<int>(128.0f * (1.0f - progress)) & 0xFF;
    QvlRenderStateSetValue(QVLRS_ALPHAREF0, reference);
    DrawSprite(texture, c0, c1, c2, c3, vertex);
}

void Tagging::NameMissingSocket(const CPropAnim* prop) {
    const int model = prop->m_nModelIndex;
    // Keeps a prop drawn every frame from filling stderr: a model already in the table is not
    // named again.
    for (int i = 0; i < m_namedCount; ++i) {
        if (m_namedModels[i] == model) return;
    }
    if (m_namedCount < kNamedModels) m_namedModels[m_namedCount++] = model;
    std::fprintf(stderr, "marrowfen: tag prop of model %d has no \"TagLocation\" socket; it is not drawn\n", model);
}

void Tagging::RenderInstance(bool reflection) {
    static constexpr QvlRenderState kSaved[] = {QVLRS_ALPHAUPDATE, QVLRS_ALPHATEST, QVLRS_ALPHACOMPARE0,
                                                QVLRS_ALPHAREF0,   QVLRS_ZTEST,     QVLRS_ZWRITE,
                                                QVLRS_CULLMODE,    QVLRS_SRCBLEND,  QVLRS_DESTBLEND};
    int saved[std::size(kSaved)];
    // These states are shared with the other drawing, so they are read first and written back at
    // the end; a state changed here needs an entry in kSaved.
    for (size_t i = 0; i < std::size(kSaved); ++i) saved[i] = QvlRenderStateValue(kSaved[i]);
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 1);
    // The reveal by progress needs the alpha test switched on as well.
    QvlRenderStateSetValue(QVLRS_ALPHATEST, 1);
    QvlRenderStateSetValue(QVLRS_ALPHACOMPARE0, GX_GEQUAL);
    QvlRenderStateSetValue(QVLRS_ZTEST, 1);
    // Tags are hidden by what stands before them but leave no depth of their own.
    QvlRenderStateSetValue(QVLRS_ZWRITE, 0);
    QvlRenderStateSetValue(QVLRS_CULLMODE, 0);

    const bool glow = GetMissionStatusOk() && !TagServices().WideScreen();
    const uint32_t socket = GlobalName::TagLocation.GetValue();
    for (int i = 0; i < m_propCount; ++i) {
        CPropAnim* prop = m_props[i].Get();
        // A prop skipped here does not mark its picture as used, so if no other prop shows it, the
        // next update releases it.
        if (prop == nullptr || prop->m_flags.Get(EF_OFF_SCREEN)) continue;
        CMatrix m;
        if (!G_GetSocketMat(prop, socket, &m, false)) {
            NameMissingSocket(prop);
            continue;
        }
        RenderProp(prop, m, glow, reflection);
    }
    // The reflection pass must come before the main one, which empties the list for the next
    // collection.
    if (!reflection) {
        for (int i = 0; i < m_propCount; ++i) m_props[i] = nullptr;
        m_propCount = 0;
    }
    for (size_t i = 0; i < std::size(kSaved); ++i) QvlRenderStateSetValue(kSaved[i], saved[i]);
}

void Tagging::RenderProp(CPropAnim* prop, const CMatrix& m, bool glow, bool reflection) {
    const int model = prop->m_nModelIndex;
    if (IsTagModel(model, MI_TAGTV)) {
        RenderTV(prop, m);
        return;
    }
    if (IsTagModel(model, MI_2DSIGN)) {
        if (TagServices().WideScreen() || CutsceneActivity::ms_bProcessing) return;
        float a = 0.07875f;
        if (m_bulletinBoardNews != 0) {
            const float t = static_cast<float>(CTimer::m_snTimeInMilliseconds);
            // Pulses between 0.125 and 0.7, an alpha of 31 to 178, about every 1.2 seconds (pi *
            // 375 ms). Without news the sign keeps a faint, steady alpha of 20.
            a = 0.125f + 0.575f * std::min(std::fabs(std::sin(t / 375.0f)), 1.0f);
        }
        Beam beam;
        beam.frame.right = m.right;
        // The socket's frame turned a quarter about its right axis, so the beam points along the
        // socket's down. Negating up keeps this a rotation instead of a mirror image.
        beam.frame.forward = CVector(-m.up.x, -m.up.y, -m.up.z);
        beam.frame.up = m.forward;
        beam.frame.pos = m.pos;
        beam.colour = CRGBA(170, 170, 50, static_cast<uint8_t>(a * 255.0f));
        beam.size = 0.4f;
        beam.range = 20.0f;
        beam.texture = "C_Info";
        Beams::Add(beam);
        return;
    }
    if (!prop->isTag()) return;
    // Tested before the glow, so a tagged prop never gets both, and its picture is drawn in
    // reflections too.
    if (PropPlays(prop, GlobalName::Tagged)) {
        RenderTaggedProp(prop, m);
        return;
    }
    if (!glow || reflection || PropPlays(prop, GlobalName::NotUseable)) return;
    // While the flag is set, props whose trigger is of another kind get no glow.
    if (m_onlyMissionTags != 0 && TagServices().TriggerKind(prop->m_pTrigger) != 2) return;
    const bool targeted = m_targetedTag.Get() == prop;
    // Full progress puts the alpha reference at 0, so the whole glow shows; the targeted prop has
    // twice the alpha.
    DrawTag(m, m_pGlowTexture, CRGBA(255, 255, 255, targeted ? 255 : 128), 0.65f, 0.65f, 1.0f, 2);
}

void Tagging::RenderTaggedProp(CPropAnim* prop, const CMatrix& m) {
    ITagTrack* track = s_findTagTrack(prop);
    if (track == nullptr) return;
    const int entry = track->GetTag();
    // The track's number can be out of date, since its entry may have been released and given to
    // another picture. Comparing the dictionary's name catches that, and the prop is given an
    // entry again instead of showing the wrong tag.
    if (entry < 0 || entry >= kMaxTags || m_tags[entry].m_txdSlot == -1 ||
        CTxdStore::GetHashName(m_tags[entry].m_txdSlot) != track->GetActualTXDName()) {
        SetupTag(track);
        return;
    }
    Tag& tag = m_tags[entry];
    // Marked before the texture test, because UpdateTagTextures loads pictures for used entries
    // alone and would otherwise release one still on its way.
    tag.m_used = 1;
    // Not in yet: Update has asked for it; the tag shows once it arrives.
    if (tag.m_texture == nullptr) return;
    DrawTag(m, tag.m_texture, track->GetColor(), GetTagHeight(prop), GetTagWidth(prop), prop->m_fProgress,
            track->GetDrawStyle() == 1 ? 1 : 0);
}
