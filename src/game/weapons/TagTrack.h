#pragma once
// What the tagging reads and writes of the track that shows a tag on a
// tag location (the tagged-prop track of the action trees): its picture
// entry, the name hash of its picture's dictionary, its colour now and its
// draw style. The track, which lives with the action-tree tracks above,
// derives from this, so the tagging finds it among a prop's running tracks.
#include <cstdint>

#include "base/ColourTypes.h"

class ITagTrack {
public:
    virtual ~ITagTrack() = default;
    // The tagging's picture entry, -1 none.
    virtual int8_t GetTag() const = 0;
    virtual void SetTag(int8_t entry) = 0;
    virtual uint32_t GetActualTXDName() const = 0;
    // A tag kept across a mission comes back with its picture.
    virtual void SetActualTXDName(uint32_t hash) = 0;
    virtual CRGBA GetColor() const = 0;
    // 1 alpha blended, otherwise additive.
    virtual int GetDrawStyle() const = 0;
};
