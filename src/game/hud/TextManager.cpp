#include "game/hud/TextManager.h"

#include <atomic>
#include <map>

#include "base/Hash.h"
#include "base/SayOnce.h"
#include "base/Trace.h"

const char16_t TextManager::INVALID_STRING[] = u"";

namespace {
// Keys compare as the program's names do: by their hash.
std::map<unsigned, std::u16string>& Texts() {
    static std::map<unsigned, std::u16string> texts;
    return texts;
}
}  // namespace

void TextManager::Init() {
    MARROWFEN_TRACE("TextManager::Init");
}

void TextManager::Load() {
    MARROWFEN_TRACE("TextManager::Load");
}

void TextManager::LoadFrontendText(const char* name) {
    MARROWFEN_TRACE("TextManager::LoadFrontendText", name);
}

const char16_t* TextManager::Get(const char* key) {
    if (key == nullptr) return INVALID_STRING;
    const auto it = Texts().find(HashUCstring(key));
    return it != Texts().end() ? it->second.c_str() : INVALID_STRING;
}

bool TextManager::Has(const char* key) { return key != nullptr && Texts().count(HashUCstring(key)) != 0; }

void TextManager::AddText(const char* key, const std::u16string& text) {
    if (key == nullptr) return;
    if (text.empty()) Texts().erase(HashUCstring(key));
    else Texts()[HashUCstring(key)] = text;
}

void TextManager::LoadConversationText(const char* name) {
    MARROWFEN_TRACE("TextManager::LoadConversationText", name != nullptr ? name : "");
}

void TextManager::UnloadConversation() { MARROWFEN_TRACE("TextManager::UnloadConversation"); }

namespace {
std::atomic<bool> s_bSaidNoCreditTexts{false};
}  // namespace

bool TextManager::LoadTheCredits() {
    MARROWFEN_TRACE("TextManager::LoadTheCredits");
    SayOnce(s_bSaidNoCreditTexts, "TextManager: the credits and test-string texts are not read yet");
    return false;
}

void TextManager::UnloadCredits() { MARROWFEN_TRACE("TextManager::UnloadCredits"); }

bool TextManager::LoadTestStrings() {
    MARROWFEN_TRACE("TextManager::LoadTestStrings");
    SayOnce(s_bSaidNoCreditTexts, "TextManager: the credits and test-string texts are not read yet");
    return false;
}
