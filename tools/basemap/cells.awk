# The polygon cells of one box as CSV rows: cell key, WKT square.
# Variables: west east south north step (degrees; the box is whole cells); header (1: print it).
BEGIN {
    OFS = ","
    if (header) print "cell,WKT"
    for (x = west; x < east; x += step)
        for (y = south; y < north; y += step)
            printf "%s_%s,\"POLYGON((%s %s,%s %s,%s %s,%s %s,%s %s))\"\n", \
                cellkey(x), cellkey(y), x, y, x + step, y, x + step, y + step, x, y + step, x, y
}
function cellkey(v,   k) { k = v / step; return k == int(k) || k >= 0 ? int(k) : int(k) - 1 }
