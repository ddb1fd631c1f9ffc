#pragma once
// The table of cutscenes the jump-to-cutscene mode offers, which the
// scripts fill. No cheat code enters that mode, so only the table is kept.
#include <string>
#include <vector>

class CheatJumpToCutscene {
public:
    static constexpr int kMaxCutscenes = 128;
    // The table's size; a negative count is 0, a larger one kMaxCutscenes.
    // Names past the new size are dropped.
    static void SetNumCutscenes(int count);
    // The next name of the table; none past its size.
    static void SetCutsceneName(const char* name);
    static int GetNumCutscenes() { return ms_nCutscenes; }
    static const std::vector<std::string>& Names() { return ms_Names; }

private:
    static inline int ms_nCutscenes = 0;
    static inline std::vector<std::string> ms_Names;
};
