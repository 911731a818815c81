#!/usr/bin/env python3
"""Writes data/map/map-N.tmx and data/map.json from the level designs below.

The .tmx files are the committed game data and stay editable in Tiled; this script is
only the quick way to lay out a whole world. Run it, then `pebblequest-levels check`.

A board is 9 lines of 8 characters, the playable cells (columns 1-8, rows 1-9):
  .  random jewel          1-5  jewel of that colour     _  empty, filled from "gen"
  #  bar (hole)            X    stone block bar          w  letter jewel
  a-e  rock of level 1-5   M    monster (no jewel)       B  boss (bar cell, top-left of 2 x 2)
  O  random jewel under the bomb
Overlays (ice, rope, jelly) use the same grid with a digit for the level; the balloon
overlay uses b (balloon), c (spawner) and x (forbidden cell). Spawners on the bottom
border row are given as `spawners=[col, ...]`. Entry cells default to the top open cell
of every column; `gen` lists extra (col, row) cells.
"""
import json
import os
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.normpath(os.path.join(HERE, "..", "..", "data"))


def load_tiles():
    root = ET.parse(os.path.join(DATA, "tiled_properties.xml")).getroot()
    tiles = []
    for tile in root.findall("tile"):
        props = {p.get("name"): p.get("value") for p in tile.find("properties")}
        tiles.append((props.get("name"), int(props.get("effect", 0)), int(props.get("level", 0))))
    return tiles


TILES = load_tiles()


def gid(name, effect=None, level=None):
    for i, (n, e, l) in enumerate(TILES):
        if n == name and (effect is None or e == effect) and (level is None or l == level):
            return i + 1
    raise KeyError((name, effect, level))


def grid():
    return [[0] * 10 for _ in range(11)]


def rows(text):
    lines = [l for l in text.strip("\n").split("\n")]
    lines = [l.strip() for l in lines]
    assert len(lines) == 9 and all(len(l) == 8 for l in lines), text
    return lines


class Level:
    def __init__(self, game_type, board, props, ice=None, rope=None, jelly=None, balloon=None,
                 spawners=(), gen=(), score=None, auto_gen=True):
        self.type = game_type
        self.props = props
        self.layers = {k: grid() for k in ("map", "jelly", "jewel", "gen", "ice", "rope", "balloon",
                                           "monster", "boss", "boom")}
        L = self.layers
        for r in range(11):
            for c in range(10):
                if r in (0, 10) or c in (0, 9):
                    L["map"][r][c] = gid("bar", level=1)
        for r, line in enumerate(rows(board), start=1):
            for c, ch in enumerate(line, start=1):
                if ch == "#":
                    L["map"][r][c] = gid("bar", level=1)
                elif ch == "X":
                    L["map"][r][c] = gid("bar", level=2)
                elif ch == "B":
                    L["map"][r][c] = gid("bar", level=2)
                    L["boss"][r][c] = gid("boss")
                elif ch == ".":
                    L["jewel"][r][c] = gid("jewel", effect=0)
                elif ch in "12345":
                    L["jewel"][r][c] = gid("jewel", effect=int(ch))
                elif ch == "w":
                    L["jewel"][r][c] = gid("jewel_word")
                elif ch in "abcde":
                    L["jewel"][r][c] = gid("rock", level="abcde".index(ch) + 1)
                elif ch == "M":
                    L["monster"][r][c] = gid("monster")
                elif ch == "O":
                    L["jewel"][r][c] = gid("jewel", effect=0)
                    L["boom"][r][c] = gid("boom")
                elif ch == "_":
                    pass
                else:
                    raise ValueError(ch)
        for name, overlay in (("ice", ice), ("rope", rope), ("jelly", jelly)):
            if overlay:
                for r, line in enumerate(rows(overlay), start=1):
                    for c, ch in enumerate(line, start=1):
                        if ch.isdigit() and ch != "0":
                            L[name][r][c] = gid(name, level=int(ch))
        if balloon:
            codes = {"b": gid("balloon"), "c": gid("create_balloon"), "x": gid("destroy_balloon")}
            for r, line in enumerate(rows(balloon), start=1):
                for c, ch in enumerate(line, start=1):
                    if ch in codes:
                        L["balloon"][r][c] = codes[ch]
        for c in spawners:
            L["balloon"][10][c] = gid("create_balloon")
        for c in range(1, 9) if auto_gen else ():
            for r in range(1, 10):
                if not L["map"][r][c] and not L["monster"][r][c]:
                    L["gen"][r][c] = gid("gen")
                    break
        for c, r in gen:
            L["gen"][r][c] = gid("gen")
        moves = int(props.get("move", 0)) or int(props.get("game_time", "90")) // 4
        if score is None:
            base = int(round((400 + 45 * moves) / 100.0)) * 100
            score = [base, base * 2, base * 3]
        self.props = {"game_type": game_type, "score": json.dumps({"score": score}, separators=(",", ":"))}
        self.props.update(props)

    def tmx(self):
        tile_rows = (len(TILES) + 7) // 8
        out = ['<?xml version="1.0" encoding="UTF-8"?>',
               '<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
               'width="10" height="11" tilewidth="77" tileheight="77" infinite="0">',
               ' <properties>']
        for k, v in self.props.items():
            v = v.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;")
            out.append('  <property name="%s" value="%s"/>' % (k, v))
        out.append(' </properties>')
        out.append(' <tileset firstgid="1" name="map" tilewidth="77" tileheight="77" tilecount="%d" columns="8">'
                   % len(TILES))
        out.append('  <image source="../map.png" width="616" height="%d"/>' % (77 * tile_rows))
        out.append(' </tileset>')
        lid = 1
        for name in ("map", "jelly", "jewel", "gen", "ice", "rope", "balloon", "monster", "boss", "boom"):
            g = self.layers[name]
            # A boss level keeps an ice layer even without ice: the boss's attack freezes
            # pieces into it.
            boss_ice = name == "ice" and any(any(r) for r in self.layers["boss"])
            if name not in ("map", "jewel", "gen") and not any(any(r) for r in g) and not boss_ice:
                continue
            hidden = ' visible="0"' if name in ("jewel", "gen") else ""
            out.append(' <layer id="%d" name="%s" width="10" height="11"%s>' % (lid, name, hidden))
            out.append('  <data encoding="csv">')
            lines = [",".join(str(v) for v in row) for row in g]
            out.append(",\n".join(lines))
            out.append('</data>')
            out.append(' </layer>')
            lid += 1
        out.append('</map>')
        return "\n".join(out) + "\n"


def P(**kw):
    return {k: (v if isinstance(v, str) else json.dumps(v, separators=(",", ":")) if isinstance(v, dict) else str(v))
            for k, v in kw.items()}


def jewels(*goals):
    return {"jewels": [{"type": t, "count": n, "effect": e} for t, n, e in goals]}


def stones(*rows_):
    return {"level": [{"lv": lv, "depth": d, "percent": p} for lv, d, p in rows_]}


FULL = """
........
........
........
........
........
........
........
........
........"""


# Each 960-point slice of the world map holds ten levels (1-10 in the bottom one, 11-20 in
# the next, ...), since the map opens on the slice of the level reached by counting tens.
# Three winding courses take turns; each keeps its buttons clear of one another, of the
# screen's edges and of the heart and settings buttons in the top corners; a slice's
# first level stands clear of them even seen from the slice below on a taller screen.
SLICE_COURSES = (
    ((300, 45), (450, 105), (520, 260), (380, 330), (230, 300),
     (100, 420), (170, 580), (320, 640), (450, 740), (330, 830)),
    ((340, 45), (180, 90), (110, 250), (250, 330), (400, 280),
     (530, 360), (420, 510), (270, 580), (140, 700), (285, 820)),
    ((300, 45), (430, 160), (545, 310), (410, 380), (270, 300),
     (140, 400), (230, 600), (380, 560), (420, 720), (285, 810)),
)


def path_point(n):
    """Where level n's button stands on the world map (x, and y down from the map's top)."""
    piece, k = divmod(n - 1, 10)
    x, up = SLICE_COURSES[piece % len(SLICE_COURSES)][k]
    return x, 12480 - (piece * 960 + up)


def main():
    from level_designs import LEVELS  # the designs live in their own file
    os.makedirs(os.path.join(DATA, "map"), exist_ok=True)
    for n, level in enumerate(LEVELS, start=1):
        with open(os.path.join(DATA, "map", "map-%d.tmx" % n), "w") as f:
            f.write(level.tmx())
    objects = []
    for n in range(1, len(LEVELS) + 1):
        x, y = path_point(n)
        objects.append({"id": n, "name": str(n), "type": "", "x": x, "y": y, "width": 0, "height": 0,
                        "rotation": 0, "visible": True, "point": True})
    doc = {"type": "map", "orientation": "orthogonal", "width": 1, "height": 13, "tilewidth": 640,
           "tileheight": 960, "infinite": False,
           "layers": [{"id": 1, "name": "path", "type": "objectgroup", "objects": [], "x": 0, "y": 0,
                       "opacity": 1, "visible": True},
                      {"id": 2, "name": "levels", "type": "objectgroup", "objects": objects, "x": 0, "y": 0,
                       "opacity": 1, "visible": True}]}
    with open(os.path.join(DATA, "map.json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote %d levels" % len(LEVELS))


if __name__ == "__main__":
    main()
