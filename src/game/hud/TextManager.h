#pragma once
// interim(game/hud): texts; the text databases are not read yet, so only
// texts added through AddText exist and every other key gives
// INVALID_STRING.
#include <string>

class TextManager {
public:
    // The text of a key that is not there.
    static const char16_t INVALID_STRING[];

    static void Init();
    static void Load();
    static void LoadFrontendText(const char* name);
    // The text of key (UTF-16), or INVALID_STRING when there is none.
    static const char16_t* Get(const char* key);
    static bool Has(const char* key);
    // interim(game/hud): the seam through which texts exist until the text
    // databases are read; an empty text removes the key.
    static void AddText(const char* key, const std::u16string& text);
    // interim(game/hud): the conversation tables are not read yet; loading
    // or freeing one (a cutscene's subtitle table, name + "_SUB") only
    // names the call.
    static void LoadConversationText(const char* name);
    static void UnloadConversation();
    // interim(game/hud): the credits and test-string databases are not
    // read yet; loading either fails (said once) and unloading does nothing.
    static bool LoadTheCredits();
    static void UnloadCredits();
    static bool LoadTestStrings();
};
