/*
 * Keeps one installed answer behind a pointer that is never null, so RenderListStreaming() can be
 * called without a check.
 */
#include "game/core/RenderListStreaming.h"

namespace {

IRenderListStreaming sNoRenderListStreaming;
IRenderListStreaming* sRenderListStreaming = &sNoRenderListStreaming;

}  // namespace

void SetRenderListStreaming(IRenderListStreaming* renderLists) {
    sRenderListStreaming = renderLists != nullptr ? renderLists : &sNoRenderListStreaming;
}
IRenderListStreaming& RenderListStreaming() { return *sRenderListStreaming; }
