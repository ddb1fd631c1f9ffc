// The photography lesson's views, from the scene table it shares with the
// disc's builder (which puts the views' props up), and the shuffle of the
// objects a view asks for.
#include <cstdint>
#include <utility>

#include "base/Random.h"
#include "formats/PhotoHintSets.h"
#include "formats/PhotoScenes.h"
#include "game/minigames/classes/ClassPhotography2P.h"

namespace {

// n below count, from the game's random sequence.
int RandomBelow(int count) { return int((int64_t(base::Random()) * int64_t(count)) >> 31); }

static_assert(ClassPhotography2P::kLocations == formats::kPhotoLocations);
// A location's views; callers check the location first.
const formats::PhotoLocation& Scene(int location) { return *formats::PhotoScene(location); }

}  // namespace

int ClassPhotography2P::ViewCount(int location) {
    return location >= 0 && location < kLocations ? Scene(location).count : 0;
}

int ClassPhotography2P::ObjectCount(int location, int view) {
    return view >= 1 && view <= ViewCount(location) ? Scene(location).views[view - 1].count : 0;
}

const char* ClassPhotography2P::HintName(int location, int index) {
    if (location < 0 || location >= kLocations) return nullptr;
    const formats::PhotoHintSet& set = formats::kPhotoHintSets[location];
    return index >= 0 && index < set.count ? set.names[index] : nullptr;
}

CTexture* ClassPhotography2P::GetHintTexture(int index) const {
    if (m_nLocation < 0 || m_nLocation >= kLocations || m_apHintSets[m_nLocation] == nullptr) return nullptr;
    return index >= 0 && index < kHintCounts[m_nLocation] ? m_apHintSets[m_nLocation][index] : nullptr;
}

void ClassPhotography2P::InitAngle(int view, int location) {
    if (view < 1 || view > kMaxViews) return;
    // Views past a location's last have no objects: the lesson never asks
    // for them, and they leave the targets as they were.
    if (location >= 0 && location < kLocations && view <= Scene(location).count) {
        const formats::PhotoView& v = Scene(location).views[view - 1];
        m_nTargetCount = v.count;
        for (int i = 0; i < v.count; ++i) {
            m_aFound[i] = 0;
            m_anTargetHints[i] = formats::PhotoHintIndex(location, v.objects[i].hint);
            m_aTargetPos[i] = CVector2D(v.objects[i].x, v.objects[i].y);
            m_apTargetKeys[i] = v.objects[i].key;
        }
        m_fmarkz = v.depth;
    }
    m_nView = view;
    m_aViewsDone[view - 1] = 1;
    ShuffleTargets();
}

void ClassPhotography2P::ShuffleTargets() {
    for (int i = 0; i < m_nTargetCount; ++i) {
        const int j = RandomBelow(m_nTargetCount - 1);
        std::swap(m_anTargetHints[i], m_anTargetHints[j]);
        std::swap(m_aTargetPos[i], m_aTargetPos[j]);
        std::swap(m_apTargetKeys[i], m_apTargetKeys[j]);
        std::swap(m_aFound[i], m_aFound[j]);
    }
    m_nTargetCount = 1 + RandomBelow(2);
}
