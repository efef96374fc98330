# GMT multisegment text (segment headers ending in "Level N") to CSV rows, one per cell that
# a segment's bounding box reaches: cell key, shoreline level, WKT line.
# Variables: step (cell size in degrees); header (1: print it).
BEGIN { OFS = ","; if (header) print "cell,level,WKT" }
function flush(   cx, cy) {
    if (n >= 2)
        for (cx = floor(xmin / step); cx <= floor(xmax / step); cx++)
            for (cy = floor(ymin / step); cy <= floor(ymax / step); cy++)
                print cx "_" cy, level, "\"LINESTRING(" pts ")\""
    n = 0; pts = ""
}
function floor(v) { return v == int(v) || v >= 0 ? int(v) : int(v) - 1 }
/^>/ { flush(); level = $NF; next }
{
    if (n == 0) { xmin = xmax = $1; ymin = ymax = $2 }
    if ($1 < xmin) xmin = $1; if ($1 > xmax) xmax = $1
    if ($2 < ymin) ymin = $2; if ($2 > ymax) ymax = $2
    pts = pts (n ? "," : "") $1 " " $2; n++
}
END { flush() }
