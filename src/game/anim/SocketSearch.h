#pragma once
// Finding a named socket on what an animated object carries (a weapon in
// the hand, a prop on the back): only the attached objects' models are
// searched, never the carrier's own.
class CVector;
struct AM_RenObj;

// The first attachment, in list order, whose render object's model has the
// socket: that object and the socket's index. False for a null name or
// object, or when no attachment has it.
bool GetRenderObjectWithSocketNameInHiarchy(AM_RenObj** outObject, unsigned int* outSocket, const char* name,
                                            AM_RenObj* object);
// The found socket's current world position; the position is untouched
// when nothing is found.
bool GetSocketPosFromHiarchy(CVector* outPosition, const char* name, AM_RenObj* object);
