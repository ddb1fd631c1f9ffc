#pragma once
// The player's current objectives while a mission runs: up to 10 text keys
// with up to 4 numbers or texts each, listed newest first, and a reminder
// that shows the last objective's text again after 180 s of game time
// without a change.
#include <cstdint>
#include <string>

// One parameter of an objective's text: none, an int, a float or a text key
// (an owned copy).
class CObjectiveParam {
public:
    enum Type : int8_t { kNone = -1, kInt = 0, kFloat = 1, kString = 2 };
    CObjectiveParam() = default;
    CObjectiveParam(const CObjectiveParam&) = delete;
    CObjectiveParam& operator=(const CObjectiveParam&) = delete;

    void Set(int value);
    void Set(float value);
    void Set(const char* text);
    void Clear();
    Type GetType() const { return m_Type; }
    int GetInt() const { return m_nValue; }
    float GetFloat() const { return m_fValue; }
    const char* GetString() const { return m_String.c_str(); }

private:
    Type m_Type = kNone;
    int m_nValue = 0;
    float m_fValue = 0.0f;
    std::string m_String;
};

class CMissionObjective {
public:
    static constexpr int kKeySize = 24;  // 23 characters and the terminator
    static constexpr int kParams = 4;
    virtual ~CMissionObjective() = default;

    // Key (cut to 23 characters), parameter count (at most 4), completed;
    // marks the objective in use and forgets its parameters.
    void Init(const char* key, int parameterCount, bool completed);
    // The key's text with its parameters filled in, at most size − 1
    // characters and a terminator.
    void GetObjectiveText(char16_t* buffer, int size) const;

    const char* GetTextKey() const { return m_TextKey; }
    int GetParameterCount() const { return m_nParameterCount; }
    bool IsCompleted() const { return m_bCompleted != 0; }
    bool IsInUse() const { return m_bInUse != 0; }
    const CObjectiveParam& GetParam(int i) const { return m_Params[i]; }

private:
    friend class CMissionObjectiveMgr;
    char m_TextKey[kKeySize] = {};
    uint8_t m_nParameterCount = 0;
    uint8_t m_bCompleted = 0;
    uint8_t m_bInUse = 0;
    CObjectiveParam m_Params[kParams];
};

class CMissionObjectiveMgr {
public:
    static constexpr int kObjectives = 10;
    static constexpr uint32_t kReminderMs = 180000;
    static constexpr float kDisplaySeconds = 4.0f;

    CMissionObjectiveMgr() { RemoveAllObjectives(); }
    virtual ~CMissionObjectiveMgr() = default;

    // The new objective's index, -1 while a completion screen shows (not in
    // the less garish style) or when 10 exist.
    int AddObjective(const char* textKey, int parameterCount);
    // Indexes that name no objective and parameter numbers outside 1 to 4
    // (script input) change nothing.
    void RemoveObjective(unsigned char index);
    void RemoveAllObjectives();
    void Reset() { RemoveAllObjectives(); }
    void CompleteObjective(unsigned char index, bool completed);
    void UpdateObjectiveParam(unsigned char index, unsigned char parameterNumber, const char* text);
    void UpdateObjectiveParam(unsigned char index, unsigned char parameterNumber, float value);
    void UpdateObjectiveParam(unsigned char index, unsigned char parameterNumber, int value);
    // Below 0: no reminders until the next objective; else the next one
    // comes that many seconds from now.
    void SetObjectiveReminderTime(float seconds);
    void SetLastObjectiveText(const char* text, float seconds);
    // Shows the reminder when it is due.
    void Update();

    // Iteration in display order; each returns the record (writing its
    // index when asked) or null at the end.
    void IteratorReset() { m_nIterator = m_nUsedHead; }
    void IteratorReset(int index) { m_nIterator = index >= 0 && index < kObjectives ? index : -1; }
    CMissionObjective* IteratorNext(int* index);
    CMissionObjective* IteratorNextCompleted(int* index);
    CMissionObjective* IteratorNextUncompleted(int* index);

    bool IsValidObjective(int index) const;
    CMissionObjective* GetObjectiveAtIndex(int index) { return &m_Nodes[index].m_Objective; }
    int GetCount() const { return m_nCount; }
    const char* GetLastObjectiveText() const { return m_LastText; }

    struct CMissionObjectiveNode {
        CMissionObjective m_Objective;
        int8_t m_nNext = -1;
    };

private:
    void PostponeReminder();
    CMissionObjective* Next(int* index, int completedFilter);

    CMissionObjectiveNode m_Nodes[kObjectives];
    int8_t m_nUsedHead = -1;
    int8_t m_nFreeHead = 0;
    uint8_t m_nCount = 0;
    char m_LastText[CMissionObjective::kKeySize] = {};
    float m_fLastDisplayTime = -1.0f;
    uint32_t m_nNextReminder = 0;
    int m_nIterator = -1;
};

extern CMissionObjectiveMgr g_MissionObjectiveMgr;
