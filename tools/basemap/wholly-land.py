#!/usr/bin/env python3
"""Gives every tile that is wholly land the bytes of the commonest tile, wholly land too.

    wholly-land.py TILES.mbtiles FROM_ZOOM

Inland, a tile's land is the land polygons of the cells it overlaps, clipped to the tile:
rectangles that together cover it. Their bytes differ with where the cells' borders fall,
so the tile set's table filled_tile (the commonest tile, wholly land) would miss them;
written as that tile they can be left out under a parent wholly land as well. A tile counts
when it has no shoreline and its land is axis-aligned rectangles covering all of it.
"""
import sqlite3
import sys
import zlib

from mvt import fields, rings


def covered_area(ring, extent):
    """The part of the tile an axis-aligned rectangle covers; None for any other ring."""
    xs = sorted({p[0] for p in ring})
    ys = sorted({p[1] for p in ring})
    if len(ring) != 4 or len(xs) != 2 or len(ys) != 2:
        return None
    width = min(xs[1], extent) - max(xs[0], 0)
    height = min(ys[1], extent) - max(ys[0], 0)
    return max(width, 0) * max(height, 0)


def wholly_land(tile):
    area, extent = 0, 4096
    for number, _, layer, _ in fields(tile):
        if number != 3:
            continue
        name, features = None, []
        for n, _, value, _ in fields(layer):
            if n == 1:
                name = value.decode()
            elif n == 2:
                features.append(value)
            elif n == 5:
                extent = value
        if name != "land":
            if features:
                return False  # a shoreline runs through it
            continue
        for feature in features:
            for n, _, value, _ in fields(feature):
                if n == 3 and value != 3:
                    return False
                if n == 4:
                    for ring in rings(value):
                        covered = covered_area(ring, extent)
                        if covered is None:
                            return False
                        area += covered
    return area == extent * extent


def main():
    path, from_zoom = sys.argv[1], int(sys.argv[2])
    db = sqlite3.connect(path)
    filled = db.execute("SELECT tile_data FROM filled_tile").fetchone()
    if not filled or not wholly_land(zlib.decompress(filled[0], 31)):
        # The commonest tile is not wholly land: nothing may be left out.
        db.execute("DELETE FROM filled_tile")
        db.commit()
        return
    rows = db.execute("SELECT rowid, tile_data FROM tiles WHERE zoom_level >= ? AND "
                      "length(tile_data) < 256 AND tile_data != ?", (from_zoom, filled[0]))
    same = [(rowid,) for rowid, data in rows if wholly_land(zlib.decompress(data, 31))]
    db.executemany("UPDATE tiles SET tile_data = (SELECT tile_data FROM filled_tile) "
                   "WHERE rowid = ?", same)
    db.commit()
    print(f"wholly-land.py: {len(same)} tiles wholly land written as one")


if __name__ == "__main__":
    main()
