/*
 * Turns each position change into a lookup of the nearest place and shows the answer as text.
 * ask() starts the lookup, and setText() signals only when the text differs. A failed lookup or an
 * unknown position empties the text.
 */
#include "views/NearPlace.h"

#include "Marlune.h"
#include "services/ReverseGeoLocate/ReverseGeoLocate.h"
#include "services/live/LiveWater.h"
#include "views/LiveWords.h"

#include <cmath>

NearPlace::NearPlace(Marlune *app, QObject *parent) : QObject(parent), m_app(app)
{
    connect(app, &Marlune::positionChanged, this, &NearPlace::ask);
    ask();
}

void NearPlace::ask()
{
    const double lat = m_app->lat();
    const double lon = m_app->lon();
    // Counted before the NaN check, so losing the position also outdates a lookup still under way,
    // and its late answer cannot bring the text back.
    const int asked = ++m_asked;
    if (std::isnan(lat) || std::isnan(lon)) {
        setText({});
        return;
    }
    m_app->liveWater()->places()->nearest(
        this, lat, lon,
        [this, asked](const Place &p, const QDateTime &) {
            if (asked == m_asked)
                setText(LiveWords::near(p));
        },
        // The line keeps to the coordinates: where the names are is for the log alone.
        [this, asked](const LiveFailure &) {
            if (asked == m_asked)
                setText({});
        });
}

void NearPlace::setText(const QString &text)
{
    if (std::exchange(m_text, text) != text)
        emit changed();
}
