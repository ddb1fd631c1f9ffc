#include "game/ai/PedSocial.h"

#include "base/Trace.h"

// interim(game/ai): the reaction tables are not read yet. A requested action
// is played; a closing action is a shrug; an opening a greeting; a reply
// to aggression angry, to dismissal a shrug, else a chat.
void CPedSocial::SetMyAction(bool initial, bool aggressiveReply, bool dismissiveReply) {
    MARROWFEN_TRACE("CPedSocial::SetMyAction", initial, aggressiveReply, dismissiveReply);
    if (m_nRequestedAction != kSocialAnimNone) {
        m_nSocialAction = m_nRequestedAction;
        m_nRequestedAction = kSocialAnimNone;
    } else if (m_nFlags2 & kF2ClosingAction) {
        m_nSocialAction = kSocialDismissShrug;
    } else if (aggressiveReply) {
        m_nSocialAction = kSocialReactAngry;
    } else if (dismissiveReply) {
        m_nSocialAction = kSocialDismissShrug;
    } else {
        m_nSocialAction = initial ? kSocialGreeting : kSocialChitChat;
    }
}
