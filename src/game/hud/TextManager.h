#pragma once
// The texts of the current language by key: up to seven text tables read
// from the language archive "Config/Text/<LANGUAGE>.img" (its ".dir" beside
// it), each in its own slot — the general table kept from start-up, the
// mission's, the secondary mission's, a conversation's or cutscene's, the
// front end's, the credits' and the two-player HUD's.
#include <cstdint>
#include <string>

class TextManager {
public:
    // The text of a key that is not there: two spaces, never empty.
    static const char16_t INVALID_STRING[];
    static constexpr int kSlots = 7;
    enum Slot : int { kGeneral = 0, kMission, kSecondaryMission, kConversation, kFrontend, kCredits, kTwoPlayerHud };

    static void Init();
    // The language directory, then the general table unless it is loaded;
    // false (every table dropped but the credits') when either fails.
    static bool Load();
    // Drops every table (the credits' are kept) and the directory.
    static void Unload();
    static bool LoadFrontendText(const char* name);
    static bool LoadFrontendText(uint32_t fileHash);
    static void UnloadFrontend();
    // The text of key (UTF-16), or INVALID_STRING when there is none.
    static const char16_t* Get(const char* key);
    static const char16_t* Get(uint32_t keyHash);
    static bool Has(const char* key);
    // Texts the game itself adds under a key (an empty text removes it),
    // found after every table's.
    static void AddText(const char* key, const std::u16string& text);
    // A conversation's or cutscene's table ("<name>.bin"); true at once when
    // the mission slots already hold it.
    static bool LoadConversationText(const char* name);
    static void UnloadConversation();
    static bool LoadMissionText(const char* name);
    static void UnloadMission();
    static bool LoadSecondaryMissionText(const char* name);
    static void UnloadSecondaryMission();
    // When the conversation slot holds the table of fileHash it moves to
    // slot (the conversation slot is left empty); false otherwise.
    static bool MoveConverationDBTo(Slot slot, uint32_t fileHash);
    static bool LoadTheCredits();
    static void UnloadCredits();
    static bool LoadTestStrings();
    // The two-player display's table ("TWOPLAYERMAIN.bin").
    static bool Load2PHudText();
    static void Unload2PHudText();
    // Whether a slot holds a table (tests, the front end).
    static bool IsLoaded(Slot slot);
    // The language whose archive is read: 0 British, 1 French, 2 German,
    // 3 Italian, 4 Spanish; any other number reads as British.
    static const char* LanguageName();
    static int GetLanguage();
    // Takes a language without reading anything (start-up, before Load).
    static void SetLanguage(int language);
    // Everything again in the current language: the general table, then the
    // mission, secondary-mission, conversation and front-end tables that
    // were loaded; the two-player and credits tables are not read again.
    static bool Reload();
    // The file hash of the table a slot holds, 0 for none.
    static uint32_t SlotFileHash(Slot slot);
};
