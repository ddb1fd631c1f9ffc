#pragma once
// The enumeration name tables data readers turn names into values with: each
// a list of names ending in an empty one. GetType and GetValue look a name up
// (letter case counted; -1 when absent), GetName gives the name of a value
// ("INVALID" outside the table).

struct EnumNameTable {
    const char* const* m_pNames;
    int m_nCount;
    int GetType(const char* name) const;
    int GetValue(const char* name) const { return GetType(name); }
    const char* GetName(int value) const;
};

extern const EnumNameTable TextDisplayStyleEnum;
extern const EnumNameTable ButtonsEnum;
extern const EnumNameTable VerticalEnum;
extern const EnumNameTable HorizontalEnum;
extern const EnumNameTable CollectibleTypeEnum;
extern const EnumNameTable UpgradeHeadingsEnum;
extern const EnumNameTable UpgradesEnum;
extern const EnumNameTable RadarMapEnum;
extern const EnumNameTable ClassMusicActionEnum;
extern const EnumNameTable PickupClassEnum;
