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


def varints(data):
    """The protobuf varints of a packed field."""
    value = shift = 0
    for byte in data:
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            yield value
            value = shift = 0


def fields(data):
    """(field number, wire type, value) of a protobuf message; values of type 2 are bytes."""
    i = 0
    while i < len(data):
        key, i = read_varint(data, i)
        number, wire = key >> 3, key & 7
        if wire == 0:
            value, i = read_varint(data, i)
        elif wire == 2:
            length, i = read_varint(data, i)
            value, i = data[i:i + length], i + length
        elif wire == 5:
            value, i = data[i:i + 4], i + 4
        elif wire == 1:
            value, i = data[i:i + 8], i + 8
        else:
            raise ValueError("unknown wire type")
        yield number, wire, value


def read_varint(data, i):
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, i


def rings(geometry):
    """The rings of a polygon's geometry commands (MoveTo, LineTo, ClosePath)."""
    commands = list(varints(geometry))
    x = y = 0
    out = []
    i = 0
    while i < len(commands):
        command, count = commands[i] & 7, commands[i] >> 3
        i += 1
        if command == 7:
            continue
        for _ in range(count):
            dx, dy = commands[i], commands[i + 1]
            i += 2
            x += (dx >> 1) ^ -(dx & 1)
            y += (dy >> 1) ^ -(dy & 1)
            if command == 1:
                out.append([])
            out[-1].append((x, y))
    return out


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
    for number, _, layer in fields(tile):
        if number != 3:
            continue
        name, features = None, []
        for n, _, value in fields(layer):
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
            for n, _, value in fields(feature):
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
