/*
 * Turns the bytes of a map tile into layers, features and point lists that tests can query.
 * Compressed input goes through gunzip first, then decodeTile walks the outer message and hands
 * each nested slice to layer, feature and geometry in turn. Every level runs the same loop over
 * its own Wire cursor: read a key, take the fields it knows, skip the rest. Malformed bytes
 * surface as std::runtime_error from whichever level meets them, while gunzip reports failure by
 * an empty string.
 */
#include "VectorTile.h"

#include <stdexcept>
#include <zlib.h>

namespace marlune::tide::test {

namespace {

/** Protobuf wire format: varints and length-delimited fields, nothing more is needed. */
class Wire
{
public:
    explicit Wire(std::string_view bytes) : p_(bytes) {}

    [[nodiscard]] bool done() const { return p_.empty(); }

    // Seven payload bits per byte, lowest group first, with the high bit meaning more follow: AC
    // 02 gives 0x2C + (2 << 7) = 300. Ten bytes without an end is an error.
    std::uint64_t varint()
    {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p_.empty())
                throw std::runtime_error("truncated varint");
            const auto b = static_cast<unsigned char>(p_.front());
            p_.remove_prefix(1);
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw std::runtime_error("overlong varint");
    }

    // The result is a view into the original buffer, not a copy, so that buffer must outlive it.
    // The length is checked before the cursor moves.
    std::string_view bytes()
    {
        const auto n = varint();
        if (n > p_.size())
            throw std::runtime_error("truncated field");
        const auto s = p_.substr(0, n);
        p_.remove_prefix(n);
        return s;
    }

    // An unknown field still has to be consumed exactly, or the next key would be read from the
    // middle of its payload.
    void skip(int wireType)
    {
        switch (wireType) {
        case 0:
            varint();
            break;
        case 1:
            take(8);
            break;
        case 2:
            bytes();
            break;
        case 5:
            take(4);
            break;
        default:
            throw std::runtime_error("unknown wire type");
        }
    }

private:
    void take(std::size_t n)
    {
        if (n > p_.size())
            throw std::runtime_error("truncated fixed field");
        p_.remove_prefix(n);
    }

    std::string_view p_;
};

std::vector<std::uint32_t> packed(std::string_view bytes)
{
    std::vector<std::uint32_t> v;
    Wire w(bytes);
    while (!w.done())
        v.push_back(static_cast<std::uint32_t>(w.varint()));
    return v;
}

// Even codes are non-negative and odd ones negative: 4 gives 2, while 3 gives 1 ^ 0xFFFFFFFF = -2.
// Staying unsigned until the cast keeps the negation well defined.
std::int32_t unzigzag(std::uint32_t v)
{
    return static_cast<std::int32_t>((v >> 1) ^ (~(v & 1) + 1));
}

/** Geometry commands: MoveTo 1, LineTo 2, ClosePath 7, with zigzag deltas. */
std::vector<std::vector<TilePoint>> geometry(const std::vector<std::uint32_t> &cmds)
{
    std::vector<std::vector<TilePoint>> parts;
    // The cursor carries over from part to part, since each MoveTo is relative to the last point
    // read; ClosePath leaves it alone.
    std::int32_t x = 0, y = 0;
    for (std::size_t i = 0; i < cmds.size();) {
        // The low three bits are the command, the rest its repeat count: 18 is LineTo with two
        // points, so four parameters follow.
        const auto id = cmds[i] & 7, count = cmds[i] >> 3;
        ++i;
        if (id == 7) {
            if (parts.empty() || parts.back().empty())
                throw std::runtime_error("ClosePath without a path");
            // Repeats the first point, so a closed ring ends where it began.
            parts.back().push_back(parts.back().front());
            continue;
        }
        if (id != 1 && id != 2)
            throw std::runtime_error("unknown geometry command");
        for (std::uint32_t k = 0; k < count; ++k, i += 2) {
            if (i + 1 >= cmds.size())
                throw std::runtime_error("truncated geometry");
            x += unzigzag(cmds[i]);
            y += unzigzag(cmds[i + 1]);
            // Each MoveTo point opens its own part, so a count of three yields three one-point
            // parts.
            if (id == 1)
                parts.emplace_back();
            else if (parts.empty())
                throw std::runtime_error("LineTo without MoveTo");
            parts.back().push_back({double(x), double(y)});
        }
    }
    return parts;
}

TileFeature feature(std::string_view bytes)
{
    TileFeature f;
    Wire w(bytes);
    while (!w.done()) {
        const auto key = w.varint();
        // A key is the field number shifted left by three, plus the wire type. Comparing both
        // together sends a known number with another wire type to skip.
        if (key == (3 << 3 | 0))
            f.type = static_cast<int>(w.varint());
        else if (key == (4 << 3 | 2))
            f.parts = geometry(packed(w.bytes()));
        else
            w.skip(key & 7);
    }
    return f;
}

TileLayer layer(std::string_view bytes)
{
    TileLayer l;
    Wire w(bytes);
    while (!w.done()) {
        const auto key = w.varint();
        if (key == (1 << 3 | 2))
            l.name = std::string(w.bytes());
        else if (key == (2 << 3 | 2))
            l.features.push_back(feature(w.bytes()));
        else if (key == (5 << 3 | 0))
            l.extent = static_cast<unsigned>(w.varint());
        else
            w.skip(key & 7);
    }
    return l;
}

} // namespace

std::string gunzip(std::string_view gz)
{
    z_stream z{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // wrapper.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gz.data()));
    z.avail_in = static_cast<uInt>(gz.size());
    std::string out;
    char buf[16384];
    int rc = Z_OK;
    // Each pass drains one buffer. Input that stops early ends the loop too, because inflate then
    // returns Z_BUF_ERROR, and only Z_STREAM_END counts as success.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string{};
}

std::vector<TileLayer> decodeTile(std::string_view pbf)
{
    std::vector<TileLayer> layers;
    Wire w(pbf);
    while (!w.done()) {
        const auto key = w.varint();
        if (key == (3 << 3 | 2))
            layers.push_back(layer(w.bytes()));
        else
            w.skip(key & 7);
    }
    return layers;
}

// Counts the edges crossed by a ray from p towards larger x; each flips the answer, so a hole's
// ring cancels the one around it. Comparing y with a strict > on both ends counts a shared vertex
// once and passes over horizontal edges, which would otherwise divide by zero. For an empty ring,
// j wraps around but the loop never runs.
bool insidePolygons(const TileLayer &layer, TilePoint p)
{
    bool inside = false;
    for (const auto &f : layer.features) {
        if (f.type != 3)
            continue;
        for (const auto &ring : f.parts)
            for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
                if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
                    p.x < (ring[j].x - ring[i].x) * (p.y - ring[i].y) / (ring[j].y - ring[i].y) +
                              ring[i].x)
                    inside = !inside;
    }
    return inside;
}

} // namespace marlune::tide::test
