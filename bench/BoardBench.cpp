// The board's costs, measured through the simulator's session on a whole random field:
// building a level from its file until it is ready to play, one frame of a settled board,
// one collect scan, and whole moves by the greedy bot (swap, cascades, refill, at rest);
// and the simulator program's first dump after it was started.
//
// Counters, each a ratio to the goal where 1 or more means the goal is met:
//   vs_goal_wall / vs_goal_cpu   level ready: 10 ms / wall, 3 ms / main-thread CPU
//   vs_goal                      settled frame: 5 us / frame; bot move: moves a second of
//                                main-thread CPU / 2,000; first dump: 50 ms / its wall time
// The benchmark thread is the main thread, so its CPU time is the main thread's.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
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

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BM_LevelBuildUntilReady(benchmark::State& state) {
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        double w0 = wallSeconds(), c0 = threadCpuSeconds();
        std::ostringstream out, err;
        sim::Session s(openField(1), out, err, "bench");
        if (s.start() != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
        wall += wallSeconds() - w0;
        cpu += threadCpuSeconds() - c0;
    }
    double n = static_cast<double>(state.iterations());
    if (n > 0 && wall > 0 && cpu > 0) {
        state.counters["vs_goal_wall"] = 0.010 / (wall / n);
        state.counters["vs_goal_cpu"] = 0.003 / (cpu / n);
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
    double w0 = wallSeconds();
    for (auto _ : state) s->frame();
    double per = (wallSeconds() - w0) / static_cast<double>(state.iterations());
    if (per > 0) state.counters["vs_goal"] = 5e-6 / per;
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

sim::Options shippedLevel(int level) {
    sim::Options o;
    o.dataDirs = {PQ_DATA_DIR};
    o.level = level;
    o.levelGiven = true;
    o.seedGiven = true;
    o.seed = 1;
    o.script.assign(1, '-');
    return o;
}

// Greedy bot moves, one an iteration: waiting out the one-second rule, the swap, every
// cascade and refill until the board rests; the move that ends a level also holds its
// end (the bonus of the moves left, the victory or game-over popup, the stored record).
// When a level has ended, the next session (`levelOptions(k)` for the k-th level) is
// built untimed. Items per second is the bot's move rate; `moves_per_level` tells how
// often a level end is in a move.
template <typename LevelOptions>
void botMoves(benchmark::State& state, LevelOptions levelOptions) {
    std::ostringstream out, err;
    long levels = 0;
    auto start = [&]() -> std::unique_ptr<sim::Session> {
        auto s = std::make_unique<sim::Session>(levelOptions(levels++), out, err, "bench");
        if (s->start() != 0 || !s->settle()) return nullptr;
        return s;
    };
    auto s = start();
    if (!s) {
        state.SkipWithError(err.str().c_str());
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        if (s->view().gameStatus() != 0) {  // the level ended: start a fresh one, untimed
            state.PauseTiming();
            s.reset();
            out.str("");
            s = start();
            state.ResumeTiming();
            if (!s) {
                state.SkipWithError(err.str().c_str());
                break;
            }
        }
        double c0 = threadCpuSeconds();
        bool moved = s->bot(1, sim::BotKind::Greedy);
        cpu += threadCpuSeconds() - c0;
        if (!moved) {
            state.SkipWithError("the bot found the board stuck");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    if (cpu > 0) state.counters["vs_goal"] = static_cast<double>(state.iterations()) / cpu / 2000.0;
    state.counters["moves_per_level"] = static_cast<double>(state.iterations()) / static_cast<double>(levels);
}

// The whole random field, seeds 3, 4, ...: its goal (8 jewels of one colour) is met within
// one to six moves, so most of its moves' time is level ends.
void BM_BotMove(benchmark::State& state) {
    botMoves(state, [](long k) { return openField(3 + k); });
}
BENCHMARK(BM_BotMove)->Unit(benchmark::kMillisecond);

// The shipped levels in turn (1 to 60, seed 1), each played to its end: level ends as
// often as the game's own levels have them.
void BM_BotMoveShippedLevels(benchmark::State& state) {
    botMoves(state, [](long k) { return shippedLevel(static_cast<int>(k % 60) + 1); });
}
BENCHMARK(BM_BotMoveShippedLevels)->Unit(benchmark::kMillisecond);

// The simulator program itself, started fresh on level 1 with the script "dump": the wall
// time from starting it (through the shell) until its first line arrives.
void BM_SimFirstDump(benchmark::State& state) {
    const std::string cmd = "printf 'dump\\n' | SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" PQ_SIM_BIN
                            "' --level 1 - 2>/dev/null";
    double wall = 0;
    for (auto _ : state) {
        double w0 = wallSeconds();
        std::FILE* p = popen(cmd.c_str(), "r");
        if (!p) {
            state.SkipWithError("cannot start the simulator");
            break;
        }
        int first = std::fgetc(p);
        wall += wallSeconds() - w0;
        // Drain the rest untimed, so the program ends on its own.
        state.PauseTiming();
        char buf[4096];
        while (std::fread(buf, 1, sizeof buf, p) > 0) {
        }
        int rc = pclose(p);
        state.ResumeTiming();
        if (first != '{' || rc != 0) {
            state.SkipWithError("the simulator printed no dump");
            break;
        }
    }
    double n = static_cast<double>(state.iterations());
    if (n > 0 && wall > 0) state.counters["vs_goal"] = 0.050 / (wall / n);
}
BENCHMARK(BM_SimFirstDump)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
