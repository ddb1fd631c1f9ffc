#pragma once
// interim(game/weapons): the names of a prop's five sync points come with
// the props' sync handling; until then they are numbered "SYNC0".."SYNC4".

class SyncPointEnum {
public:
    static constexpr int kCount = 5;
    // "INVALID" outside 0-4.
    static const char* GetName(int i) {
        static const char* const kNames[kCount] = {"SYNC0", "SYNC1", "SYNC2", "SYNC3", "SYNC4"};
        return i >= 0 && i < kCount ? kNames[i] : "INVALID";
    }
};
