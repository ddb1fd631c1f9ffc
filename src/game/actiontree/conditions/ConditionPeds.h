#pragma once
// The peds a condition reads from its context: the owner ped and its target
// ped. Either is null when missing, and the conditions answer false then.
class ActionContext;
class CPed;

namespace conditionpeds {

// The ped owning the matching controller; null without a context or ped.
CPed* Ped(ActionContext* context);
// The ped's target as a ped, else the best target of its targeting system
// as a ped; null when neither is a ped or without a ped.
CPed* TargetPed(CPed* ped);

}  // namespace conditionpeds
