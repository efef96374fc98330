#include "views/NowEstimate.h"

#include <cmath>
#include <numbers>

NowReport estimateAt(const NowReport &last, const QDateTime &lastAt, const QDateTime &now)
{
    if (!lastAt.isValid() || now <= lastAt)
        return last;
    // The known points: the answer's own moment, then each event it named after it.
    QList<NowReport::Event> points{{QString(), lastAt, QString(), last.value}};
    for (const NowReport::Event &e : last.next)
        if (e.at > lastAt)
            points.append(e);
    NowReport out = last;
    qsizetype i = 1;
    while (i < points.size() && points[i].at <= now)
        ++i;
    if (i == points.size()) {
        out.value = points.back().value;
    } else {
        const NowReport::Event &a = points[i - 1], &b = points[i];
        const double x = double(a.at.msecsTo(now)) / double(a.at.msecsTo(b.at));
        if (i == 1) {
            // The answer's moment is no turn of the curve: only the next event is flat.
            out.value =
                b.value + (a.value - b.value) * (1 - std::cos(std::numbers::pi / 2 * (1 - x)));
        } else {
            out.value =
                (a.value + b.value) / 2 + (a.value - b.value) / 2 * std::cos(std::numbers::pi * x);
        }
        out.rising = b.value > out.value;
    }
    if ((out.value >= 0) != (last.value >= 0))
        out.degrees.reset();
    return out;
}
