/*
 * Routes visibility calls to the installed object; passing null selects the static default, so the
 * returned reference stays valid.
 */
#include "game/core/RenderVisibility.h"

namespace {

IRenderVisibility sNoRenderVisibility;
IRenderVisibility* sRenderVisibility = &sNoRenderVisibility;

}  // namespace

void SetRenderVisibility(IRenderVisibility* visibility) {
    sRenderVisibility = visibility != nullptr ? visibility : &sNoRenderVisibility;
}
IRenderVisibility& RenderVisibility() { return *sRenderVisibility; }
