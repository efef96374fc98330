#!/usr/bin/env bash
# Builds the offline basemap: GSHHG shorelines (Debian's gmt-gshhg-full, read through GMT)
# cut into Mapbox vector tiles in one MBTiles file, with layers "land" (polygons),
# "coastline" (lines), and from zoom 7 "river" (lines) and "channel" (polygons), water that
# the shorelines lack.
#
#   build-basemap.sh OUTPUT.mbtiles WORKDIR
#
# Environment: MARLUNE_BASEMAP_JOBS (parallel GMT/GDAL steps, default 4).
#
# GSHHG gives shorelines only. Land polygons come from them cell by cell: the shoreline
# pieces of a cell and the cell's border are noded and polygonized, and GMT itself says
# which faces are land (a point inside each face, classified against the same shoreline).
# Small cells keep each polygon small, which keeps cutting the tiles fast.
set -euo pipefail

out=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
jobs=${MARLUNE_BASEMAP_JOBS:-4}
export GMT_USERDIR="$work/gmt" GMT_TMPDIR="$work/gmt" # GMT writes its settings here
export PYTHONDONTWRITEBYTECODE=1 # the post-passes leave nothing in the source tree

rm -rf "$work"
mkdir -p "$work/gmt" "$(dirname "$out")"

# The boxes each band covers, one "name west east south north" line each: the regional
# bands cover the drawn boxes and those round the stations outside them.
boxes() {
    if [ "$1" = world ]; then
        echo "world -180 180 -60 90"
    else
        cat "$here/regions.tsv" "$here/station-regions.tsv" | grep -v '^#'
    fi
}

# One band: shoreline lines, polygon cells, faces, land. Writes $work/band-RES.sqlite.
band() {
    set -euo pipefail
    local res=$1 minzoom=$2 maxzoom=$3 scope=$4 cell=$5 area=$6
    local dir="$work/$res" db="$work/band-$res.sqlite"
    local coast=(-D"$res" -A"$area"+as)
    mkdir -p "$dir"
    local header=1
    : >"$dir/lines.csv"
    while read -r name west east south north; do
        # A cell is keyed by its south-west corner: boxes must fall on whole cells.
        awk -v w="$west" -v e="$east" -v s="$south" -v n="$north" -v c="$cell" 'BEGIN {
                exit (w % c || e % c || s % c || n % c) ? 1 : 0 }' ||
            { echo "build-basemap: box $name is not on whole ${cell}-degree cells" >&2; return 1; }
        gmt coast -R"$west/$east/$south/$north" "${coast[@]}" -W -M |
            awk -v step="$cell" -v header="$header" -f "$here/segments.awk" >>"$dir/lines.csv"
        awk -v west="$west" -v east="$east" -v south="$south" -v north="$north" \
            -v step="$cell" -v header="$header" -f "$here/cells.awk" >>"$dir/cells.csv"
        header=0
    done < <(boxes "$scope")

    local csv=(-oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES
        -a_srs EPSG:4326)
    ogr2ogr -f SQLite -dsco SPATIALITE=YES "$db" "$dir/lines.csv" -nln lines "${csv[@]}"
    ogr2ogr -update "$db" "$dir/cells.csv" -nln cells "${csv[@]}"
    sqlite3 "$db" "CREATE INDEX lines_cell ON lines (cell); CREATE INDEX cells_cell ON cells (cell)"

    # Each cell's faces: its border and the shoreline clipped to it, noded and polygonized.
    ogr2ogr -update "$db" "$db" -nln faces -explodecollections -nlt POLYGON -sql "
        SELECT c.cell AS cell,
               ST_Polygonize(ST_Union(ST_Boundary(c.GEOMETRY), COALESCE(
                   (SELECT ST_Collect(ST_Intersection(l.GEOMETRY, c.GEOMETRY))
                    FROM lines l WHERE l.cell = c.cell),
                   ST_Boundary(c.GEOMETRY)))) AS geom
        FROM cells c GROUP BY c.cell"
    sqlite3 "$db" "CREATE INDEX faces_cell ON faces (cell)"
    # Polygonize leaves out the faces that fill another face's holes: they are what is
    # left of the cell.
    ogr2ogr -update -append "$db" "$db" -nln faces -explodecollections -nlt POLYGON -sql "
        SELECT cell, geom FROM (
            SELECT c.cell AS cell, ST_Difference(c.GEOMETRY,
                (SELECT ST_Union(f.geom) FROM faces f WHERE f.cell = c.cell)) AS geom
            FROM cells c)
        WHERE geom IS NOT NULL AND ST_Area(geom) > 1e-10"

    # A point inside each face, classified by GMT: land and islands in lakes are kept.
    ogr2ogr -f CSV "$dir/points.csv" "$db" -sql "
        SELECT ogc_fid AS id, ST_X(p) AS x, ST_Y(p) AS y
        FROM (SELECT ogc_fid, ST_PointOnSurface(geom) AS p FROM faces) WHERE p IS NOT NULL"
    awk -F, 'NR > 1 { gsub(/"/, ""); print $2 "\t" $3 "\t" $1 }' "$dir/points.csv" |
        gmt select "${coast[@]}" -Ns/k/s/k/s -o2 |
        awk 'BEGIN { print "BEGIN; CREATE TABLE landfaces (id INTEGER PRIMARY KEY);" }
             { gsub(/"/, ""); print "INSERT INTO landfaces VALUES (" $1 ");" }
             END { print "COMMIT;" }' | sqlite3 "$db"

    ogr2ogr -update "$db" "$db" -nln "land_$res" -nlt POLYGON -sql "
        SELECT f.geom AS geom FROM faces f JOIN landfaces k ON k.id = f.ogc_fid"
    ogr2ogr -update "$db" "$db" -nln "coastline_$res" -nlt LINESTRING -explodecollections -sql "
        SELECT level, geom FROM (
            SELECT l.level AS level,
                   CollectionExtract(ST_Intersection(l.GEOMETRY, c.GEOMETRY), 2) AS geom
            FROM lines l JOIN cells c ON c.cell = l.cell)
        WHERE geom IS NOT NULL"
    echo "$res $minzoom $maxzoom" >"$dir/zooms"
}
export -f band boxes
export here work

grep -v '^#' "$here/bands.tsv" | xargs -P "$jobs" -L 1 bash -c 'band "$@"' _

# Water the shoreline data lacks, inside the detailed boxes: GSHHG's major rivers (levels 1
# and 2) as lines, and the navigable reaches neither holds (channels.tsv) as polygons of
# their width. The page draws them from display zoom 8, which is tile zoom 7 at its
# levelDiff of 1. Writes $work/water.sqlite: each of water_layers, "layer target minzoom
# maxzoom".
water_layers=("river_h river 7 9" "river_f river 10 12" "channel channel 7 12")
water() {
    local db="$work/water.sqlite" res
    local csv=(-oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES
        -a_srs EPSG:4326)
    echo "res,west,south,east,north,WKT" >"$work/rivers.csv"
    while read -r _ west east south north; do
        for res in h f; do
            # Edges as decimals in every row: the column types are guessed from the
            # first rows, where whole degrees would make half degrees integers.
            gmt coast -R"$west/$east/$south/$north" -D"$res" -I1 -I2 -M |
                awk -v OFS=, -v box="$(printf '%s,%.2f,%.2f,%.2f,%.2f' "$res" "$west" "$south" "$east" "$north")" '
                    function flush() { if (n >= 2) print box, "\"LINESTRING(" pts ")\""; n = 0; pts = "" }
                    /^>/ { flush(); next }
                    { pts = pts (n++ ? "," : "") $1 " " $2 }
                    END { flush() }' >>"$work/rivers.csv"
        done
    done < <(boxes regions)
    ogr2ogr -f SQLite -dsco SPATIALITE=YES "$db" "$work/rivers.csv" -nln rivers "${csv[@]}"
    for res in h f; do
        ogr2ogr -update "$db" "$db" -nln "river_$res" -nlt LINESTRING -explodecollections -sql "
            SELECT geom FROM (
                SELECT CollectionExtract(ST_Intersection(GEOMETRY,
                           BuildMbr(west, south, east, north, 4326)), 2) AS geom
                FROM rivers WHERE res = '$res')
            WHERE geom IS NOT NULL"
    done
    # One line a reach through its waypoints, buffered in Web Mercator metres (scaled by
    # the secant of the reach's latitude) to its width.
    awk -F '\t' -v OFS=, '
        function flush() { if (n >= 2) print "\"" reach "\"", width, "\"LINESTRING(" pts ")\""
                           n = 0; pts = "" }
        BEGIN { print "reach,width,WKT" }
        /^#/ { next }
        $1 != reach { flush(); reach = $1; width = $2 }
        { pts = pts (n++ ? "," : "") $3 " " $4 }
        END { flush() }' "$here/channels.tsv" >"$work/channels.csv"
    ogr2ogr -update "$db" "$work/channels.csv" -nln reaches "${csv[@]}"
    ogr2ogr -update "$db" "$db" -nln channel -nlt POLYGON -sql "
        SELECT ST_Transform(ST_Buffer(ST_Transform(GEOMETRY, 3857),
                   width / 2 / cos(radians(ST_Y(ST_Centroid(GEOMETRY))))), 4326) AS geom
        FROM reaches"
}
water

# Every band's two layers go into the tile set's two layers, each at its own zooms.
conf="$work/conf.json"
{
    echo "{"
    sep=""
    for z in "$work"/*/zooms; do
        read -r res minzoom maxzoom <"$z"
        for layer in land coastline; do
            printf '%s "%s_%s": {"target_name": "%s", "minzoom": %s, "maxzoom": %s}\n' \
                "$sep" "$layer" "$res" "$layer" "$minzoom" "$maxzoom"
            sep=","
        done
    done
    for w in "${water_layers[@]}"; do
        read -r layer target minzoom maxzoom <<<"$w"
        printf ', "%s": {"target_name": "%s", "minzoom": %s, "maxzoom": %s}\n' \
            "$layer" "$target" "$minzoom" "$maxzoom"
    done
    echo "}"
} >"$conf"

tiles="$work/basemap.mbtiles"
# One source for ogr2ogr: a virtual data set over every band's two layers.
vrt="$work/bands.vrt"
{
    echo "<OGRVRTDataSource>"
    for z in "$work"/*/zooms; do
        read -r res _ <"$z"
        for layer in land coastline; do
            echo "  <OGRVRTLayer name=\"${layer}_$res\"><SrcDataSource>$work/band-$res.sqlite</SrcDataSource><SrcLayer>${layer}_$res</SrcLayer></OGRVRTLayer>"
        done
    done
    for w in "${water_layers[@]}"; do
        read -r layer _ <<<"$w"
        echo "  <OGRVRTLayer name=\"$layer\"><SrcDataSource>$work/water.sqlite</SrcDataSource><SrcLayer>$layer</SrcLayer></OGRVRTLayer>"
    done
    echo "</OGRVRTDataSource>"
} >"$vrt"

# 1024 units a tile: a unit is 10 m at the equator at zoom 12, finer than the full
# shoreline itself, and the tiles a fifth smaller than at the default 4096.
GDAL_NUM_THREADS=$jobs ogr2ogr -f MVT "$tiles" "$vrt" -dsco CONF="$conf" -dsco MINZOOM=0 -dsco MAXZOOM=12 \
    -dsco EXTENT=1024 \
    -dsco NAME="Marlune basemap" -dsco TYPE=baselayer \
    -dsco DESCRIPTION="Land, shoreline and major rivers from GSHHG; channels through the catalogue's stations"
sqlite3 "$tiles" "INSERT OR REPLACE INTO metadata (name, value) VALUES
    ('attribution', 'Shoreline: GSHHG (Wessel and Smith), LGPL')"
# Quantizing turns some rings over; renderers that keep the format's winding rule need it kept.
python3 "$here/winding.py" "$tiles" "$jobs"
# The boxes the regional bands cover: beyond them the server scales up the world's tiles.
boxes regions | awk '
    BEGIN { print "BEGIN; CREATE TABLE detailed_box (west REAL, east REAL, south REAL, north REAL);" }
    { printf "INSERT INTO detailed_box VALUES (%s, %s, %s, %s);\n", $2, $3, $4, $5 }
    END { print "COMMIT;" }' | sqlite3 "$tiles"

# Most deep tiles lie wholly inland, and a tile wholly land can be the same bytes anywhere
# (its coordinates are the tile's own): the commonest tile of the deepest zoom, which
# wholly-land.py gives to every tile wholly land. Under a parent wholly land, such tiles
# are left out, deepest first; the server finds them through the nearest stored ancestor
# (server/tiles/MbTiles.h). Only the regional bands are pruned, so outside their boxes
# nothing is taken for land.
read -r from deepest < <(awk '!/^#/ && $4 == "regions" { if (min == "" || $2 < min) min = $2 }
    !/^#/ { if ($3 > max) max = $3 } END { print min, max }' "$here/bands.tsv")
sqlite3 "$tiles" "CREATE TABLE filled_tile AS SELECT tile_data FROM tiles
    WHERE zoom_level = $deepest GROUP BY tile_data ORDER BY count(*) DESC LIMIT 1;
    INSERT INTO metadata (name, value) VALUES ('marlune:filled_from', '$from');"
python3 "$here/wholly-land.py" "$tiles" "$from"
{
    for ((z = deepest; z > from; z--)); do
        echo "DELETE FROM tiles WHERE zoom_level = $z
              AND tile_data = (SELECT tile_data FROM filled_tile)
              AND EXISTS (SELECT 1 FROM tiles p WHERE p.zoom_level = $((z - 1))
                          AND p.tile_column = tiles.tile_column / 2
                          AND p.tile_row = tiles.tile_row / 2
                          AND p.tile_data = (SELECT tile_data FROM filled_tile));"
    done
    # Large pages: a page's unused tail is smaller beside the tiles it holds.
    echo "PRAGMA page_size = 16384; VACUUM;"
} | sqlite3 "$tiles"
mv "$tiles" "$out"
rm -rf "$work"
