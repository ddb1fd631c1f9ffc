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
};

}  // namespace

std::string SampleSocialTreeText(const std::string& name) {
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
