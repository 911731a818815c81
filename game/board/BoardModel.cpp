#include "game/board/BoardModel.h"

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/tilemap/TMXLayer.h"
#include "game/board/GameScene.h"

int BoardModel::gidAt(const engine::TMXLayer* layer, int c, int r) {
    if (!layer || !isOnBoard(c, r)) return 0;
    return layer->tileGIDAt(engine::Vec2(static_cast<float>(c), static_cast<float>(r)));
}

BoardModel::~BoardModel() {
    for (engine::TMXLayer* layer : boundLayer_)
        if (layer) layer->mirrorInto(nullptr, 0, 0);
}

// A bound layer that has gone has already cleared its slot, so every non-null slot is alive.
void BoardModel::bindCells(CellLayer which, engine::TMXLayer* layer) const {
    if (engine::TMXLayer* old = boundLayer_[which]; old && old != layer) old->mirrorInto(nullptr, 0, 0);
    // A layer mirrors into one array: a slot that had it reads it afresh next time.
    for (int other = 0; other < CELL_LAYERS; ++other)
        if (other != which && layer && boundLayer_[other] == layer) {
            boundLayer_[other] = nullptr;
            std::fill(&cells_[other][0][0], &cells_[other][0][0] + COLS * ROWS, 0);
            cellsZero_[other] = true;
        }
    boundLayer_[which] = layer;
    cellsZero_[which] = !layer;
    if (layer) layer->mirrorInto(&cells_[which][0][0], COLS, ROWS, &boundLayer_[which]);
    else std::fill(&cells_[which][0][0], &cells_[which][0][0] + COLS * ROWS, 0);
}

engine::TMXLayer* BoardModel::layerByName(const std::string& name) const {
    const std::pair<const char*, engine::TMXLayer*> layers[] = {
        {"jewel", jewelLayer}, {"gen", genLayer},         {"map", barLayer},         {"ice", iceLayer},
        {"rope", ropeLayer},   {"jelly", jellyLayer},     {"balloon", balloonLayer}, {"monster", monsterLayer},
        {"boss", bossLayer},   {"boom", boomLayer},
    };
    for (const auto& [n, layer] : layers)
        if (name == n) return layer;
    return nullptr;
}

MapProperty* BoardModel::getPropertyMap(int id) const {
    for (const auto& p : tileProperties)
        if (p->id == id) return p.get();
    return nullptr;
}

int BoardModel::getTileID(const std::string& name) const {
    for (const auto& p : tileProperties)
        if (p->name == name) return p->id + 1;
    return 0;
}

int BoardModel::getTileID(const std::string& name, int level) const {
    for (const auto& p : tileProperties)
        if (p->name == name && p->level == level) return p->id + 1;
    return 0;
}

int BoardModel::tileLevel(const engine::TMXLayer* layer, int c, int r) const {
    int gid = gidAt(layer, c, r);
    if (!gid) return 0;
    const MapProperty* p = getPropertyMap(gid - 1);
    return p ? p->level : 0;
}

void BoardModel::bindChangedCells() const {
    engine::TMXLayer* const layers[CELL_LAYERS] = {jewelLayer, genLayer,   barLayer,     iceLayer,
                                                   ropeLayer,  jellyLayer, balloonLayer, monsterLayer};
    for (int l = 0; l < CELL_LAYERS; ++l) {
        engine::TMXLayer* layer = layers[l];
        if (layer != boundLayer_[l]) bindCells(static_cast<CellLayer>(l), layer);
    }
}

void BoardModel::dropPiecesOffTiles() {
    syncCells();
    for (int c = 0; c < COLS; ++c)
        for (int r = 0; r < ROWS; ++r)
            if (!cells_[CELLS_JEWEL][c][r]) jewelGrid[c][r] = nullptr;
}

namespace {

constexpr int kCells = BoardModel::COLS * BoardModel::ROWS;
// The flat span of the [c][r] arrays holding every playable cell, widened to a multiple of
// four cells so that the scan below reads whole groups (the masks clear the extra cells).
constexpr int kSpanBegin = 8, kSpanEnd = 104;
static_assert(1 * BoardModel::ROWS + 1 >= kSpanBegin && 8 * BoardModel::ROWS + 9 < kSpanEnd && kSpanEnd <= kCells &&
              (kSpanEnd - kSpanBegin) % 4 == 0);

// Bit i - kSpanBegin of an EmptyBits set stands for flat cell i of the span.
struct EmptyBits {
    uint64_t lo = 0, hi = 0;  // cells kSpanBegin .. +63, then the rest of the span
    bool any() const { return (lo | hi) != 0; }
};
static_assert(kSpanEnd - kSpanBegin <= 128);

constexpr EmptyBits maskOfCells(int c0, int c1, int r0, int r1) {
    EmptyBits m;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            const int bit = c * BoardModel::ROWS + r - kSpanBegin;
            if (bit < 64) m.lo |= uint64_t{1} << bit;
            else m.hi |= uint64_t{1} << (bit - 64);
        }
    return m;
}
constexpr EmptyBits kPlayableBits = maskOfCells(1, 8, 1, 9);
// The playable cells of each column (index 1..8).
constexpr auto kColumnBits = [] {
    std::array<EmptyBits, BoardModel::COLS> m{};
    for (int c = 1; c <= 8; ++c) m[static_cast<size_t>(c)] = maskOfCells(c, c, 1, 9);
    return m;
}();

// The cells of the span where each of the N arrays holds 0, as bits (playable or not).
template <int N>
EmptyBits zeroCells(const int* const (&arrays)[N]) {
    EmptyBits out;
#if defined(__SSE2__)
    auto group = [&arrays](int v) {
        const int i = kSpanBegin + 4 * v;
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(arrays[0] + i));
        for (int a = 1; a < N; ++a) x = _mm_or_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(arrays[a] + i)));
        return static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, _mm_setzero_si128()))));
    };
    constexpr int kGroups = (kSpanEnd - kSpanBegin) / 4;
#pragma GCC unroll 16
    for (int v = 0; v < 16; ++v) out.lo |= group(v) << (4 * v);
#pragma GCC unroll 16
    for (int v = 16; v < kGroups; ++v) out.hi |= group(v) << (4 * (v - 16));
#else
    for (int i = kSpanBegin; i < kSpanEnd; ++i) {
        int x = 0;
        for (int a = 0; a < N; ++a) x |= arrays[a][i];
        if (x != 0) continue;
        const int bit = i - kSpanBegin;
        if (bit < 64) out.lo |= uint64_t{1} << bit;
        else out.hi |= uint64_t{1} << (bit - 64);
    }
#endif
    return out;
}

}  // namespace

// Every step of every fall asks for the empty slots, so the scan reads the cell copies
// once checked, four cells at a time where the CPU can, and leaves out the obstacle
// layers the level does not have (their copies hold 0).
unsigned BoardModel::emptySlotColumns() const {
    syncCells();
    const int* used[4] = {&cells_[CELLS_JEWEL][0][0]};
    int n = 1;
    for (CellLayer l : {CELLS_ICE, CELLS_BAR, CELLS_MONSTER})
        if (!cellsZero_[l]) used[n++] = &cells_[l][0][0];
    EmptyBits empty;
    switch (n) {
        case 1: empty = zeroCells<1>({used[0]}); break;
        case 2: empty = zeroCells<2>({used[0], used[1]}); break;
        case 3: empty = zeroCells<3>({used[0], used[1], used[2]}); break;
        default: empty = zeroCells<4>({used[0], used[1], used[2], used[3]}); break;
    }
    empty.lo &= kPlayableBits.lo;
    empty.hi &= kPlayableBits.hi;
    if (!empty.any()) return 0;
    unsigned columns = 0;
    for (int c = 1; c <= 8; ++c) {
        const EmptyBits& m = kColumnBits[static_cast<size_t>(c)];
        if ((empty.lo & m.lo) | (empty.hi & m.hi)) columns |= 1u << c;
    }
    return columns;
}

bool BoardModel::hasEmptySlot() const { return emptySlotColumns() != 0; }

bool BoardModel::hasPush() const {
    syncCells();
    for (int c = 1; c <= 8; ++c) {
        const auto& centres = kCellCentres[static_cast<size_t>(c)];
        for (int r = 1; r <= 9; ++r) {
            const Jewel* j = jewelGrid[c][r];
            if (!cells_[CELLS_JEWEL][c][r] || !j || !kinds::isJewelKind(j->kind)) continue;
            if (!(j->getPosition() == centres[static_cast<size_t>(r)]) || j->getActionByTag(GameScene::TAG_MOVE_ACTION))
                return true;
        }
    }
    return false;
}

bool BoardModel::hasCollectWaiting() const {
    syncCells();
    // The kind of each collectable piece of the field at its flat [c][r] index, -1 at any
    // other cell, border cells included, and past the last column: a run never crosses
    // the border, and the run tests may read two cells on in either direction.
    constexpr int kPadded = 128;
    static_assert(8 * ROWS + 9 + 2 * ROWS + 3 < kPadded);
    alignas(16) int kind[kPadded];
    std::fill(kind, kind + kPadded, -1);
    // Ice and bars keep a piece out of every line; a level without either layer has none.
    const int* ice = cellsZero_[CELLS_ICE] ? nullptr : &cells_[CELLS_ICE][0][0];
    const int* bar = cellsZero_[CELLS_BAR] ? nullptr : &cells_[CELLS_BAR][0][0];
    for (int c = 1; c <= 8; ++c) {
        const int* tiles = cells_[CELLS_JEWEL][c];
        const Jewel* const* pieces = jewelGrid[c];
        int* line = kind + c * ROWS;
        for (int r = 1; r <= 9; ++r) {
            const Jewel* j = tiles[r] ? pieces[r] : nullptr;
            if (!j) continue;
            const int k = j->kind;
            if (!kinds::isJewelKind(k)) continue;
            if (j->isMarked()) return true;
            line[r] = k;
        }
    }
    // Then the cells under ice or a bar go back to -1, a span of whole groups at a time
    // (every playable cell lies in it; the others hold -1 already).
    if (ice || bar) {
#if defined(__SSE2__)
        for (int i = kSpanBegin; i < kSpanEnd; i += 4) {
            __m128i x = _mm_setzero_si128();
            if (ice) x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ice + i));
            if (bar) x = _mm_or_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bar + i)));
            const __m128i blocked = _mm_andnot_si128(_mm_cmpeq_epi32(x, _mm_setzero_si128()), _mm_set1_epi32(-1));
            __m128i* at = reinterpret_cast<__m128i*>(kind + i);
            _mm_store_si128(at, _mm_or_si128(_mm_load_si128(at), blocked));
        }
#else
        for (int i = kSpanBegin; i < kSpanEnd; ++i)
            if ((ice && ice[i]) || (bar && bar[i])) kind[i] = -1;
#endif
    }
    // A run of three of one kind (not the colour bomb, which never makes one; no negative
    // kind, which counts as no piece) down a column (step 1) or along a row (step ROWS),
    // from every cell of the field.
    constexpr int kFirst = 1 * ROWS + 1, kEnd = 8 * ROWS + 10;
#if defined(__SSE2__)
    static_assert((kEnd - kFirst + 3) / 4 * 4 + kFirst - 1 + 2 * ROWS < kPadded);
    auto load = [&kind](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kind + i)); };
    const __m128i none = _mm_set1_epi32(-1), bomb = _mm_set1_epi32(kinds::COLOUR_BOMB);
    __m128i any = _mm_setzero_si128();
    for (int i = kFirst; i < kEnd; i += 4) {
        const __m128i x = load(i);
        const __m128i counts = _mm_andnot_si128(_mm_cmpeq_epi32(x, bomb), _mm_cmpgt_epi32(x, none));
        const __m128i down = _mm_and_si128(_mm_cmpeq_epi32(x, load(i + 1)), _mm_cmpeq_epi32(x, load(i + 2)));
        const __m128i along =
            _mm_and_si128(_mm_cmpeq_epi32(x, load(i + ROWS)), _mm_cmpeq_epi32(x, load(i + 2 * ROWS)));
        any = _mm_or_si128(any, _mm_and_si128(counts, _mm_or_si128(down, along)));
    }
    return _mm_movemask_epi8(any) != 0;
#else
    for (int i = kFirst; i < kEnd; ++i) {
        const int k = kind[i];
        if (k < 0 || k == kinds::COLOUR_BOMB) continue;
        if ((kind[i + 1] == k && kind[i + 2] == k) || (kind[i + ROWS] == k && kind[i + 2 * ROWS] == k)) return true;
    }
    return false;
#endif
}
