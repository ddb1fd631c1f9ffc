/*
 * Passes streaming's viewpoint questions to one unowned object, replaced by a static default on
 * null.
 */
#include "game/core/StreamingFocus.h"

namespace {

IStreamingFocus sNoStreamingFocus;
IStreamingFocus* sStreamingFocus = &sNoStreamingFocus;

}  // namespace

void SetStreamingFocus(IStreamingFocus* focus) {
    sStreamingFocus = focus != nullptr ? focus : &sNoStreamingFocus;
}
IStreamingFocus& StreamingFocus() { return *sStreamingFocus; }
