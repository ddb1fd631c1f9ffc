#include "game/visuals/Shadows.h"

#include "base/CallLog.h"

void Shadows::Init() {
    calllog::Call("Shadows::Init");
}

void Shadows::UpdateStaticShadows() {
    calllog::Call("Shadows::UpdateStaticShadows");
}

void Shadows::RenderStaticShadows() {
    calllog::Call("Shadows::RenderStaticShadows");
}

void Shadows::RenderStoredShadows() {
    calllog::Call("Shadows::RenderStoredShadows");
}
