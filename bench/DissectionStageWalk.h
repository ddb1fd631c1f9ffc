#pragma once
// The dissection's stage walk: every stage of the eight animals set up and
// checked at its target points with each of the four operations, for one
// and for two players. Beside it a plain loop filling the same stage records
// from flat arrays (taken from the set-ups once) and measuring the same
// distances to the targets. Included by the dissection benchmark.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/minigames/classes/ClassBiology.h"

namespace dissection_walk {

using Bio = ClassBiology;

// Each stage of the walk, in order: game type, animal, stage.
struct Step {
    int type, animal, stage;
};

// The frog, the bat and the alien are the lesson's own; the other five
// are walked alone too.
inline bool OfTheFive(int animal) { return animal != Bio::kFrog && animal != Bio::kBat && animal != Bio::kAlien; }

inline std::vector<Step> Steps(bool five) {
    std::vector<Step> steps;
    for (int type = 0; type < 2; ++type)
        for (int animal = 0; animal < Bio::kAnimals; ++animal)
            if (!five || OfTheFive(animal))
            for (int stage = type == 1 ? Bio::TwoPlayerStartStage(animal) : 0; stage < Bio::StageCount(animal);
                 ++stage)
                steps.push_back({type, animal, stage});
    return steps;
}

inline CVector2D Target(const Bio::Player& rec, int operation) {
    switch (operation) {
        case Bio::kOpIdentify: return rec.identifyCount > 0 ? rec.identifyPoints[0] : CVector2D();
        case Bio::kOpPin: return rec.pinCount > 0 ? rec.pinPoints[0] : CVector2D();
        case Bio::kOpCut: return rec.traceCount > 0 ? rec.traces[0].nodes[0] : CVector2D();
        default: return rec.tweezeCount > 0 ? rec.tweezes[0].point : CVector2D();
    }
}

// One step: the stage set up for each player, then each operation tried at
// its own target until the stage moves on.
inline void Walk(Bio& game, const Step& step) {
    if (game.m_gameType != step.type) game.SetGameType(step.type);
    if (game.m_animal != step.animal) game.SetAnimal(step.animal);
    for (int p = 0; p < game.Players(); ++p) {
        Bio::Player& rec = game.m_players[p];
        rec.stage = step.stage;
        rec.holding = 0;
        rec.tracing = 0;
        game.SetupStage(p);
        for (int op = Bio::kOpIdentify; op <= Bio::kOpTweeze && rec.stage == step.stage; ++op) {
            rec.operation = op;
            rec.cursor = Target(rec, op);
            game.CheckAction(p);
        }
    }
}

// A stage record as flat arrays.
struct Flat {
    int picture = 0, itemCount = 0, pinCount = 0, identifyCount = 0, nodeCount = 0, tweezeCount = 0;
    int texture[Bio::kBodyItems] = {};
    float itemX[Bio::kBodyItems] = {}, itemY[Bio::kBodyItems] = {}, itemScale[Bio::kBodyItems] = {};
    uint8_t visible[Bio::kBodyItems] = {};
    float pinX[Bio::kPins] = {}, pinY[Bio::kPins] = {};
    float identifyX = 0.0f, identifyY = 0.0f;
    int closed = 0;
    float nodeX[Bio::kNodes] = {}, nodeY[Bio::kNodes] = {};
    float grabX[Bio::kTweezeTargets] = {}, grabY[Bio::kTweezeTargets] = {};
    int direction[Bio::kTweezeTargets] = {}, tweezeItems[Bio::kTweezeTargets][Bio::kTweezeItems] = {};
};

inline Flat Snapshot(const Bio::Player& rec) {
    Flat f;
    f.picture = rec.bodyPicture;
    f.itemCount = rec.itemCount;
    for (int i = 0; i < rec.itemCount; ++i) {
        f.texture[i] = rec.items[i].texture;
        f.itemX[i] = rec.items[i].pos.x;
        f.itemY[i] = rec.items[i].pos.y;
        f.itemScale[i] = rec.items[i].scale;
        f.visible[i] = rec.items[i].visible;
    }
    f.pinCount = rec.pinCount;
    for (int i = 0; i < rec.pinCount; ++i) {
        f.pinX[i] = rec.pinPoints[i].x;
        f.pinY[i] = rec.pinPoints[i].y;
    }
    f.identifyCount = rec.identifyCount;
    f.identifyX = rec.identifyPoints[0].x;
    f.identifyY = rec.identifyPoints[0].y;
    f.nodeCount = rec.traceCount > 0 ? rec.traces[0].nodeCount : 0;
    f.closed = rec.traces[0].closed;
    for (int i = 0; i < f.nodeCount; ++i) {
        f.nodeX[i] = rec.traces[0].nodes[i].x;
        f.nodeY[i] = rec.traces[0].nodes[i].y;
    }
    f.tweezeCount = rec.tweezeCount;
    for (int i = 0; i < rec.tweezeCount; ++i) {
        f.grabX[i] = rec.tweezes[i].point.x;
        f.grabY[i] = rec.tweezes[i].point.y;
        f.direction[i] = rec.tweezes[i].direction;
        for (int k = 0; k < Bio::kTweezeItems; ++k) f.tweezeItems[i][k] = rec.tweezes[i].items[k];
    }
    return f;
}

// The plain loop's step: the record filled field by field, the same four
// distances measured.
inline float Fill(Bio::Player& rec, const Flat& f) {
    rec.bodyPicture = f.picture;
    rec.itemCount = f.itemCount;
    for (int i = 0; i < f.itemCount; ++i) {
        rec.items[i].texture = f.texture[i];
        rec.items[i].pos = CVector2D(f.itemX[i], f.itemY[i]);
        rec.items[i].scale = f.itemScale[i];
        rec.items[i].visible = f.visible[i];
    }
    rec.pinCount = f.pinCount;
    for (int i = 0; i < f.pinCount; ++i) {
        rec.pinPoints[i] = CVector2D(f.pinX[i], f.pinY[i]);
        rec.pinned[i] = 0;
    }
    rec.identifyCount = f.identifyCount;
    rec.identifyPoints[0] = CVector2D(f.identifyX, f.identifyY);
    rec.identified[0] = 0;
    Bio::Trace& t = rec.traces[0];
    t.closed = f.closed;
    t.nodeCount = f.nodeCount;
    for (int i = 0; i < f.nodeCount; ++i) {
        t.nodes[i] = CVector2D(f.nodeX[i], f.nodeY[i]);
        t.touched[i] = 0;
        t.cut[i] = 0;
    }
    rec.tweezeCount = f.tweezeCount;
    for (int i = 0; i < f.tweezeCount; ++i) {
        rec.tweezes[i].point = CVector2D(f.grabX[i], f.grabY[i]);
        rec.tweezes[i].direction = f.direction[i];
        for (int k = 0; k < Bio::kTweezeItems; ++k) rec.tweezes[i].items[k] = f.tweezeItems[i][k];
        rec.tweezes[i].done = 0;
    }
    float sum = 0.0f;
    for (int op = Bio::kOpIdentify; op <= Bio::kOpTweeze; ++op) {
        const CVector2D at = Target(rec, op);
        sum += std::hypot(rec.cursor.x - at.x, rec.cursor.y - at.y);
    }
    return sum;
}

inline void BM_DissectionStageWalk(benchmark::State& state) {
    const std::vector<Step> steps = Steps(state.range(0) != 0);
    Bio game;
    for (auto _ : state) {
        for (const Step& step : steps) Walk(game, step);
        benchmark::DoNotOptimize(game.m_players[0].stage);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(steps.size()));
}

inline void BM_DissectionStageWalkPlain(benchmark::State& state) {
    const std::vector<Step> steps = Steps(state.range(0) != 0);
    Bio game;
    std::vector<Flat> flats;
    for (const Step& step : steps) {
        Walk(game, step);
        for (int p = 0; p < game.Players(); ++p) {
            game.m_players[p].stage = step.stage;
            game.SetupStage(p);
            flats.push_back(Snapshot(game.m_players[p]));
        }
    }
    Bio::Player records[Bio::kPlayers];
    for (auto _ : state) {
        float sum = 0.0f;
        size_t f = 0;
        for (const Step& step : steps)
            for (int p = 0; p <= step.type; ++p) sum += Fill(records[p], flats[f++]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(steps.size()));
}

// 0 the eight animals, 1 the five.
BENCHMARK(BM_DissectionStageWalk)->ArgName("five")->Arg(0)->Arg(1);
BENCHMARK(BM_DissectionStageWalkPlain)->ArgName("five")->Arg(0)->Arg(1);

}  // namespace dissection_walk
