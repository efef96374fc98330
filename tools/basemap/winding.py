#!/usr/bin/env python3
"""Makes every polygon of a tile set keep the vector-tile format's winding rule.

    winding.py TILES.mbtiles JOBS

The rule: a polygon feature is one or more exterior rings of positive area (the surveyor's
formula in tile units, y down), each followed by its holes, of negative area. Cut into
tiles, the land breaks it: quantizing to tile units collapses small exterior rings to a
sliver of the wrong sign, and a polygon whose first ring so turned over is written with
every ring turned, so a renderer that keeps the rule reads its land as holes.

A feature that breaks the rule is written anew: rings of (near) zero area or fewer than
three points are dropped; how many of the feature's other rings hold a ring makes it an
exterior (an even number) or a hole (odd), wound to match, and each exterior is followed by
the holes it holds. Features that keep the rule keep their bytes.
"""
import sqlite3
import sys
import zlib
from multiprocessing import Pool

from mvt import bytes_field, fields, polygon_geometry, rings

# Rings smaller than this, in square tile units, are quantizing's slivers. A tile unit at
# the deepest zoom is about a pixel at the deepest display zoom, so no drawn islet is lost.
MIN_AREA = 4


def area(ring):
    """The surveyor's formula: positive for an exterior in tile units (y down)."""
    total = 0
    x0, y0 = ring[-1]
    for x1, y1 in ring:
        total += x0 * y1 - x1 * y0
        x0, y0 = x1, y1
    return total / 2


def inside(point, ring):
    """Crossing test of a point against a ring."""
    x, y = point
    hit = False
    x0, y0 = ring[-1]
    for x1, y1 in ring:
        if (y1 > y) != (y0 > y) and x < (x0 - x1) * (y - y1) / (y0 - y1) + x1:
            hit = not hit
        x0, y0 = x1, y1
    return hit


def within(ring, outer):
    """Whether a ring lies inside another: a few of its points, spread along it, all do. A
    hole that quantizing pushed across its exterior's edge is no hole of it."""
    step = max(1, len(ring) // 7)
    return all(inside(p, outer) for p in ring[::step][:7])


def cleaned(ring):
    """The ring without repeated points, or None when nothing of it is left."""
    out = [p for i, p in enumerate(ring) if p != ring[i - 1]] if len(ring) > 1 else ring
    return out if len(set(out)) >= 3 and abs(area(out)) >= MIN_AREA else None


def keeps_rule(polygon_rings):
    exterior = None
    for ring in polygon_rings:
        a = area(ring)
        if len(set(ring)) < 3 or abs(a) < MIN_AREA or any(p == ring[i - 1] for i, p in
                                                          enumerate(ring)):
            return False
        if a > 0:
            exterior = ring
        elif exterior is None or not within(ring, exterior):
            return False
    return True


def box(ring):
    xs = [p[0] for p in ring]
    ys = [p[1] for p in ring]
    return min(xs), min(ys), max(xs), max(ys)


def renested(polygon_rings):
    """The rings as exteriors each followed by its holes, wound by the rule."""
    kept = sorted((r for r in map(cleaned, polygon_rings) if r), key=lambda r: -abs(area(r)))
    boxes = [box(r) for r in kept]
    # A ring's holders are larger rings, so each ring's are among those before it.
    parent, depth = [None] * len(kept), [0] * len(kept)
    for i, ring in enumerate(kept):
        bx = boxes[i]
        for j in range(i - 1, -1, -1):
            b = boxes[j]
            if b[0] <= bx[0] and b[1] <= bx[1] and b[2] >= bx[2] and b[3] >= bx[3] and \
                    within(ring, kept[j]):
                # The smallest holder is the nearest before it; its depth counts the rest.
                parent[i], depth[i] = j, depth[j] + 1
                break
    out = []
    for i, ring in enumerate(kept):
        if depth[i] % 2:
            continue
        out.append(ring if area(ring) > 0 else ring[::-1])
        for k, hole in enumerate(kept):
            if parent[k] == i and depth[k] % 2:
                out.append(hole if area(hole) < 0 else hole[::-1])
    return out


def mended_feature(feature):
    """The feature's bytes, rewritten when it is a polygon that breaks the rule; None when
    nothing of it is left."""
    parts, geometry, polygon = [], None, False
    for number, _, value, raw in fields(feature):
        if number == 4:
            geometry = value
        else:
            polygon |= number == 3 and value == 3
            parts.append(raw)
    if not polygon or geometry is None:
        return feature
    polygon_rings = rings(geometry)
    if keeps_rule(polygon_rings):
        return feature
    good = renested(polygon_rings)
    if not good:
        return None
    return b"".join(parts) + bytes_field(4, polygon_geometry(good))


def mended_layer(layer):
    out, changed = [], False
    for number, _, value, raw in fields(layer):
        if number == 2:
            feature = mended_feature(value)
            changed |= feature is not value
            if feature is not None:
                out.append(bytes_field(2, feature) if feature is not value else raw)
        else:
            out.append(raw)
    return b"".join(out) if changed else None


def mended_tile(row):
    """(rowid, new tile bytes) for a tile that breaks the rule, else (rowid, None)."""
    rowid, data = row
    tile = zlib.decompress(data, 31)
    out, changed = [], False
    for number, _, value, raw in fields(tile):
        layer = mended_layer(value) if number == 3 else None
        changed |= layer is not None
        out.append(raw if layer is None else bytes_field(3, layer))
    if not changed:
        return rowid, None
    gz = zlib.compressobj(6, zlib.DEFLATED, 31)
    return rowid, gz.compress(b"".join(out)) + gz.flush()


def main():
    path, jobs = sys.argv[1], int(sys.argv[2])
    db = sqlite3.connect(path)
    rows = db.execute("SELECT rowid, tile_data FROM tiles").fetchall()
    with Pool(jobs) as pool:
        mended = [(data, rowid) for rowid, data in pool.imap_unordered(mended_tile, rows, 64)
                  if data is not None]
    db.executemany("UPDATE tiles SET tile_data = ? WHERE rowid = ?", mended)
    db.commit()
    print(f"winding.py: {len(mended)} of {len(rows)} tiles mended to the winding rule")


if __name__ == "__main__":
    main()
