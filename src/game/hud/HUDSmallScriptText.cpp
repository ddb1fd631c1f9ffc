/*
 * Holds one timed message and its parameters, and hands them to the shared text element on each
 * Draw. Parameters are queued first and DisplayNewTextMessage then starts the clock; ClearMessage
 * ends the message and empties the queue, whether called directly, by a replacement or by Draw on
 * expiry.
 */
#include "game/hud/HUDSmallScriptText.h"

#include <cstdio>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Hud.h"
#include "game/hud/LayoutRecord.h"

namespace {

float SmallTextNow() { return float(CTimer::m_snTimeInMilliseconds) / 1000.0f; }

}  // namespace

HUDSmallScriptText& HUDSmallScriptText::Get() {
    static HUDSmallScriptText text;
    return text;
}

void HUDSmallScriptText::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const CRGBA colour = ReadLayoutColour(r);
    const int16_t x = r.S16(), y = r.S16(), word = r.S16();
    // Nothing but the alignment is stored unless the record reads well; the position below depends
    // on the alignment this call sets.
    if (!ReadLayoutAlignment(*this, r)) return;
    m_Colour = colour;
    m_StyleWord = word;
    m_Position = CSprite2d::CreatePointBasedOnAlignment(float(x), float(y), HorizontalEnum::Enum(m_HorizontalAlignment),
                                                        VerticalEnum::Enum(m_VerticalAlignment));
}

void HUDSmallScriptText::Reset() {
    HUDComponent::Reset();
    m_fEndTime = 0.0f;
    ClearMessage();
}

void HUDSmallScriptText::DisplayNewTextMessage(const char* key, float seconds) {
    MARROWFEN_TRACE("HUDSmallScriptText::DisplayNewTextMessage", key != nullptr ? key : "", seconds);
    // Skipped when no message is up, because clearing would also discard the parameters just
    // queued for this one.
    if (m_bActive) ClearMessage();
    std::snprintf(m_Key, sizeof m_Key, "%s", key != nullptr ? key : "");
    m_fEndTime = SmallTextNow() + seconds;
    SetVisibility(true);
    m_bActive = true;
}

HUDText::Parameter* HUDSmallScriptText::NextParameter(int kind) {
    // Parameters of the message on screen are dropped with it, so the new ones start again at
    // index 0.
    if (m_bActive) ClearMessage();
    if (m_nParameters >= kMaxParameters) return nullptr;
    HUDText::Parameter& p = m_Parameters[m_nParameters++];
    p = HUDText::Parameter();
    p.kind = kind;
    return &p;
}

void HUDSmallScriptText::AddParameter(const char16_t* text) {
    if (HUDText::Parameter* p = NextParameter(HUDText::kWide)) {
        int n = 0;
        // Stops at 127 characters, which puts the terminator at index 127 at the latest; a null
        // text gives an empty string.
        for (; text != nullptr && text[n] != 0 && n < kMaxText; ++n) p->wide[n] = text[n];
        p->wide[n] = 0;
    }
}

void HUDSmallScriptText::AddParameter(const char* key) {
    if (HUDText::Parameter* p = NextParameter(HUDText::kKey)) std::snprintf(p->key, sizeof p->key, "%s", key != nullptr ? key : "");
}

void HUDSmallScriptText::AddParameter(float value) {
    if (HUDText::Parameter* p = NextParameter(HUDText::kNumber)) p->number = value;
}

void HUDSmallScriptText::ClearMessage() {
    SetVisibility(false);
    // Sets the end one second in the past, so the strict comparison in Draw already counts the
    // message as over.
    m_fEndTime = SmallTextNow() - 1.0f;
    m_Key[0] = '\0';
    m_nParameters = 0;
    m_bActive = false;
}

void HUDSmallScriptText::Draw() {
    if (SmallTextNow() > m_fEndTime) {
        SetVisibility(false);
        ClearMessage();
        return;
    }
    auto* text = dynamic_cast<HUDText*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT]);
    if (text == nullptr) return;
    for (int i = 0; i < m_nParameters; ++i) {
        const HUDText::Parameter& p = m_Parameters[i];
        switch (p.kind) {
            case HUDText::kKey: text->AddParameter(kTextStyle, p.key); break;
            case HUDText::kWide: text->AddParameter(kTextStyle, p.wide); break;
            case HUDText::kWhole: text->AddWholeParameter(kTextStyle, int(p.number)); break;
            default: text->AddParameter(kTextStyle, p.number); break;
        }
    }
    // Sent after the parameters, which have to be in place for the key they belong to.
    text->SetString(kTextStyle, m_Key);
}
