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

std::string SampleSocialTreeText(const std::string& name) {
    // The node takes the name the override paths end in; its one leaf says
    // which file it came from.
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
