/*
 * Chains the base track's stored layout and adds no fields.
 */
#include "game/actiontree/tracks/InterimTrack.h"

const StoredLayout InterimTrack::s_StoredLayout = {&Track::s_StoredLayout, nullptr, 0, kOpenStoredSize};
