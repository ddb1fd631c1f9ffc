#include "writers/actiontree/SampleSocialTrees.h"

#include "writers/actiontree/CatText.h"

namespace tools {

const std::vector<std::string>& SampleSocialTreeNames() {
    static const std::vector<std::string> kNames = {
        "SocialAngryShove", "SocialBringItOn",   "SocialShakeHead",  "SocialDismissShrug", "SocialFollow",
        "SocialGive",       "SocialHumiliateA",  "SocialInsult1",    "SocialInsultBird",   "SocialLaugh",
        "SocialReactCower", "SocialReactDontHurt", "SocialReactAngry", "SocialStopHand",   "SocialWave",
        "SocialPraise",     "SocialChitChat",    "SocialExtort",     "SocialGreeting",     "SocialFlee",
        "SocialTattle",     "SocialLostTemper",  "SocialApology",    "SocialAcceptApology", "SocialWantGift",
        "PlayerApologize",  "PlayerSmoothTalk",  "PlayerFlirt",      "PlayerKiss",         "PlayerFollow",
        "PlayerTaunt",      "PlayerShove",       "PlayerHumiliate",  "PlayerStop",         "PlayerGift",
        "PlayerDismiss",    "PlayerJoin",        "PlayerGreet",
    };
    return kNames;
}

namespace {

// The speech event a social action's leaf asks for (its number), the
// player's through his own track; -1 for the actions said without words.
struct SocialLine {
    const char* name;
    int event;
};
const SocialLine kSocialLines[] = {
    {"SocialGreeting", 144},  // GREET
    {"SocialWave", 144},
    {"SocialChitChat", 61},   // CHATTER
    {"SocialInsult1", 439},   // TAUNT
    {"SocialInsultBird", 439},
    {"SocialBringItOn", 439},
    {"SocialLaugh", 170},     // LAUGH
    {"PlayerGreet", 338},     // PLAYER_GREET_GENERIC
    {"PlayerTaunt", 365},     // PLAYER_TAUNT
    {"PlayerFlirt", 324},     // PLAYER_FLIRT_DEFAULT
};

// The player's moves that do more than say a line.
//
// The humiliation is a prank: it slows the game while the prompt asks for
// the remote pulled up (a wedgie), and only once that window is over does
// the victim feel it and the player crow, the act the script is told of
// (the pad's humiliate action). A missed gesture plays the abort node,
// which cuts this node short before either. The gift hands over what the
// target asks for, or flowers to one who asks nothing; the kiss counts and
// tops up his health past its usual most.
const char kPlayerHumiliate[] =
    "track prank PrankSystem s32 24 0 s32 28 0\n"
    "track hurt CreateStimulus f32 12 0.4 s32 24 55\n"
    "track crow PlayerSocialSpeechEvent f32 12 0.4 s32 24 381 s32 32 -1 s32 44 30\n"
    "bank Override {\n"
    "  leaf PlayerHumiliate play prank hurt crow\n"
    "}\n";
const char kPlayerKiss[] =
    "track say PlayerSocialSpeechEvent s32 24 355 s32 32 -1 s32 44 26\n"
    "track count IncKissCount\n"
    "track bonus GiveArmorBonus\n"
    "bank Override {\n"
    "  leaf PlayerKiss play say count bonus\n"
    "}\n";
const char kPlayerGift[] =
    "condition chocolates TestRequiredGiftType size 8 s32 4 1\n"
    "condition flowers TestRequiredGiftType size 8 s32 4 2\n"
    "condition small TestRequiredGiftType size 8 s32 4 22\n"
    "condition middling TestRequiredGiftType size 8 s32 4 23\n"
    "condition large TestRequiredGiftType size 8 s32 4 24\n"
    "group gchocolates chocolates\n"
    "group gflowers flowers\n"
    "group gsmall small\n"
    "group gmiddling middling\n"
    "group glarge large\n"
    "condition wantschocolates TargetConditionGroup size 12 group 4 gchocolates\n"
    "condition wantsflowers TargetConditionGroup size 12 group 4 gflowers\n"
    "condition wantssmall TargetConditionGroup size 12 group 4 gsmall\n"
    "condition wantsmiddling TargetConditionGroup size 12 group 4 gmiddling\n"
    "condition wantslarge TargetConditionGroup size 12 group 4 glarge\n"
    "track say PlayerSocialSpeechEvent s32 24 330 s32 32 -1 s32 44 32\n"
    "track givechocolates RemoveItem s32 24 1\n"
    "track giveflowers RemoveItem s32 24 2\n"
    "track givesmall RemoveItem s32 24 22\n"
    "track givemiddling RemoveItem s32 24 23\n"
    "track givelarge RemoveItem s32 24 24\n"
    "bank Override {\n"
    "  leaf Chocolates if wantschocolates play say givechocolates\n"
    "  leaf Flowers if wantsflowers play say giveflowers\n"
    "  leaf SmallSum if wantssmall play say givesmall\n"
    "  leaf MiddlingSum if wantsmiddling play say givemiddling\n"
    "  leaf LargeSum if wantslarge play say givelarge\n"
    "  leaf PlayerGift play say giveflowers\n"
    "}\n";

}  // namespace

std::string SampleSocialTreeText(const std::string& name) {
    if (name == "PlayerHumiliate") return kPlayerHumiliate;
    if (name == "PlayerKiss") return kPlayerKiss;
    if (name == "PlayerGift") return kPlayerGift;
    // The node takes the name the override paths end in; its one leaf says
    // which file it came from, and speaks the action's line.
    for (const SocialLine& line : kSocialLines) {
        if (name != line.name) continue;
        const bool player = name.compare(0, 6, "Player") == 0;
        return std::string("track say ") + (player ? "PlayerSocialSpeechEvent" : "AISocialSpeechEvent") +
               " s32 24 " + std::to_string(line.event) + " s32 32 -1\nbank Override {\n  leaf " + name +
               " play say\n}\n";
    }
    return "bank Override {\n  leaf " + name + "\n}\n";
}

bool AddSampleSocialTrees(DiscBuild& build, std::vector<formats::NamedBytes>& members, std::set<std::string>& names) {
    bool ok = true;
    for (const std::string& name : SampleSocialTreeNames()) {
        if (!names.insert(name).second) continue;
        formats::NamedBytes entry{name + ".cat", {}};
        std::string error;
        if (!actc::CompileCatText(SampleSocialTreeText(name), &entry.bytes, &error)) {
            build.Error(entry.name + ": " + error);
            ok = false;
            continue;
        }
        members.push_back(std::move(entry));
    }
    return ok;
}

}  // namespace tools
