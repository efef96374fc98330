/*
 * Caches predicted tides by UTC day and station, so that the threads answering requests share the
 * work. around() finds or makes a day's sheet under the mutex and returns a Day that shares
 * ownership of it. Day::of() then fills the station's slot in that sheet on first use, without the
 * mutex. The StationDay there gives the next event and the value at an instant, which
 * Day::instant() must have turned from the same day's start.
 */
#include "engine/StationDays.h"

#include <algorithm>

namespace marlune::tide {

using namespace std::chrono;

namespace {

double toSeconds(sys_seconds t)
{
    return static_cast<double>(t.time_since_epoch().count());
}

} // namespace

StationDay::StationDay(const Harmonics &h, const Station &s, sys_days day)
{
    // Even for the day's last second, at + lookAhead stays before this end, so nextAfter() never
    // looks past the events found.
    const sys_seconds end = day + days{1} + lookAhead;
    if (s.type == StationType::Reference) {
        events_ = predictEvents(h, s, day, end);
        sum_.emplace(harmonicCurveFor(h, s, day, end));
        phasors_ = sum_->phasorsAt(toSeconds(day));
    } else {
        events_ = predictEvents(h, s, day - subordinateCurveMargin, end);
    }
}

const TideEvent *StationDay::nextAfter(sys_seconds at) const
{
    const auto next =
        std::upper_bound(events_.begin(), events_.end(), at,
                         [](sys_seconds t, const TideEvent &e) { return t < e.time; });
    if (next == events_.end() || next->time >= at + lookAhead)
        return nullptr;
    return &*next;
}

double StationDay::valueAt(const DayInstant &at) const
{
    return sum_ ? sum_->display(sum_->at(phasors_, at.turns)) : curveThroughEventsAt(events_, at.t);
}

struct StationDays::Sheet
{
    Sheet(const Harmonics &harmonics, sys_days d)
        : h(harmonics), day(d), slots(harmonics.stations.size())
    {}
    ~Sheet()
    {
        for (auto &slot : slots)
            delete slot.load();
    }
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;

    const Harmonics &h;
    const sys_days day;
    // Filled once each, by whichever thread first asks; a thread that loses the race to
    // fill one drops its copy.
    std::vector<std::atomic<const StationDay *>> slots;
};

StationDays::StationDays(const Harmonics &h, std::size_t daysKept)
    : h_(h), daysKept_(std::max<std::size_t>(daysKept, 1))
{}

StationDays::~StationDays() = default;

StationDays::Day StationDays::around(sys_seconds at) const
{
    // Floor rather than truncation, so that an instant before 1970 also lands in the day that
    // holds it.
    const sys_days day = floor<days>(at);
    const std::lock_guard lock(mutex_);
    auto found = std::find_if(sheets_.begin(), sheets_.end(),
                              [day](const auto &sheet) { return sheet->day == day; });
    if (found != sheets_.end()) {
        sheets_.splice(sheets_.begin(), sheets_, found);
    } else {
        sheets_.push_front(std::make_shared<Sheet>(h_, day));
        // This gives up only the list's share: a Day still holding the sheet keeps it and its
        // StationDays alive. As daysKept_ is at least 1, the sheet just added stays.
        if (sheets_.size() > daysKept_)
            sheets_.pop_back();
    }
    return Day(sheets_.front());
}

DayInstant StationDays::Day::instant(sys_seconds t) const
{
    return {t, ConstituentTurns(sheet_->h, toSeconds(sheet_->day), toSeconds(t))};
}

std::atomic<const StationDay *> &StationDays::Day::slotOf(const Station &s) const
{
    // The index is the station's offset in the vector, so s must be an element of this sheet's
    // h.stations, not a copy.
    return sheet_->slots[static_cast<std::size_t>(&s - sheet_->h.stations.data())];
}

bool StationDays::Day::knows(const Station &s) const
{
    return slotOf(s).load(std::memory_order_acquire) != nullptr;
}

const StationDay &StationDays::Day::of(const Station &s) const
{
    auto &slot = slotOf(s);
    if (const StationDay *known = slot.load(std::memory_order_acquire))
        return *known;
    auto made = std::make_unique<StationDay>(sheet_->h, s, sheet_->day);
    const StationDay *expected = nullptr;
    // On failure the exchange puts the winner's pointer in `expected`, with acquire order so that
    // its contents are visible here.
    if (slot.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
        return *made.release();
    return *expected;
}

} // namespace marlune::tide
