#pragma once
// The cheat codes: the second controller's latest button words, matched
// against nine stored sequences, switch on ammunition, money, health,
// weapons, prank items, clothing, fighting moves and grapples. It sits in
// the input handler stack and never takes an input; a short message shows
// each activation, and the save game keeps whether a cheat was ever used.
#include <cstdint>

class UserInput;

class CheatCodeManager {
public:
    using Activation = void (*)();
    // Sixteen button words, newest first, ended by 0xFFFF, then what the
    // sequence switches on.
    struct Record {
        uint16_t codes[16];
        Activation activate;
    };
    static constexpr int kNumRecords = 9;
    static const Record pCheatCode[kNumRecords];
    // The only pad watched: the second controller.
    static constexpr int kCheatPad = 1;
    static constexpr int kMessageLength = 256;

    virtual ~CheatCodeManager() = default;

    // From the cheat-code input handler; always false (the input goes on).
    bool HandleUserInput(const UserInput& input);
    // Game start and re-initialisation.
    static void Initialise();
    static void Reset();
    // Each frame from the 2D pass after the fade.
    static void DrawCheatCodeMessages();
    static void DrawCheatActivatedMessage();
    // Whether the message shows now.
    static bool IsMessageShowing();

    uint8_t m_bCheatUsed = 0;
    // Two buttons pushed together are two inputs over one history entry:
    // each record fires once per entry (the frame and the history position
    // of its last activation).
    uint32_t m_aLastFrame[kNumRecords] = {};
    int m_aLastHistoryIndex[kNumRecords] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};

    static char16_t ms_pText[kMessageLength];
    static float ms_fTextExpiryTime;  // game seconds
};

extern CheatCodeManager g_CheatCodeManager;
