/*
 * Holds one timed message with its parameters and passes them on each time it is drawn. Callers
 * add the parameters first and then call DisplayNewTextMessage, which fixes the end time; Draw
 * forwards everything until then and afterwards clears it. m_bActive tells whether the stored
 * parameters belong to a message already up or wait for the next one.
 */
#include "game/hud/HUDBigScriptText.h"

#include <cstdio>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDText.h"
#include "game/hud/LayoutRecord.h"

namespace {

float NowSeconds() { return float(CTimer::m_snTimeInMilliseconds) / 1000.0f; }

}  // namespace

HUDBigScriptText& HUDBigScriptText::Get() {
    static HUDBigScriptText text;
    return text;
}

// The values are held in locals until the alignment has been read, so a record cut short leaves
// the colour, value and position unchanged. The position is worked out last because it depends on
// the alignment.
void HUDBigScriptText::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const CRGBA colour = ReadLayoutColour(r);
    const int16_t x = r.S16(), y = r.S16(), value = r.S16();
    if (!ReadLayoutAlignment(*this, r)) return;
    m_Colour = colour;
    m_LayoutValue = value;
    m_Position = CSprite2d::CreatePointBasedOnAlignment(float(x), float(y), HorizontalEnum::Enum(m_HorizontalAlignment),
                                                        VerticalEnum::Enum(m_VerticalAlignment));
}

void HUDBigScriptText::Reset() {
    HUDComponent::Reset();
    m_fEndTime = 0.0f;
    ClearMessage();
}

void HUDBigScriptText::DisplayNewTextMessage(const char* key, float seconds) {
    // Parameters waiting for this message are kept, as m_bActive is false then. A message put
    // straight over another starts without parameters, because the old ones are dropped here.
    if (m_bActive) ClearMessage();
    std::snprintf(m_Message, sizeof(m_Message), "%s", key != nullptr ? key : "");
    m_fEndTime = NowSeconds() + seconds;
    SetVisibility(true);
    m_bActive = true;
}

// Hands out the next free slot, or null when all are taken, in which case the callers drop the
// value. The first parameter added while a message is up takes that message off the screen.
HUDBigScriptText::Parameter* HUDBigScriptText::NextParameter(int kind) {
    if (m_bActive) ClearMessage();
    if (m_nParameters >= kMaxParameters) return nullptr;
    Parameter& p = m_Parameters[m_nParameters++];
    // Wipes what an earlier message left in the slot.
    p = Parameter();
    p.kind = kind;
    return &p;
}

void HUDBigScriptText::AddParameter(const char16_t* text) {
    if (Parameter* p = NextParameter(kWide)) {
        int n = 0;
        // Stops at kMaxText characters, which leaves room for the closing zero. Null text becomes
        // an empty parameter that still takes up its slot.
        for (; text != nullptr && text[n] != 0 && n < kMaxText; ++n) p->wide[n] = text[n];
        p->wide[n] = 0;
    }
}

void HUDBigScriptText::AddParameter(const char* text) {
    if (Parameter* p = NextParameter(kNarrow)) std::snprintf(p->narrow, sizeof(p->narrow), "%s", text != nullptr ? text : "");
}

void HUDBigScriptText::AddParameter(float value) {
    if (Parameter* p = NextParameter(kFloat)) p->number = value;
}

void HUDBigScriptText::ClearMessage() {
    SetVisibility(false);
    // An end one second in the past makes IsMessageDisplayed false and sends Draw down its
    // clearing path, even if something else shows the element.
    m_fEndTime = NowSeconds() - 1.0f;
    m_Message[0] = '\0';
    m_nParameters = 0;
    m_bActive = false;
}

bool HUDBigScriptText::IsMessageDisplayed() const { return GetVisibility() && NowSeconds() <= m_fEndTime; }

void HUDBigScriptText::Draw() {
    // The exact end time still counts as shown, in agreement with the <= in IsMessageDisplayed.
    if (NowSeconds() > m_fEndTime) {
        SetVisibility(false);
        ClearMessage();
        return;
    }
    auto* text = dynamic_cast<HUDText*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT]);
    // Without a text element the message is kept, and the next frame tries again until its time is
    // up.
    if (text == nullptr) return;
    for (int i = 0; i < m_nParameters; ++i) {
        const Parameter& p = m_Parameters[i];
        switch (p.kind) {
            case kNarrow: text->AddParameter(kTextStyle, p.narrow); break;
            case kWide: text->AddParameter(kTextStyle, p.wide); break;
            default: text->AddParameter(kTextStyle, p.number); break;
        }
    }
    text->SetString(kTextStyle, m_Message);
}
