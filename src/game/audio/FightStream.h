#pragma once
// The fight watch: once a service it counts the player's nearby peds that
// cheer a fight and lets the cheap ones among them call out now and then.
// The bump handler reads the count: a bump beside a watched fight is not
// answered. It plays no stream itself.
struct FightInfoType {
    int watchers = 0;
};

class FightStream {
public:
    static void Init() { ms_Info = FightInfoType{}; }
    // Counts afresh unless a cutscene runs or sound is paused (the count
    // then keeps its value).
    static void Service(bool soundPaused);
    static FightInfoType GetFightInfo();
    static int WatcherCount() { return ms_Info.watchers; }

private:
    static inline FightInfoType ms_Info;
};
