#pragma once

#include "tiles/CoarseFill.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace marlune::tide {

/** Tile address in the XYZ scheme: row 0 is the northernmost. */
struct TileId
{
    int z = 0;
    int x = 0;
    int y = 0;
};

/**
 * A read-only MBTiles file of vector tiles. Safe to use from many threads: each
 * reader takes a connection of its own from a small pool.
 *
 * A tile set may leave out the tiles that are wholly land under a parent that is wholly
 * land too (tools/basemap does): its table `filled_tile` holds that tile's bytes and its
 * metadata "marlune:filled_from" the shallowest zoom they are left out under. Such a
 * tile is found through its nearest stored ancestor.
 *
 * From that zoom on, the tile set may have detail only inside boxes (its table
 * `detailed_box`: west, east, south, north in degrees). Where a tile reaches beyond them,
 * the world's tile of the zoom above fills the rest, scaled up (tiles/CoarseFill.h).
 */
class MbTiles final
{
public:
    /**
     * Opens `path`; throws std::runtime_error naming the file when it is not an MBTiles file
     * or its tiles cannot be counted within a few seconds.
     */
    explicit MbTiles(const std::string &path);
    ~MbTiles();
    MbTiles(const MbTiles &) = delete;
    MbTiles &operator=(const MbTiles &) = delete;

    [[nodiscard]] int minZoom() const { return minZoom_; }
    [[nodiscard]] int maxZoom() const { return maxZoom_; }

    /**
     * The stored bytes of a tile (gzipped as stored), one made of them and the coarse tile
     * above where it reaches beyond the detailed boxes (not gzipped), or nothing when there
     * is none. Throws std::runtime_error when the file takes more than a second to give it
     * or holds a tile it cannot read.
     */
    [[nodiscard]] std::optional<std::string> tile(TileId id) const;

private:
    struct Reader;
    [[nodiscard]] std::unique_ptr<Reader> openReader() const;
    [[nodiscard]] std::optional<std::string> stored(Reader &r, TileId id) const;
    void readFilledTile(Reader &r);
    void readDetailedBoxes(Reader &r);
    /** The parts of a tile that no detailed box covers, as whole rectangles. */
    [[nodiscard]] std::vector<TileRect> beyondBoxes(TileId id) const;

    std::string path_;
    int minZoom_ = 0;
    int maxZoom_ = 0;
    std::string filled_;
    int filledFrom_ = -1; // -1: nothing left out
    struct GeoBox
    {
        double west, east, south, north;
    };
    std::vector<GeoBox> boxes_; // empty: detail everywhere it is stored
    mutable std::mutex mutex_;
    mutable std::vector<std::unique_ptr<Reader>> idle_;
};

} // namespace marlune::tide
