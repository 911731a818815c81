"""The first world: sixty levels, easiest first. Each new obstacle gets a level of its own
before it is mixed with others; see make_levels.py for the board alphabet."""
from make_levels import Level, P, jewels, stones, FULL

# Level 1 is the scripted tutorial: fixed colours on the 6 x 7 field (rows 2-8, columns
# 2-7) that the tutorial refills, plus (8, 7) for page 5's line of five. The bars over
# the tops of columns 2, 5 and 6 shift which of the tutorial's fixed refill colours lands
# where; `TutorialSearch` found this board and `pebblequest-levels check` replays it.
# There is no "gen" cell: the tutorial opens entry cells on row 2 after its seventh swap.
TUTORIAL = """
########
##13##4#
#5414#2#
#132422#
#424233#
#243531#
#4253122
#532335#
########"""

CORNERS = """
##....##
#......#
........
........
........
........
........
#......#
##....##"""

HOURGLASS = """
........
........
#......#
##....##
###..###
##....##
#......#
........
........"""

PILLARS = """
........
........
..X..X..
........
........
........
..X..X..
........
........"""

DIAMOND = """
###..###
##....##
#......#
........
........
........
#......#
##....##
###..###"""

TWIN = """
........
........
........
...XX...
...XX...
........
........
........
........"""

NOTCH = """
........
........
........
........
#......#
#......#
........
........
........"""

ARCH = """
........
........
........
........
........
........
...##...
..#..#..
..#..#.."""

STEPS = """
......##
......##
.......#
........
........
........
#.......
##......
##......"""

WIDE = """
#......#
#......#
#......#
........
........
........
#......#
#......#
#......#"""

BOSS_TOP = """
...BX...
...XX...
........
........
........
........
........
........
........"""


def over(*cells, level=1, shape=FULL):
    """An overlay string with `level` on the listed (col, row) cells."""
    g = [list("........") for _ in range(9)]
    for c, r in cells:
        g[r - 1][c - 1] = str(level)
    return "\n" + "\n".join("".join(r) for r in g)


def band(rows_, cols=range(1, 9), level=1, skip=()):
    return [(c, r) for r in rows_ for c in cols if (c, r) not in skip]


def merge(*overlays):
    out = [list("........") for _ in range(9)]
    for o in overlays:
        for r, line in enumerate(o.strip("\n").split("\n")):
            for c, ch in enumerate(line.strip()):
                if ch != ".":
                    out[r][c] = ch
    return "\n" + "\n".join("".join(r) for r in out)


def on_board(cells, shape):
    lines = shape.strip("\n").split("\n")
    return [(c, r) for c, r in cells if lines[r - 1][c - 1] not in "#XBM"]


def jelly_over(shape, cells, level=1):
    return over(*on_board(cells, shape), level=level)


def monsters(shape, cells):
    lines = [list(l) for l in shape.strip("\n").split("\n")]
    for c, r in cells:
        lines[r - 1][c - 1] = "M"
    return "\n" + "\n".join("".join(l) for l in lines)


def put(shape, cells, ch):
    return monsters(shape, cells).replace("M", ch) if ch != "M" else monsters(shape, cells)


def with_chars(shape, cells, ch):
    lines = [list(l) for l in shape.strip("\n").split("\n")]
    for c, r in cells:
        lines[r - 1][c - 1] = ch
    return "\n" + "\n".join("".join(l) for l in lines)


def balloons(spawn_cols=(), forbidden=(), floating=()):
    g = [list("........") for _ in range(9)]
    for c, r in forbidden:
        g[r - 1][c - 1] = "x"
    for c, r in floating:
        g[r - 1][c - 1] = "b"
    return "\n" + "\n".join("".join(r) for r in g)


def rocks(shape, rows_, pattern):
    lines = [list(l) for l in shape.strip("\n").split("\n")]
    for i, r in enumerate(rows_):
        for c in range(1, 9):
            if lines[r - 1][c - 1] == ".":
                lines[r - 1][c - 1] = pattern[(c + i) % len(pattern)]
    return "\n" + "\n".join("".join(l) for l in lines)


CENTRE = band(range(4, 7), range(3, 7))
MIDDLE_ROWS = band(range(4, 7))
ALL = band(range(1, 10))

LEVELS = [
    # 1 the tutorial; its own combinations collect many red pieces (about 51 in its 13
    # swaps), so the goal is set well above what the pages take, or the level would be won
    # before its goal page
    Level("clear_jewel", TUTORIAL, P(move=40, jewels=jewels((1, 70, 0))), auto_gen=False),
    # 2 jelly: collect all chocolate
    Level("clear_jelly", FULL, P(move=20), jelly=jelly_over(FULL, CENTRE)),
    # 3 a plain goal on a rounder board
    Level("clear_jewel", CORNERS, P(move=20, jewels=jewels((2, 15, 0), (4, 15, 0)))),
    # 4 ice arrives
    Level("clear_jewel", FULL, P(move=22, jewels=jewels((3, 18, 0))), ice=over(*band([5]))),
    # 5 jelly with holes
    Level("clear_jelly", CORNERS, P(move=24), jelly=jelly_over(CORNERS, CENTRE)),
    # 6 the sequence
    Level("clear_sequen", FULL, P(move=22, count_sequen=1, count_jewels=1)),
    # 7 balloons and the cells they must not touch
    Level("clear_balloon", FULL, P(move=20, count_balloon=3, turn_create=5),
          balloon=balloons(forbidden=[(4, 1)], floating=[(2, 7), (3, 5), (6, 5), (7, 7)]), spawners=[4]),
    # 8 thicker ice
    Level("clear_jewel", PILLARS, P(move=24, jewels=jewels((1, 15, 0), (5, 15, 0))),
          ice=over(*on_board(band([3, 7]), PILLARS), level=2)),
    # 9 letters
    Level("clear_word", with_chars(FULL, [(3, 3), (5, 4), (7, 3)], "w"), P(move=20, word="PET")),
    # 10 monsters
    Level("clear_monster", monsters(FULL, [(3, 5), (6, 5)]), P(move=28)),
    # 11 double jelly
    Level("clear_jelly", DIAMOND, P(move=24), jelly=jelly_over(DIAMOND, CENTRE, level=2)),
    # 12 the bomb
    Level("clear_boom", with_chars(FULL, [(4, 4)], "O"), P(move=25)),
    # 13 rocks against the clock
    Level("mineral", rocks(FULL, [8, 9], "ab"), P(game_time=90, count_rock=10,
                                                   level_stone=stones((1, 0, 100), (2, 4, 40)))),
    # 14 rope
    Level("clear_jewel", FULL, P(move=24, jewels=jewels((2, 20, 0))), rope=over(*band([4, 6], range(2, 8)))),
    # 15 balloons from two sides
    Level("clear_balloon", CORNERS, P(move=24, count_balloon=4, turn_create=5),
          balloon=balloons(forbidden=[(3, 1), (6, 1)], floating=[(2, 6), (4, 4), (5, 4), (7, 6)]), spawners=[3, 6]),
    # 16 a longer sequence
    Level("clear_sequen", NOTCH, P(move=28, count_sequen=3, count_jewels=1)),
    # 17 monsters behind ice
    Level("clear_monster", monsters(FULL, [(2, 4), (4, 6), (7, 4)]), P(move=25),
          ice=over((2, 5), (4, 5), (7, 5), (1, 4), (3, 4), (6, 4), (8, 4))),
    # 18 a longer word
    Level("clear_word", with_chars(PILLARS, [(2, 2), (4, 4), (6, 2), (5, 6), (7, 8)], "w"), P(move=26, word="MAGIC")),
    # 19 jelly under rope
    Level("clear_jelly", FULL, P(move=28), jelly=over(*band([7, 8, 9], range(2, 8))),
          rope=over(*band([7], range(2, 8)))),
    # 20 the boss
    Level("clear_boss", BOSS_TOP, P(move=30), score=[2000, 4000, 6000]),
    # 21 stripes wanted
    Level("clear_jewel", TWIN, P(move=28, jewels=jewels((1, 1, 50), (3, 1, 60)))),
    # 22 deeper rocks (mineral boards have no bar inside the field: the push lifts all of it)
    Level("mineral", rocks(FULL, [7, 8, 9], "abb"), P(game_time=80, count_rock=15,
                                                       level_stone=stones((1, 0, 100), (2, 2, 50), (3, 6, 20)))),
    # 23 bomb in the ice
    Level("clear_boom", with_chars(CORNERS, [(4, 5)], "O"), P(move=26),
          ice=over(*band([3, 8], range(2, 8)))),
    # 24 balloons that come slower but three of them
    Level("clear_balloon", FULL, P(move=26, count_balloon=5, turn_create=6),
          balloon=balloons(forbidden=[(1, 1), (4, 1), (8, 1)], floating=[(2, 5), (3, 7), (6, 7), (7, 5)]),
          spawners=[1, 4, 8]),
    # 25 four monsters on an arch
    Level("clear_monster", monsters(ARCH, [(2, 3), (4, 5), (5, 5), (7, 3)]), P(move=26)),
    # 26 three-layer jelly in the corners
    Level("clear_jelly", FULL, P(move=30), jelly=merge(over(*band([1, 2], [1, 2, 7, 8]), level=1),
                                                      over(*band([8, 9], [1, 2, 7, 8]), level=1))),
    # 27 sequence of four
    Level("clear_sequen", HOURGLASS, P(move=30, count_sequen=0, count_jewels=2)),
    # 28 a word with rope
    Level("clear_word", with_chars(FULL, [(2, 5), (3, 3), (5, 7), (6, 3), (7, 5), (4, 8)], "w"),
          P(move=26, word="FRIEND"), rope=over((3, 3), (6, 3))),
    # 29 boss with ice
    Level("clear_boss", BOSS_TOP, P(move=25), ice=over(*band([9])), score=[2200, 4400, 6600]),
    # 30 colour bombs wanted
    Level("clear_jewel", FULL, P(move=28, jewels=jewels((1, 1, 80), (2, 25, 0)))),
    # 31 mixed goal on steps
    Level("clear_jewel", STEPS, P(move=26, jewels=jewels((3, 25, 0), (4, 25, 0), (5, 25, 0))),
          ice=over(*on_board(band([5], range(1, 9)), STEPS), level=2)),
    # 32 jelly around pillars, iced
    Level("clear_jelly", PILLARS, P(move=30), jelly=jelly_over(PILLARS, band([2, 3, 4, 6, 7, 8], range(1, 9))),
          ice=over(*on_board(band([4, 6]), PILLARS))),
    # 33 bomb on the twin board
    Level("clear_boom", with_chars(TWIN, [(2, 6)], "O"), P(move=26), rope=over(*band([8], range(1, 9)))),
    # 34 rocks with stronger ones below
    Level("mineral", rocks(FULL, [7, 8, 9], "bcb"), P(game_time=80, count_rock=18,
                                                       level_stone=stones((1, 0, 100), (2, 2, 60), (3, 4, 30)))),
    # 35 monsters in the diamond
    Level("clear_monster", monsters(DIAMOND, [(3, 3), (6, 3), (4, 7), (5, 7)]), P(move=27),
          rope=over((3, 4), (6, 4), (4, 6), (5, 6))),
    # 36 balloons in a notch
    Level("clear_balloon", NOTCH, P(move=28, count_balloon=10, turn_create=2),
          balloon=balloons(forbidden=[(2, 1), (5, 1)], floating=[(3, 8), (6, 8)]), spawners=[2, 5]),
    # 37 sequence of five
    Level("clear_sequen", PILLARS, P(move=30, count_sequen=1, count_jewels=2)),
    # 38 word around the arch
    Level("clear_word", with_chars(ARCH, [(1, 3), (3, 2), (6, 2), (8, 3), (4, 5)], "w"), P(move=26, word="HAPPY"),
          ice=over((1, 3), (8, 3))),
    # 39 boss with rope
    Level("clear_boss", BOSS_TOP, P(move=24), rope=over(*band([5], range(1, 9))), score=[2400, 4800, 7200]),
    # 40 area bombs wanted
    Level("clear_jewel", DIAMOND, P(move=28, jewels=jewels((2, 2, 70), (4, 2, 70)))),
    # 41 jelly everywhere
    Level("clear_jelly", WIDE, P(move=32), jelly=jelly_over(WIDE, ALL)),
    # 42 rocks, three deep kinds
    Level("mineral", rocks(FULL, [6, 7, 8, 9], "abcb"), P(game_time=80, count_rock=22,
                                                               level_stone=stones((1, 0, 100), (2, 2, 60), (3, 4, 40), (4, 8, 20)))),
    # 43 monsters and jelly
    Level("clear_monster", monsters(FULL, [(2, 2), (7, 2), (4, 5), (5, 8)]), P(move=20),
          jelly=over(*band([3], range(1, 9)))),
    # 44 bomb behind thick ice
    Level("clear_boom", with_chars(DIAMOND, [(4, 2)], "O"), P(move=14), ice=over(*band([6], range(2, 8)), level=3)),
    # 45 many balloons
    Level("clear_balloon", PILLARS, P(move=30, count_balloon=12, turn_create=2),
          balloon=balloons(forbidden=[(1, 1), (4, 1), (5, 1), (8, 1)]), spawners=[1, 4, 5, 8]),
    # 46 two words' worth of letters
    Level("clear_word", with_chars(WIDE, [(2, 2), (4, 3), (6, 2), (3, 6), (5, 5), (7, 7), (4, 8)], "w"),
          P(move=18, word="MONSTER"), rope=over((4, 3), (5, 5))),
    # 47 longer sequences
    Level("clear_sequen", ARCH, P(move=34, count_sequen=1, count_jewels=2)),
    # 48 boss on a notched board
    Level("clear_boss", BOSS_TOP.replace("\n........\n........\n........\n........\n", "\n........\n#......#\n#......#\n........\n", 1),
          P(move=22), ice=over(*band([7], range(1, 9)), level=2), score=[2600, 5200, 7800]),
    # 49 three goals with ice (below the entry row, so the board refills)
    Level("clear_jewel", HOURGLASS, P(move=30, jewels=jewels((1, 25, 0), (3, 25, 0), (5, 2, 60))),
          ice=over(*on_board(band([2, 9]), HOURGLASS), level=2)),
    # 50 jelly under thick ice
    Level("clear_jelly", CORNERS, P(move=32), jelly=jelly_over(CORNERS, band([4, 5, 6]), level=2),
          ice=over(*band([5], range(2, 8)), level=3)),
    # 51 rocks, fast
    Level("mineral", rocks(FULL, [6, 7, 8, 9], "bcdb"), P(game_time=105, count_rock=24,
                                                             level_stone=stones((1, 0, 100), (2, 2, 70), (3, 4, 40), (4, 8, 25), (5, 12, 10)))),
    # 52 monsters on pillars
    Level("clear_monster", monsters(PILLARS, [(1, 4), (4, 4), (5, 6), (8, 6), (2, 8)]), P(move=30),
          ice=over((1, 5), (4, 5), (5, 7), (8, 7), (2, 9), level=2)),
    # 53 balloons under rope
    Level("clear_balloon", FULL, P(move=30, count_balloon=12, turn_create=2),
          balloon=balloons(forbidden=[(2, 1), (4, 1), (7, 1)]), spawners=[2, 4, 7],
          rope=over(*band([5], range(1, 9)))),
    # 54 bomb and rope
    Level("clear_boom", with_chars(STEPS, [(3, 4)], "O"), P(move=14), rope=over(*on_board(band([6, 7]), STEPS), level=2)),
    # 55 word and jelly
    Level("clear_word", with_chars(DIAMOND, [(4, 1), (2, 3), (7, 3), (3, 5), (6, 5), (4, 7), (5, 8)], "w"),
          P(move=18, word="RAINBOW")),
    # 56 a long sequence run
    Level("clear_sequen", CORNERS, P(move=34, count_sequen=0, count_jewels=3)),
    # 57 boss behind jelly
    Level("clear_boss", BOSS_TOP, P(move=21), ice=over(*band([6], range(1, 9)), level=3), score=[2800, 5600, 8400]),
    # 58 everything wanted
    Level("clear_jewel", PILLARS, P(move=32, jewels=jewels((1, 20, 0), (2, 1, 50), (4, 1, 70))),
          rope=over(*on_board(band([4, 6]), PILLARS), level=2)),
    # 59 jelly in three layers with ice and rope
    Level("clear_jelly", HOURGLASS, P(move=36), jelly=jelly_over(HOURGLASS, ALL, level=1),
          ice=over(*on_board(band([2]), HOURGLASS), level=2), rope=over(*on_board(band([8]), HOURGLASS), level=2)),
    # 60 the last rocks
    Level("mineral", rocks(FULL, [5, 6, 7, 8, 9], "bcdcb"), P(game_time=135, count_rock=28,
                                                                   level_stone=stones((1, 0, 100), (2, 2, 70), (3, 4, 50), (4, 8, 30), (5, 12, 15)))),
]
