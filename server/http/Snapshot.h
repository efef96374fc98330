#pragma once

#include "engine/StationDays.h"
#include "http/Query.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace marlune::tide {

/**
 * Every station in a box at one instant, as JSON for the map's current atlas: for each, its
 * name, agency id, kind, position, value (height on MLLW, or signed speed: flood positive), the
 * way a current sets, whether the water rises or falls, and its next event.
 *
 * A time bar asks for instant after instant of the same stations, so this keeps what it can:
 * the stations' tides for the days last asked for (StationDays), and each station's text that
 * no instant changes (name, id, kind, position, the sets of flood and ebb), written once when
 * made: about 200 bytes a station.
 */
class Snapshots final
{
public:
    explicit Snapshots(const Harmonics &h);

    [[nodiscard]] std::string json(const SnapshotQuery &q, std::chrono::sys_seconds at) const;

private:
    /** Where one station's fixed text ends in text_: its head, then (currents) the set of the
     *  flood, then of the ebb. */
    struct Ends
    {
        std::uint32_t head, flood, ebb;
    };

    void writeStation(std::string &out, std::size_t i, const StationDays::Day &day,
                      const DayInstant &now, const DayInstant &later, const Display &d,
                      bool deeper) const;
    /** Whether station i is a current's deeper bin whose shallower bin lies in the box too. */
    [[nodiscard]] bool deeperInBox(std::size_t i, const SnapshotQuery &q) const;

    const Harmonics &h_;
    StationDays days_;
    std::string text_;
    std::vector<Ends> ends_; // by station index
    // Of each current, the bins of its station that lie shallower: station i's are
    // shallower_[shallowerFrom_[i]] to shallower_[shallowerFrom_[i + 1]].
    std::vector<std::uint32_t> shallowerFrom_, shallower_;
};

} // namespace marlune::tide
