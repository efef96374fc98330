/*
 * Serves basemap tiles out of an SQLite file to several threads at once. Opening it checks the
 * file, reads the zoom range, the tile that stands for filled land and the boxes with detail, and
 * leaves that first connection in a pool. A request borrows a connection, looks the tile up, asks
 * the ancestors when it is left out, and fills the parts beyond the boxes from a coarser tile. The
 * mutex guards the pool alone, so reading goes on in parallel. Each connection carries a deadline
 * that stops statements running too long.
 */
#include "tiles/MbTiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sqlite3.h>
#include <stdexcept>

namespace marlune::tide {

namespace {

using Clock = std::chrono::steady_clock;

// A tile set is a file of our own making, but any file may stand in its place: a `tiles`
// that is a view (a recursive one never ends) must not hold the start or a request.
constexpr std::chrono::seconds openingTime{5};
// Shared by all the lookups of one request, ancestors and coarse tile included.
constexpr std::chrono::seconds tileTime{1};

} // namespace

// One connection with its prepared lookup, for one thread at a time. SQLite holds the address of
// `deadline`, so a Reader must stay where it was made and is passed around by pointer.
struct MbTiles::Reader
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *select = nullptr;
    Clock::time_point deadline = Clock::time_point::max();

    /** SQLite's statements on this connection stop once `limit` has passed from now. */
    void allow(std::chrono::seconds limit) { deadline = Clock::now() + limit; }

    ~Reader()
    {
        // The statement goes first, as sqlite3_close() refuses a connection that still has one.
        // Both calls accept null, which covers a Reader whose opening failed halfway.
        sqlite3_finalize(select);
        sqlite3_close(db);
    }
};

namespace {

[[noreturn]] void fail(const std::string &path, const std::string &why)
{
    throw std::runtime_error("cannot read basemap tiles " + path + ": " + why);
}

int overdue(void *reader)
{
    // Anything but zero makes SQLite give up the running statement with SQLITE_INTERRUPT, which
    // the callers turn into tooSlow().
    return Clock::now() > *static_cast<const Clock::time_point *>(reader) ? 1 : 0;
}

[[noreturn]] void tooSlow(const std::string &path)
{
    fail(path, "reading it takes too long");
}

/** The zoom range the file holds; its metadata may be missing or wrong. */
std::pair<int, int> zoomRange(sqlite3 *db, const std::string &path)
{
    sqlite3_stmt *s = nullptr;
    // An upside-down range means no tiles, and the constructor refuses it. An empty table still
    // answers with one row, of nulls, and so leaves the range like this.
    std::pair<int, int> range{0, -1};
    int step = SQLITE_ERROR;
    if (sqlite3_prepare_v2(db, "SELECT min(zoom_level), max(zoom_level) FROM tiles", -1, &s,
                           nullptr) == SQLITE_OK) {
        step = sqlite3_step(s);
        if (step == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
            range = {sqlite3_column_int(s, 0), sqlite3_column_int(s, 1)};
    }
    // Before tooSlow() throws, or the statement would stay open.
    sqlite3_finalize(s);
    if (step == SQLITE_INTERRUPT)
        tooSlow(path);
    return range;
}

} // namespace

MbTiles::MbTiles(const std::string &path) : path_(path)
{
    if (!std::filesystem::is_regular_file(path_))
        fail(path_, "no such file");
    auto reader = openReader();
    // One allowance for the three readings below together.
    reader->allow(openingTime);
    std::tie(minZoom_, maxZoom_) = zoomRange(reader->db, path_);
    if (maxZoom_ < minZoom_)
        fail(path_, "it holds no tiles");
    // Has to come before the boxes, which are read only when filledFrom_ is at least 1.
    readFilledTile(*reader);
    readDetailedBoxes(*reader);
    idle_.push_back(std::move(reader));
}

// Defined here because destroying the pooled readers needs the whole Reader type.
MbTiles::~MbTiles() = default;

std::unique_ptr<MbTiles::Reader> MbTiles::openReader() const
{
    auto r = std::make_unique<Reader>();
    // A failed open can still leave a handle, which supplies the message and is closed by the
    // Reader. NOMUTEX leaves out SQLite's own locking, which suits a connection lent to one thread
    // at a time.
    if (sqlite3_open_v2(path_.c_str(), &r->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        fail(path_, r->db ? sqlite3_errmsg(r->db) : "out of memory");
    // Asks about every thousand steps of SQLite's virtual machine, so a statement that yields no
    // row can be stopped too.
    sqlite3_progress_handler(r->db, 1000, overdue, &r->deadline);
    if (sqlite3_prepare_v2(r->db,
                           "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND "
                           "tile_column = ?2 AND tile_row = ?3",
                           -1, &r->select, nullptr) != SQLITE_OK)
        fail(path_, sqlite3_errmsg(r->db));
    return r;
}

void MbTiles::readFilledTile(Reader &r)
{
    sqlite3_stmt *s = nullptr;
    int step = SQLITE_ERROR;
    // A file without these tables fails to prepare, and both members keep the values they had.
    if (sqlite3_prepare_v2(
            r.db,
            "SELECT (SELECT tile_data FROM filled_tile), (SELECT value FROM metadata "
            "WHERE name = 'marlune:filled_from')",
            -1, &s, nullptr) == SQLITE_OK &&
        (step = sqlite3_step(s)) == SQLITE_ROW && sqlite3_column_type(s, 0) == SQLITE_BLOB &&
        sqlite3_column_type(s, 1) != SQLITE_NULL) {
        filled_.assign(static_cast<const char *>(sqlite3_column_blob(s, 0)),
                       sqlite3_column_bytes(s, 0));
        filledFrom_ = sqlite3_column_int(s, 1);
    }
    sqlite3_finalize(s);
    if (step == SQLITE_INTERRUPT)
        tooSlow(path_);
}

void MbTiles::readDetailedBoxes(Reader &r)
{
    sqlite3_stmt *s = nullptr;
    // The coarse tile is taken from one zoom above filledFrom_, so that zoom must not fall below
    // 0.
    if (filledFrom_ < 1 ||
        sqlite3_prepare_v2(r.db, "SELECT west, east, south, north FROM detailed_box", -1, &s,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return; // an older tile set: its detail reaches as far as its tiles
    }
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(s)) == SQLITE_ROW)
        boxes_.push_back({sqlite3_column_double(s, 0), sqlite3_column_double(s, 1),
                          sqlite3_column_double(s, 2), sqlite3_column_double(s, 3)});
    sqlite3_finalize(s);
    if (step == SQLITE_INTERRUPT)
        tooSlow(path_);
}

std::vector<TileRect> MbTiles::beyondBoxes(TileId id) const
{
    // Where the boxes fall in the tile, in parts of its side (Web Mercator).
    const double n = std::ldexp(1.0, id.z);
    // At zoom 3 the world is 8 tiles wide, so longitude -74 lies at 106 / 360 * 8 = 2.36, which is
    // 0.36 of the way across column 2.
    const auto column = [&](double lon) {
        return std::clamp((lon + 180) / 360 * n - id.x, 0.0, 1.0);
    };
    const auto row = [&](double lat) {
        // The projection runs to infinity at the poles, so latitudes stop just past the edge of
        // the square map.
        const double phi = std::clamp(lat, -85.06, 85.06) * std::numbers::pi / 180;
        return std::clamp((1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * n - id.y, 0.0,
                          1.0);
    };
    std::vector<TileRect> inside;
    for (const GeoBox &b : boxes_) {
        const TileRect r{column(b.west), row(b.north), column(b.east), row(b.south)};
        // Clamping gives a box outside the tile two equal edges, so it drops out here.
        if (r.left < r.right && r.top < r.bottom)
            inside.push_back(r);
    }
    // The tile cut along every edge of those boxes: the pieces no box covers, joined
    // along each row.
    std::vector<double> xs{0, 1}, ys{0, 1};
    for (const TileRect &r : inside) {
        xs.insert(xs.end(), {r.left, r.right});
        ys.insert(ys.end(), {r.top, r.bottom});
    }
    for (auto *cuts : {&xs, &ys}) {
        std::sort(cuts->begin(), cuts->end());
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    std::vector<TileRect> open;
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        bool running = false;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            // No box edge runs through the inside of a piece, so its middle speaks for all of it.
            const double x = (xs[i] + xs[i + 1]) / 2, y = (ys[j] + ys[j + 1]) / 2;
            const bool covered = std::any_of(inside.begin(), inside.end(), [&](const TileRect &r) {
                return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
            });
            if (covered)
                running = false;
            else if (running)
                open.back().right = xs[i + 1];
            else
                open.push_back({xs[i], ys[j], xs[i + 1], ys[j + 1]});
            // A box over the right half gives the cuts 0, 0.5 and 1 and leaves one open piece,
            // from 0 to 0.5. A box over the whole tile leaves none.
            running = running || !covered;
        }
    }
    return open;
}

std::optional<std::string> MbTiles::stored(Reader &r, TileId id) const
{
    // MBTiles numbers rows from the south (TMS).
    const int row = (1 << id.z) - 1 - id.y;
    sqlite3_bind_int(r.select, 1, id.z);
    sqlite3_bind_int(r.select, 2, id.x);
    // At zoom 3, row 2 from the north is stored as 8 - 1 - 2 = 5.
    sqlite3_bind_int(r.select, 3, row);
    std::optional<std::string> data;
    const int step = sqlite3_step(r.select);
    if (step == SQLITE_ROW) {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(r.select, 0));
        // A row without data becomes an empty string, which tile() keeps apart from no row at all.
        // The bytes are copied now because the reset below ends their life.
        data.emplace(bytes ? std::string(bytes, sqlite3_column_bytes(r.select, 0)) : "");
    }
    // Done before any throw, so the next borrower finds the statement ready to bind.
    sqlite3_reset(r.select);
    if (step == SQLITE_INTERRUPT)
        tooSlow(path_);
    return data;
}

std::optional<std::string> MbTiles::tile(TileId id) const
{
    std::unique_ptr<Reader> r;
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            r = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    // Every pooled reader is out on loan, so another is opened, without holding the lock.
    if (!r)
        r = openReader();
    // Back to the pool however the reading ends.
    const auto pooled = [this](Reader *reader) {
        const std::lock_guard lock(mutex_);
        idle_.emplace_back(reader);
    };
    // The deleter puts the reader back instead of destroying it, also when a lookup throws.
    const std::unique_ptr<Reader, decltype(pooled)> lease(r.release(), pooled);

    lease->allow(tileTime);
    auto data = stored(*lease, id);
    // Left out: the nearest stored ancestor says whether it is wholly land.
    for (TileId up = id; !data && up.z > filledFrom_ && filledFrom_ >= 0;) {
        // The parent holds this tile in one of its quarters: 9, 12 at zoom 5 lies in 4, 6 at zoom
        // 4. The climb ends at filledFrom_ at the latest.
        up = {up.z - 1, up.x / 2, up.y / 2};
        // The first ancestor found settles it: the filled tile is passed down as it is, and any
        // other means empty here.
        if (const auto ancestor = stored(*lease, up))
            data = *ancestor == filled_ ? ancestor : std::optional<std::string>(std::string());
    }
    // Beyond the detailed boxes, the world's coarse tile above.
    if (boxes_.empty() || id.z < filledFrom_)
        return data;
    const std::vector<TileRect> open = beyondBoxes(id);
    if (open.empty())
        return data;
    // With filledFrom_ 8, a tile at zoom 10 is 3 levels below zoom 7. Its x of 300 gives 300 >> 3
    // = 37 above and column 300 - 296 = 4 within that tile.
    const int levels = id.z - filledFrom_ + 1;
    const TileId above{filledFrom_ - 1, id.x >> levels, id.y >> levels};
    const auto coarse = stored(*lease, above);
    if (!coarse)
        return data;
    // A tile with no data of its own goes in as empty, so the result then holds just the coarse
    // shapes.
    return withCoarseFill(data.value_or(std::string()), *coarse, levels, id.x - (above.x << levels),
                          id.y - (above.y << levels), open);
}

} // namespace marlune::tide
