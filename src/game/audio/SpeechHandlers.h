#pragma once
// The speech event handlers: the social rules of ambient speech. Each gets
// the speaker, a second argument (the speaker's group for conversations,
// the bumped ped for a bump, most often null) and the assembled record; it
// may change the event to a more fitting one the speaker has lines for,
// sets the priority and the time the line may wait, and says whether the
// line is sent. Their shared records (when chatter, bumps and fight shouts
// were last accepted) are static.
#include "game/audio/SpeechManager.h"

bool GenericSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool BumpSpeechHandler(CEntity* speaker, CPedGroup* bumped, SpeechEventPlayInfo* info);
bool BumpVehicleSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool FleeSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool PainSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool FightInitiateSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool GenericGrappleAllowedSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool VictimizedSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool HelpRequiredSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool ChaseSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool FightCheeringSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool FightSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool MoreFightSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool GetSackedSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool LaughSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool TauntResponseSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool TauntResponseDontCareSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool HumiliationSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool BustingSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool MissionSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool ClassSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool MakingOutSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool PlayerSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool PlayerLockedSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool ResurrectSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool ChatterSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool AllyChatterHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool CarnieSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool MPTauntHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool Mission_209_SpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool Mission_2D_SpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool Mission_4_03_2D_Handler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool PAOfficeSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool PAChristmasSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool PAFireSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool PASpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool Foot_Stomp_Handler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool GreetSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool TauntSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool ClothesSpeechHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool ConversationStartHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool ConversationContinueHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
bool ConversationEndHandler(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);

// The line on the player's clothes a ped would say (a greeting or a
// taunt): the plain greeting (144) or taunt (439) when it holds no
// opinion of them by majority.
int GetClothingSpeechLine(CEntity* ped, bool greeting);
// The opening line of a hang-out's conversation; whether the speaker can
// say it.
bool ChooseConversationStartEvent(CEntity* speaker, CPedGroup* group, SpeechEventPlayInfo* info);
// The voice of flee and pain shouts: a few voices say them for everyone.
int FleePainMI(CEntity* speaker);

// The story characters' voices some handlers speak with, by model index;
// -1 leaves the speaker's own voice. Start-up fills them from the models.
struct SpeechStoryVoices {
    static inline int ms_nFleeBoy = -1;
    static inline int ms_nFleeGirl = -1;
    static inline int ms_nAdultWoman = -1;
    static inline int ms_nStompBoy = -1;
    static inline int ms_nMission403 = -1;
};

// Forgets the shared records (start-up and tests).
void ResetSpeechHandlerState();
