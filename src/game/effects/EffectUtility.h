#pragma once
// Building and releasing the lists of a running effect from definition
// lists: primitives, movement infos, render infos and batches.
class CVector;
class FXLinkedList;
class EffectResource;

namespace EffectUtility {
int GetResourceTypeFromDefinitionType(int definitionType);
// Builds one object per definition, in list order, each pushed on the front
// of out (so the list runs in reverse); when any cannot be built every one
// built is given back and the result is false.
bool BuildEffectPrimitiveListFromDefinitionList(FXLinkedList* out, const FXLinkedList& definitions);
bool BuildRenderInfoListFromDefinitionList(FXLinkedList* out, const FXLinkedList& definitions);
bool BuildMovementInfoListFromDefinitionList(FXLinkedList* out, const FXLinkedList& definitions);
// Releases the primitive's class (not giving the object back).
void ReleaseEffectPrimitive(EffectResource* primitive);
void ReleaseEffectPrimitiveList(FXLinkedList* list);
void ReleaseRenderInfoList(FXLinkedList* list);
void ReleaseMovementInfoList(FXLinkedList* list);
void ReleaseSpawnInfoContainerList(FXLinkedList* list);
void ReleaseEffectDefinitionList(FXLinkedList* list);
void BuildRandomUnitVector(CVector* out);
}  // namespace EffectUtility
