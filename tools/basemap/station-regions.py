#!/usr/bin/env python3
"""Writes the detailed boxes round every catalogue station that regions.tsv leaves out.

    station-regions.py CATALOGUE.sqlite > station-regions.tsv

The drawn boxes of regions.tsv cover whole coasts; elsewhere detail goes only where
stations are: every cell within MARGIN_KM of a station, merged into rectangles row by row.
Cells are the regional bands' (bands.tsv), so the boxes keep their rules: whole cells, no
overlap (with each other or the drawn boxes), and none across the antimeridian, since
cells run from -180 to 180. Detail costs build time and package size by its area, and
most of that area is coast, so the margin is the smallest that keeps a station's
harbour and approaches in view at the detailed zooms.
"""
import math
import os
import sqlite3
import sys
from fractions import Fraction

MARGIN_KM = 25
KM_PER_DEGREE = 111.2
HERE = os.path.dirname(os.path.abspath(__file__))


def table(name):
    """The rows of a tab-separated table beside this script, comments left out."""
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        return [line.split() for line in f if line.strip() and not line.startswith("#")]


def cell_size():
    """Degrees of a box cell: the smallest that is whole cells of every regional band."""
    sizes = [Fraction(row[4]) for row in table("bands.tsv") if row[3] == "regions"]
    return Fraction(math.lcm(*(s.numerator for s in sizes)),
                    math.gcd(*(s.denominator for s in sizes)))


def drawn_boxes():
    return [tuple(float(v) for v in row[1:5]) for row in table("regions.tsv")]


def inside(lat, lon, boxes):
    return any(w <= lon < e and s <= lat < n for w, e, s, n in boxes)


def station_cells(stations, step, drawn):
    """Cells (column, row) of side `step` degrees near a station and outside every drawn box."""
    cells = set()
    columns = int(360 / step)
    size = float(step)
    for lat, lon in stations:
        dlat = MARGIN_KM / KM_PER_DEGREE
        dlon = dlat / max(math.cos(math.radians(lat)), 0.05)
        south = max(math.floor((lat - dlat) / size), -columns // 4)
        north = min(math.floor((lat + dlat) / size), columns // 4 - 1)
        for row in range(south, north + 1):
            for x in range(math.floor((lon - dlon) / size), math.floor((lon + dlon) / size) + 1):
                column = (x + columns // 2) % columns - columns // 2  # across the antimeridian
                if not inside((row + 0.5) * size, (column + 0.5) * size, drawn):
                    cells.add((column, row))
    return cells


def rectangles(cells):
    """The cells as non-overlapping rectangles (west, east, south, north) in cell units:
    runs along each row, and a run grown north while the row above has the same run."""
    runs = {}
    for row in sorted({r for _, r in cells}):
        columns = sorted(c for c, r in cells if r == row)
        start = columns[0]
        for a, b in zip(columns, columns[1:] + [None]):
            if b != a + 1:
                runs.setdefault(row, []).append((start, a + 1))
                start = b
    boxes = []
    open_boxes = {}  # (west, east) -> [west, east, south, north]
    for row in sorted(runs):
        current = set(runs[row])
        for key in list(open_boxes):
            box = open_boxes[key]
            if key in current and box[3] == row:
                box[3] = row + 1
                current.discard(key)
            else:
                boxes.append(tuple(open_boxes.pop(key)))
        for west, east in current:
            open_boxes[(west, east)] = [west, east, row, row + 1]
    boxes.extend(tuple(b) for b in open_boxes.values())
    return sorted(boxes, key=lambda b: (b[2], b[0]))


def degrees(cells, step):
    """A whole number of cells in degrees, as short as it is exact: 4, -4.5."""
    value = cells * step
    return str(value.numerator) if value.denominator == 1 else str(float(value))


def name(west, south):
    """A box's south-west corner: n48.5w004.5."""
    return (f"{'s' if south < 0 else 'n'}{abs(south):04.1f}"
            f"{'w' if west < 0 else 'e'}{abs(west):05.1f}").replace(".0", "")


def main():
    db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
    stations = [(float(lat), float(lon)) for lat, lon in
                db.execute("SELECT Lat, Lon FROM tidestations WHERE Lat != '' AND Lon != ''")]
    step = cell_size()
    cells = station_cells(stations, step, drawn_boxes())
    boxes = rectangles(cells)
    print("# Boxes drawn at full detail round the stations that regions.tsv leaves out: every")
    print(f"# {degrees(1, step)}-degree cell within {MARGIN_KM} km of a station, as rectangles. Written by")
    print("# station-regions.py from the station catalogue; run it again when stations change.")
    print(f"# {len(boxes)} boxes, {len(cells)} cells.")
    print("# name\twest\teast\tsouth\tnorth")
    for w, e, s, n in boxes:
        edges = "\t".join(degrees(v, step) for v in (w, e, s, n))
        print(f"{name(float(w * step), float(s * step))}\t{edges}")


if __name__ == "__main__":
    main()
