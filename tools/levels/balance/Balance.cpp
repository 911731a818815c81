/*
 * Plays levels in forked children and folds the results into a table, a chart and a printed
 * summary. runBalance queues one Run per level and seed, then keeps a limited number of children
 * going. Each child plays its run in playOnce and sends five numbers down a pipe; the parent
 * gathers them with poll and writes them into the Run at the child's job index. When no run is
 * outstanding, summarise makes one row per level, and those rows feed spearman, writeCsv and
 * writeChart. The Session is created after the fork, so the parent itself holds no engine state.
 */
#include "tools/levels/balance/Balance.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "game/board/GameScene.h"
#include "game/level/LevelReadout.h"
#include "game/map/Progress.h"
#include "tools/sim/Session.h"

namespace fs = std::filesystem;

namespace balance {

// The whole file name must match, so map-12.tmx counts and map-12.tmx.bak does not. A folder that
// cannot be opened gives an empty list, which runBalance reports as an error.
std::vector<int> shippedLevels(const std::string& dataDir) {
    std::vector<int> levels;
    std::error_code ec;
    const std::regex name("map-([0-9]+)\\.tmx");
    for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "map", ec)) {
        std::smatch m;
        std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, name)) levels.push_back(std::atoi(m[1].str().c_str()));
    }
    // Directory order is unspecified, and the rows, the chart and the printed lists keep the order
    // set here; sorting as numbers puts 9 before 10.
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Searches the raw text instead of parsing the XML, so the two attributes must stand in this order
// with one space between them. The first match wins, and a file that does not open yields no
// match.
std::string levelGameType(const std::string& dataDir, int level) {
    std::ifstream in(fs::path(dataDir) / "map" / ("map-" + std::to_string(level) + ".tmx"));
    std::stringstream text;
    text << in.rdbuf();
    std::smatch m;
    std::string s = text.str();
    static const std::regex type("name=\"game_type\" value=\"([a-z_]*)\"");
    return std::regex_search(s, m, type) ? m[1].str() : "";
}

namespace {
constexpr double kThinkSeconds = 2.0;
}  // namespace

// Whenever the level does not reach an end, the Run comes back with ended still false, which the
// caller counts as lost.
Run playOnce(int level, int seed) {
    Run run;
    run.level = level;
    run.seed = seed;
    sim::Options o;
    o.level = level;
    o.levelGiven = true;
    o.seed = seed;
    o.seedGiven = true;
    std::ostringstream out, err;
    sim::Session session(o, out, err, "balance");
    if (session.start() != 0 || !session.scene()) return run;
    // The scene is fetched anew on each call because a step of the session may leave none.
    auto playing = [&session] { return session.scene() && LevelReadout(*session.scene()).gameStatus() == 0; };
    // On a time-limited level the clock runs only while the board is idle, and the bot
    // would move the moment the one-second rule lets it: give it a player's pause to look
    // at the board first, or the clock would say nothing about the level.
    const bool timed = GameScene::isGameCountTime(LevelReadout(*session.scene()).gameType());
    // One move at a time, counting the swaps the game took; the bonus afterwards spends
    // whatever limit was left, so the limit itself tells nothing at the end.
    for (int tries = 0; tries < 1000 && playing(); ++tries) {
        if (timed) session.frames(static_cast<long>(kThinkSeconds * 30));
        // The pause itself can end a timed level, so the state is checked again before the bot
        // moves.
        if (!playing()) break;
        // A bot step counts as a move only if it changes this time; one that does not still uses
        // up one of the 1000 tries.
        int64_t before = LevelReadout(*session.scene()).lastSwapTime();
        if (!session.bot(1, sim::BotKind::Greedy)) break;
        if (!session.scene()) break;
        if (LevelReadout(*session.scene()).lastSwapTime() != before) ++run.used;
    }
    if (!session.scene() || playing()) return run;
    LevelReadout view(*session.scene());
    LevelProgress p = readProgress(level);
    run.ended = true;
    // The win is taken from the level's progress, not from the game status: a level that ended
    // with rank 0 is a loss.
    run.stars = p.rank;
    run.won = p.rank > 0;
    run.score = view.score();
    return run;
}

namespace {

// The mean of the middle two for an even count: 3, 5, 8, 10 gives (5 + 8) / 2 = 6.5. No values
// give 0.
double median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Ranks count from 1 and stand at the positions of their values. Indices are sorted instead of the
// values, so each rank can be written back to where its value came from.
std::vector<double> ranks(const std::vector<double>& v) {
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> r(v.size());
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
        // Positions i to j hold equal values and share the mean of their ranks: for 10, 20, 20, 30
        // the tie has i = 1 and j = 2, so both get (1 + 2) / 2 + 1 = 2.5.
        double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2 + 1;
        for (size_t k = i; k <= j; ++k) r[order[k]] = mean;
        i = j + 1;
    }
    return r;
}

// One child per run; its result comes back as one line on a pipe.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    // Index into the run list, so a result lands in its own Run whatever order the children finish
    // in.
    size_t job = 0;
    std::chrono::steady_clock::time_point started;
    // Bytes received so far, parsed once the child has finished or been stopped.
    std::string text;
};

// Must not return: the child would otherwise carry on in the parent's loop and fork runs of its
// own.
[[noreturn]] void childMain(int fd, int level, int seed) {
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
    }
    // SDL reads these when its video and audio start, so they have to be set before playOnce; no
    // display or sound device is needed then.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Run r = playOnce(level, seed);
    char line[128];
    // The order of the fields must match parseResult. Five ints with their separators take at most
    // 60 characters.
    int n = std::snprintf(line, sizeof line, "%d %d %d %d %d\n", r.ended ? 1 : 0, r.won ? 1 : 0, r.used, r.score,
                          r.stars);
    if (n > 0) {
        ssize_t w = write(fd, line, static_cast<size_t>(n));
        (void)w;
    }
    close(fd);
    // The session has torn the engine down; skip the rest of the process's exit work.
    _exit(0);
}

// ended and won are stored only after all five numbers were read, so a cut-off line leaves the run
// a loss.
bool parseResult(const std::string& text, Run& r) {
    int ended = 0, won = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d %d", &ended, &won, &r.used, &r.score, &r.stars) != 5) return false;
    r.ended = ended != 0;
    r.won = won != 0;
    return true;
}

}  // namespace

// The ordinary correlation of the two rank lists. Levels 1, 2, 3 with win rates 1.0, 0.5, 0.5 have
// ranks 1, 2, 3 and 3, 1.5, 1.5, so sxy = -1.5, sxx = 2, syy = 1.5 and the result is about -0.87:
// later levels are harder.
double spearman(const std::vector<double>& x, const std::vector<double>& y) {
    if (x.size() != y.size() || x.size() < 2) return 0;
    std::vector<double> rx = ranks(x), ry = ranks(y);
    double n = static_cast<double>(x.size()), mx = 0, my = 0;
    for (size_t i = 0; i < rx.size(); ++i) {
        mx += rx[i];
        my += ry[i];
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < rx.size(); ++i) {
        sxy += (rx[i] - mx) * (ry[i] - my);
        sxx += (rx[i] - mx) * (rx[i] - mx);
        syy += (ry[i] - my) * (ry[i] - my);
    }
    if (sxx == 0 || syy == 0) return 0;
    return sxy / std::sqrt(sxx * syy);
}

// types runs parallel to levels, while runs are matched by level number and may come in any order.
std::vector<LevelRow> summarise(const std::vector<int>& levels, const std::vector<std::string>& types,
                                const std::vector<Run>& runs) {
    std::vector<LevelRow> rows;
    for (size_t i = 0; i < levels.size(); ++i) {
        LevelRow row;
        row.level = levels[i];
        row.gameType = i < types.size() ? types[i] : "";
        std::vector<int> used, scores;
        int starSum = 0;
        for (const Run& r : runs) {
            if (r.level != row.level) continue;
            ++row.runs;
            if (r.won) ++row.wins;
            used.push_back(r.used);
            scores.push_back(r.score);
            // Keeps the index within the four counters, and puts a run that was not won under 0
            // stars.
            int s = std::clamp(r.won ? r.stars : 0, 0, 3);
            ++row.starCounts[s];
            starSum += s;
        }
        // Lost runs take part in both medians, with zeros if they never reported.
        row.medianUsed = median(used);
        row.medianScore = median(scores);
        row.meanStars = row.runs ? static_cast<double>(starSum) / row.runs : 0;
        rows.push_back(row);
    }
    return rows;
}

bool writeCsv(const std::string& path, const std::vector<LevelRow>& rows) {
    std::ofstream out(path);
    if (!out) return false;
    out << "level,game_type,runs,wins,win_rate,median_moves_used,median_score,mean_stars,stars_0,stars_1,stars_2,"
           "stars_3\n";
    for (const LevelRow& r : rows) {
        char line[256];
        // The columns must keep the order of the header. Game types read by levelGameType hold
        // only lower-case letters and underscores, so they need no quoting.
        std::snprintf(line, sizeof line, "%d,%s,%d,%d,%.2f,%.1f,%.0f,%.2f,%d,%d,%d,%d\n", r.level, r.gameType.c_str(),
                      r.runs, r.wins, r.runs ? static_cast<double>(r.wins) / r.runs : 0.0, r.medianUsed, r.medianScore,
                      r.meanStars, r.starCounts[0], r.starCounts[1], r.starCounts[2], r.starCounts[3]);
        out << line;
    }
    return static_cast<bool>(out);
}

int runBalance(const Settings& s) {
    std::vector<int> levels = shippedLevels(s.dataDir);
    if (levels.empty()) {
        std::fprintf(stderr, "pebblequest-levels balance: no level files in %s/map\n", s.dataDir.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(s.outDir, ec);
    std::vector<std::string> types;
    for (int level : levels) types.push_back(levelGameType(s.dataDir, level));
    std::vector<Run> runs;
    // Level and seed are filled in beforehand, so a run that never reports still counts under its
    // level.
    for (int level : levels)
        for (int seed = 1; seed <= s.seeds; ++seed) {
            Run r;
            r.level = level;
            r.seed = seed;
            runs.push_back(r);
        }
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    size_t jobs = static_cast<size_t>(s.jobs > 0 ? s.jobs : std::max(1L, cores));
    // Pending output is flushed before the first fork, or each child would inherit a copy of it.
    std::fflush(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    std::vector<Child> running;
    size_t next = 0, done = 0, lost = 0;
    // One line rewritten in place on a terminal; elsewhere (a log) a line per tenth.
    const bool tty = isatty(STDERR_FILENO);
    size_t shownTenth = 0;
    auto progress = [&] {
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // With 240 runs, 23 done is still tenth 0 and 24 done is tenth 1, so a log gets a line
        // there.
        size_t tenth = done * 10 / runs.size();
        if (!tty && tenth == shownTenth && done != runs.size()) return;
        shownTenth = tenth;
        // next is at least 1 here, since a child has finished; the level shown is that of the run
        // started last.
        std::fprintf(stderr, tty ? "\rbalance: %zu/%zu runs (level %d), %zu jobs, %.0f s" : "balance: %zu/%zu runs (level %d), %zu jobs, %.0f s\n",
                     done, runs.size(), runs[std::min(next, runs.size()) - 1].level, jobs, secs);
        std::fflush(stderr);
    };
    while (done < runs.size()) {
        while (running.size() < jobs && next < runs.size()) {
            int p[2];
            if (pipe(p) != 0) break;
            pid_t pid = fork();
            if (pid == 0) {
                close(p[0]);
                childMain(p[1], runs[next].level, runs[next].seed);
            }
            // If the parent kept this write end, read would never report end of file. Closing it
            // before the next fork also keeps it out of later children.
            close(p[1]);
            if (pid < 0) {
                close(p[0]);
                // next has not advanced, so the same run is tried again on a later pass, as long
                // as other children are still running.
                break;
            }
            Child c;
            c.pid = pid;
            c.fd = p[0];
            c.job = next++;
            c.started = std::chrono::steady_clock::now();
            running.push_back(c);
        }
        if (running.empty()) {
            std::fprintf(stderr, "\npebblequest-levels balance: cannot start a run (fork or pipe failed)\n");
            return 1;
        }
        std::vector<pollfd> fds;
        for (const Child& c : running) fds.push_back(pollfd{c.fd, POLLIN, 0});
        // Wakes after 200 ms even when nothing arrives, so that hung children are still checked
        // against their time limit.
        poll(fds.data(), fds.size(), 200);
        // Going backwards, an erase shifts only entries already visited, and fds[i] keeps
        // belonging to running[i].
        for (size_t i = running.size(); i-- > 0;) {
            Child& c = running[i];
            bool finished = false;
            // A child that crashes closes its pipe too: poll reports the hang-up, read returns 0,
            // and the run is finished without text.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[256];
                ssize_t n = read(c.fd, buf, sizeof buf);
                if (n > 0) c.text.append(buf, static_cast<size_t>(n));
                else finished = true;
            }
            bool late = std::chrono::steady_clock::now() - c.started > std::chrono::seconds(s.timeoutSeconds);
            if (!finished && !late) continue;
            // The kill has to come before waitpid, which would otherwise block on a hung child.
            if (late && !finished) kill(c.pid, SIGKILL);
            int status = 0;
            waitpid(c.pid, &status, 0);
            close(c.fd);
            Run& r = runs[c.job];
            if (!parseResult(c.text, r) || !r.ended) {
                ++lost;
                std::fprintf(stderr, "%sbalance: level %d seed %d %s\n", tty ? "\n" : "", r.level, r.seed,
                             late ? "ran past its time and was stopped" : "ended without a result");
            }
            ++done;
            running.erase(running.begin() + static_cast<long>(i));
            progress();
        }
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (tty) std::fprintf(stderr, "\n");
    std::vector<LevelRow> rows = summarise(levels, types, runs);
    std::vector<double> x, y;
    for (const LevelRow& r : rows) {
        x.push_back(r.level);
        y.push_back(r.runs ? static_cast<double>(r.wins) / r.runs : 0);
    }
    double rho = spearman(x, y);
    std::string csv = (fs::path(s.outDir) / "balance.csv").string();
    std::string png = (fs::path(s.outDir) / "balance.png").string();
    // A failed CSV does not stop the chart; either failure alone makes the exit status 1.
    bool ok = writeCsv(csv, rows);
    if (!ok) std::fprintf(stderr, "pebblequest-levels balance: cannot write %s\n", csv.c_str());
    if (!writeChart(png, rows, s.seeds, rho)) {
        std::fprintf(stderr, "pebblequest-levels balance: cannot write %s\n", png.c_str());
        ok = false;
    }
    int never = 0, weakEarly = 0;
    for (const LevelRow& r : rows) {
        if (r.wins == 0) ++never;
        // Doubling the wins avoids a fraction: 9 of 20 is weak (18 < 20), 10 of 20 is not.
        if (r.level <= 10 && r.runs && r.wins * 2 < r.runs) ++weakEarly;
    }
    std::printf("%zu levels x %d seeds in %.0f s on %zu jobs: %d never won, %d of levels 1-10 below 50 %%, "
                "Spearman(level, win rate) = %.2f\n",
                rows.size(), s.seeds, secs, jobs, never, weakEarly, rho);
    for (const LevelRow& r : rows)
        if (r.wins == 0) std::printf("  never won: level %d (%s)\n", r.level, r.gameType.c_str());
    std::printf("wrote %s and %s\n", csv.c_str(), png.c_str());
    if (lost) std::printf("%zu runs ended without a result (counted as lost)\n", lost);
    return ok && !lost ? 0 : 1;
}

}  // namespace balance
