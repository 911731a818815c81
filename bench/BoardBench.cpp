// The board's costs, measured through the simulator's session on a whole random field:
// building a level from its file until it is ready to play, one frame of a settled board,
// one collect scan, and whole moves by the greedy bot (swap, cascades, refill, at rest).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "game/board/GameScene.h"
#include "tools/sim/Options.h"
#include "tools/sim/Session.h"

namespace {

sim::Options openField(long seed) {
    sim::Options o;
    o.dataDirs = {PQ_DATA_DIR};
    o.levelFile = std::string(PQ_FIXTURES) + "/sim/open.tmx";
    o.level = 100;
    o.levelGiven = true;
    o.seedGiven = true;
    o.seed = seed;
    // Not `= "-"`: GCC 12 at -O3 reports a false -Wrestrict for that assignment here.
    o.script.assign(1, '-');
    return o;
}

// A session whose level is ready and at rest; null when the level does not build.
std::unique_ptr<sim::Session> readySession(std::ostringstream& out, std::ostringstream& err, long seed) {
    auto s = std::make_unique<sim::Session>(openField(seed), out, err, "bench");
    if (s->start() != 0 || !s->settle()) return nullptr;
    return s;
}

void BM_LevelBuildUntilReady(benchmark::State& state) {
    for (auto _ : state) {
        std::ostringstream out, err;
        sim::Session s(openField(1), out, err, "bench");
        if (s.start() != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
    }
}
BENCHMARK(BM_LevelBuildUntilReady)->Unit(benchmark::kMillisecond);

void BM_SettledBoardFrame(benchmark::State& state) {
    std::ostringstream out, err;
    auto s = readySession(out, err, 1);
    if (!s) {
        state.SkipWithError(err.str().c_str());
        return;
    }
    for (auto _ : state) s->frame();
}
BENCHMARK(BM_SettledBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_CollectScan(benchmark::State& state) {
    std::ostringstream out, err;
    auto s = readySession(out, err, 1);
    if (!s) {
        state.SkipWithError(err.str().c_str());
        return;
    }
    GameScene* g = s->scene();
    for (auto _ : state) {
        auto rows = g->collectAllJewelRow();
        auto cols = g->collectAllJewelCol();
        benchmark::DoNotOptimize(rows.size() + cols.size());
        benchmark::DoNotOptimize(g->hasCollectAllJewel());
    }
}
BENCHMARK(BM_CollectScan)->Unit(benchmark::kMicrosecond);

// Each iteration is one bot move: waiting out the one-second rule, the swap, every cascade
// and refill until the board rests. Items per second is the bot's move rate.
void BM_BotMove(benchmark::State& state) {
    std::ostringstream out, err;
    auto s = readySession(out, err, 3);
    if (!s) {
        state.SkipWithError(err.str().c_str());
        return;
    }
    long seed = 3;
    for (auto _ : state) {
        if (s->view().gameStatus() != 0) {  // the level ended: start a fresh one, untimed
            state.PauseTiming();
            s.reset();
            out.str("");
            s = readySession(out, err, ++seed);
            state.ResumeTiming();
            if (!s) {
                state.SkipWithError(err.str().c_str());
                break;
            }
        }
        if (!s->bot(1, sim::BotKind::Greedy)) {
            state.SkipWithError("the bot found the board stuck");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BotMove)->Unit(benchmark::kMillisecond);

}  // namespace
