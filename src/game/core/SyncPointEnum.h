#pragma once
// The names of the five sync points, by which action trees and props name
// where a ped lines up with something (a prop's sync hashes are made from
// them).

class SyncPointEnum {
public:
    enum Value : int { FeetSync, FeetSyncTop, FeetSyncBottom, FeetSyncLeft, FeetSyncRight };
    static constexpr int kCount = 5;
    // "INVALID" outside 0-4.
    static const char* GetName(int i) {
        static const char* const SyncPointStrings[kCount] = {"FeetSync", "FeetSyncTop", "FeetSyncBottom",
                                                             "FeetSyncLeft", "FeetSyncRight"};
        return i >= 0 && i < kCount ? SyncPointStrings[i] : "INVALID";
    }
};
