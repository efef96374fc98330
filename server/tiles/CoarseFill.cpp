/*
 * Rebuilds a vector tile so that chosen rectangles of it show the shapes of a coarser tile above.
 * Both tiles are unzipped and split into layers by Message, a small protocol buffer reader. Coarse
 * lines and polygons are then decoded into points, scaled and shifted into the finer tile's units,
 * clipped to the rectangles and encoded again. The new features join the layer of the same name,
 * or a fresh layer when the detail has none. Malformed input ends in an exception from
 * unreadable(), so no half-built tile is returned.
 */
#include "tiles/CoarseFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <zlib.h>

namespace marlune::tide {

namespace {

// A basemap tile is a few kilobytes; anything far larger is not one of ours.
constexpr std::size_t largestTile = 16u << 20;

[[noreturn]] void unreadable(const char *why)
{
    throw std::runtime_error(std::string("basemap tile cannot be read: ") + why);
}

std::string gunzipped(std::string_view bytes)
{
    // Without the two gzip marker bytes the data is taken as already unzipped, which also lets an
    // empty tile through as empty.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1f ||
        static_cast<unsigned char>(bytes[1]) != 0x8b)
        return std::string(bytes);
    z_stream z{};
    // Adding 16 to the window size tells zlib to expect a gzip header and trailer rather than its
    // own format.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        unreadable("no memory to unzip it");
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    int status = Z_OK;
    // A small input can unzip to a huge output, so the loop also stops at the size limit. The
    // status is then still Z_OK, not Z_STREAM_END, and the tile is refused below, as is a stream
    // that was cut short.
    while (status == Z_OK && out.size() < largestTile) {
        char chunk[16384];
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    // Freed before the status is looked at, because unreadable() throws.
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        unreadable("its gzip stream is broken");
    return out;
}

/** One field of a protocol buffer message. */
struct Field
{
    unsigned number = 0;
    unsigned wire = 0;
    std::uint64_t value = 0;  // varints
    std::string_view bytes;   // length-delimited payloads
    std::string_view encoded; // the whole field, key and all
};

// A cursor over protocol buffer bytes. It does not own them: the views in the fields it returns
// point into the same buffer, which has to outlive them. at_ never passes the end, so data_.size()
// - at_ cannot wrap around.
class Message
{
public:
    explicit Message(std::string_view data) : data_(data) {}

    [[nodiscard]] bool atEnd() const { return at_ >= data_.size(); }

    std::uint64_t varint()
    {
        std::uint64_t v = 0;
        // Seven bits per byte, lowest first, and ten bytes at most for 64 bits. AC 02 reads as
        // 0x2C + (2 << 7) = 300.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= data_.size())
                unreadable("a number runs past its end");
            const auto byte = static_cast<unsigned char>(data_[at_++]);
            v |= std::uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return v;
        }
        unreadable("a number is too long");
    }

    Field next()
    {
        const std::size_t start = at_;
        const std::uint64_t key = varint();
        // The low three bits of the key tell how the payload is stored and the rest is the field
        // number: key 26 is field 3 of wire type 2.
        Field f{static_cast<unsigned>(key >> 3), static_cast<unsigned>(key & 7), 0, {}, {}};
        switch (f.wire) {
        case 0:
            f.value = varint();
            break;
        case 1:
        case 5:
            // Fixed-width values are stepped over without being decoded, but they remain part of
            // `encoded`, so a copied layer does not lose them.
            skip(f.wire == 1 ? 8 : 4);
            break;
        case 2: {
            const std::uint64_t n = varint();
            // Compared with what is left, not as at_ + n, which a huge length could overflow.
            if (n > data_.size() - at_)
                unreadable("a field runs past its end");
            f.bytes = data_.substr(at_, n);
            at_ += n;
            break;
        }
        default:
            unreadable("a field of unknown kind");
        }
        f.encoded = data_.substr(start, at_ - start);
        return f;
    }

private:
    void skip(std::size_t n)
    {
        if (n > data_.size() - at_)
            unreadable("a field runs past its end");
        at_ += n;
    }

    std::string_view data_;
    std::size_t at_ = 0;
};

void putVarint(std::string &out, std::uint64_t v)
{
    while (v >= 0x80) {
        // The cast keeps the low byte, here seven bits of value and the flag that more follow: 300
        // is written as AC 02. Zero still takes one byte.
        out.push_back(static_cast<char>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

void putBytes(std::string &out, unsigned number, std::string_view bytes)
{
    putVarint(out, (number << 3) | 2);
    putVarint(out, bytes.size());
    out.append(bytes);
}

void putNumber(std::string &out, unsigned number, std::uint64_t v)
{
    putVarint(out, number << 3);
    putVarint(out, v);
}

// Fractions are kept through scaling and clipping, and encode() rounds once at the end.
struct Point
{
    double x = 0, y = 0;
};
using Path = std::vector<Point>;

/** The paths of a feature's geometry: rings of a polygon, or lines. */
std::vector<Path> paths(std::string_view geometry)
{
    Message m(geometry);
    std::vector<Path> out;
    // The position runs on from one path to the next, as every point is stored as a step from the
    // one before it, even across a MoveTo.
    std::int64_t x = 0, y = 0;
    while (!m.atEnd()) {
        const std::uint64_t command = m.varint();
        const unsigned id = command & 7;
        const std::uint64_t count = command >> 3;
        if (id == 7) // ClosePath: the ring ends where it began
            continue;
        // A LineTo needs a path to extend. Each point takes at least two bytes, so a count above
        // the size of the whole geometry cannot be genuine and is refused before the loop starts.
        if ((id != 1 && id != 2) || (id == 2 && out.empty()) || count > geometry.size())
            unreadable("a geometry command out of place");
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t dx = m.varint(), dy = m.varint();
            // Undoes the zigzag form, where the lowest bit holds the sign: 4 gives 2, and 3 gives
            // 1 ^ -1 = -2.
            x += std::int64_t(dx >> 1) ^ -std::int64_t(dx & 1);
            y += std::int64_t(dy >> 1) ^ -std::int64_t(dy & 1);
            // Each point of a MoveTo opens a path of its own.
            if (id == 1)
                out.emplace_back();
            out.back().push_back({double(x), double(y)});
        }
    }
    return out;
}

/** Sutherland-Hodgman against one edge of the rectangle: keeps what `inside` says. */
template <typename Inside, typename Cross>
Path clipEdge(const Path &ring, Inside inside, Cross cross)
{
    Path out;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // For the first corner this is the last one, so the closing edge is clipped as well. An
        // empty ring does not enter the loop, so the remainder is never taken by zero.
        const Point &a = ring[(i + ring.size() - 1) % ring.size()];
        const Point &b = ring[i];
        if (inside(b)) {
            // Coming in from outside, the crossing has to go before the corner to keep the ring in
            // order.
            if (!inside(a))
                out.push_back(cross(a, b));
            out.push_back(b);
        } else if (inside(a)) {
            out.push_back(cross(a, b));
        }
    }
    return out;
}

Point atX(const Point &a, const Point &b, double x)
{
    // Called with one end on each side of the edge, so b.x and a.x differ and the division is
    // sound. The x is set outright, which puts the new corner exactly on the edge.
    return {x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
}

Point atY(const Point &a, const Point &b, double y)
{
    return {a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
}

// In tile units, with y growing downward, so top is the smaller number.
struct Box
{
    double left, top, right, bottom;
};

/** A ring cut to the box; its winding is kept, so holes stay holes. */
Path clipRing(Path ring, const Box &r)
{
    // clipEdge() closes the ring by itself, so a repeated first corner would add an edge of no
    // length.
    if (!ring.empty() && ring.front().x == ring.back().x && ring.front().y == ring.back().y)
        ring.pop_back();
    ring = clipEdge(
        ring, [&](const Point &p) { return p.x >= r.left; },
        [&](const Point &a, const Point &b) { return atX(a, b, r.left); });
    ring = clipEdge(
        ring, [&](const Point &p) { return p.x <= r.right; },
        [&](const Point &a, const Point &b) { return atX(a, b, r.right); });
    ring = clipEdge(
        ring, [&](const Point &p) { return p.y >= r.top; },
        [&](const Point &a, const Point &b) { return atY(a, b, r.top); });
    return clipEdge(
        ring, [&](const Point &p) { return p.y <= r.bottom; },
        [&](const Point &a, const Point &b) { return atY(a, b, r.bottom); });
}

/** The parts of a line inside the box (Liang-Barsky, segment by segment). */
std::vector<Path> clipLine(const Path &line, const Box &r)
{
    std::vector<Path> out;
    bool open = false;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Point a = line[i - 1], b = line[i];
        double t0 = 0, t1 = 1;
        const double dx = b.x - a.x, dy = b.y - a.y;
        bool visible = true;
        // Each pair stands for one side, and the segment is inside that side where t * p <= q.
        // From x = -10 to 10 with left at 0, p is -20 and q is -10, so the line enters at t = 0.5.
        for (const auto &[p, q] : {std::pair{-dx, a.x - r.left}, std::pair{dx, r.right - a.x},
                                   std::pair{-dy, a.y - r.top}, std::pair{dy, r.bottom - a.y}}) {
            // Parallel to this side: the segment is wholly within it or wholly beyond it, and
            // there is no crossing to divide for.
            if (p == 0) {
                visible = visible && q >= 0;
            } else if (const double t = q / p; p < 0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
        }
        if (!visible || t0 > t1) {
            open = false;
            continue;
        }
        // A new piece starts when the line was outside before or enters partway along this
        // segment. Otherwise the last piece already ends at this segment's start.
        if (!open || t0 > 0)
            out.push_back({{a.x + t0 * dx, a.y + t0 * dy}});
        out.back().push_back({a.x + t1 * dx, a.y + t1 * dy});
        // t1 begins at 1 and can just get smaller, so an exact comparison tells whether the end of
        // the segment was reached.
        open = t1 == 1;
    }
    return out;
}

std::uint64_t zigzag(std::int64_t v)
{
    // Small steps of either sign become small numbers, which take few bytes: 1 becomes 2, and -2
    // becomes 3.
    return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63);
}

/** The surveyor's formula, doubled: a ring cut to a sliver has about none. */
std::int64_t doubledArea(const std::vector<std::pair<std::int64_t, std::int64_t>> &ring)
{
    // The sign follows the winding, so the caller compares the absolute value. A square of 10 by
    // 10 gives 200 either way round.
    std::int64_t a = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto &p = ring[i];
        const auto &q = ring[(i + 1) % ring.size()];
        a += p.first * q.second - q.first * p.second;
    }
    return a;
}

/** Paths as geometry commands, rounded to whole units; rings of less than three corners or
 *  about no area, and lines of less than two points, are left out. Empty when none is left. */
std::string encode(const std::vector<Path> &list, bool rings)
{
    std::string out;
    // Moves on only for points that are written. A path left out must not shift it, or the steps
    // after it would start from a place the reader never reached.
    std::int64_t cx = 0, cy = 0;
    for (const Path &path : list) {
        std::vector<std::pair<std::int64_t, std::int64_t>> points;
        for (const Point &p : path) {
            const std::pair<std::int64_t, std::int64_t> q{std::llround(p.x), std::llround(p.y)};
            // Neighbours that round to the same unit would make a step of zero length.
            if (points.empty() || points.back() != q)
                points.push_back(q);
        }
        if (rings && points.size() > 1 && points.front() == points.back())
            points.pop_back();
        if (points.size() < (rings ? 3u : 2u) || (rings && std::abs(doubledArea(points)) <= 2))
            continue;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The command sits in the low three bits and its count above them. A ring of four
            // corners gets 9 for the MoveTo, 26 for a LineTo of three points and 15 for the
            // ClosePath.
            if (i == 0)
                putVarint(out, 1 | (1 << 3));
            else if (i == 1)
                putVarint(out, 2 | ((points.size() - 1) << 3));
            putVarint(out, zigzag(points[i].first - cx));
            putVarint(out, zigzag(points[i].second - cy));
            cx = points[i].first;
            cy = points[i].second;
        }
        if (rings)
            putVarint(out, 7 | (1 << 3));
    }
    return out;
}

/** One layer of a tile: its encoded fields and what is known of it. */
struct Layer
{
    std::string name;
    // Stands for a layer that names no extent, as the vector tile format lays down.
    double extent = 4096;
    std::string fields;                // every field as it came, for a layer kept whole
    std::vector<std::string> features; // for a coarse layer: its features' bodies
};

std::vector<Layer> layers(std::string_view tile)
{
    std::vector<Layer> out;
    Message m(tile);
    while (!m.atEnd()) {
        const Field f = m.next();
        if (f.number != 3 || f.wire != 2)
            continue;
        Layer layer;
        Message body(f.bytes);
        while (!body.atEnd()) {
            const Field g = body.next();
            // An extent of zero is passed over further down, which keeps the later division by it
            // sound.
            if (g.number == 1 && g.wire == 2)
                layer.name = g.bytes;
            else if (g.number == 5 && g.wire == 0 && g.value > 0)
                layer.extent = double(g.value);
            else if (g.number == 2 && g.wire == 2)
                layer.features.emplace_back(g.bytes);
            // Copies every field in its old order, known or not, so a detailed feature's tags
            // still match the keys and values of its layer.
            layer.fields.append(g.encoded);
        }
        out.push_back(std::move(layer));
    }
    return out;
}

/** A coarse feature moved into this tile's units and cut to the open rectangles. */
std::string cutFeature(std::string_view feature, double scale, Point shift,
                       const std::vector<Box> &open)
{
    unsigned type = 0;
    std::string_view geometry;
    Message m(feature);
    while (!m.atEnd()) {
        const Field f = m.next();
        if (f.number == 3 && f.wire == 0)
            type = unsigned(f.value);
        else if (f.number == 4 && f.wire == 2)
            geometry = f.bytes;
    }
    // Points and unknown types are left out, and the caller skips an empty result.
    if (type != 2 && type != 3)
        return {};
    std::vector<Path> moved = paths(geometry);
    for (Path &p : moved) {
        for (Point &q : p)
            q = {q.x * scale - shift.x, q.y * scale - shift.y};
    }
    std::vector<Path> cut;
    // A shape that spans several rectangles is cut once for each, and all the pieces end up in one
    // feature.
    for (const Box &r : open) {
        for (const Path &p : moved) {
            if (type == 3) {
                cut.push_back(clipRing(p, r));
            } else {
                for (Path &piece : clipLine(p, r))
                    cut.push_back(std::move(piece));
            }
        }
    }
    const std::string commands = encode(cut, type == 3);
    if (commands.empty())
        return {};
    // Just the type and the geometry are written. Tags are numbers into the coarse layer's own
    // keys and values, which do not come along.
    std::string out;
    putNumber(out, 3, type);
    putBytes(out, 4, commands);
    return out;
}

} // namespace

std::string withCoarseFill(std::string_view detail, std::string_view coarse, int levels, int column,
                           int row, const std::vector<TileRect> &open)
{
    // A Layer owns copies of its bytes, so the unzipped string may go at the end of this
    // statement.
    std::vector<Layer> kept = layers(gunzipped(detail));
    const double parts = std::ldexp(1.0, levels);
    bool added = false;
    std::map<std::string, std::string> extra; // layer name: its new features
    for (const Layer &from : layers(gunzipped(coarse))) {
        // A layer has one extent for all its features, so coarse shapes take the extent of the
        // detailed layer they will join.
        double extent = from.extent;
        for (const Layer &l : kept) {
            if (l.name == from.name)
                extent = l.extent;
        }
        std::vector<Box> boxes;
        for (const TileRect &r : open)
            boxes.push_back({r.left * extent, r.top * extent, r.right * extent, r.bottom * extent});
        // With levels 2 and both extents 4096 the scale is 4. In column 1, a coarse x of 1500
        // becomes 6000 - 4096 = 1904.
        const double scale = parts * extent / from.extent;
        const Point shift{column * extent, row * extent};
        std::string &features = extra[from.name];
        for (const std::string &f : from.features) {
            const std::string cut = cutFeature(f, scale, shift, boxes);
            if (!cut.empty()) {
                putBytes(features, 2, cut);
                added = true;
            }
        }
        if (!features.empty() && std::none_of(kept.begin(), kept.end(), [&](const Layer &l) {
                return l.name == from.name;
            })) {
            // Holds the version, name and extent but no features yet; those are added from `extra`
            // when the tile is put together.
            Layer fresh{from.name, extent, {}, {}};
            putNumber(fresh.fields, 15, 2);
            putBytes(fresh.fields, 1, from.name);
            putNumber(fresh.fields, 5, std::uint64_t(extent));
            kept.push_back(std::move(fresh));
        }
    }
    // Nothing fell into the rectangles: the detail goes back byte for byte, still gzipped if it
    // came that way.
    if (!added)
        return std::string(detail);
    std::string out;
    // Fields of a message may be joined by appending, so the new features simply follow the
    // layer's old ones.
    for (const Layer &l : kept)
        putBytes(out, 3, l.fields + extra[l.name]);
    return out;
}

} // namespace marlune::tide
