/*
 * Decides which position the app measures from and passes it, with the reason for it, to a sink.
 * locate() starts the sensor or falls back to the stored position; sensor reports then arrive in
 * onPosition() and failures in onError(). The paths that change the position end in show(), which
 * sets the kind and coordinates together. The preferences store carries the position and the
 * sensor choice from one start to the next, and a failing store is logged.
 */
#include "services/Locator.h"

#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"

#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcLocator, "marlune.position", QtWarningMsg)

namespace {

const QString kAutoLocate = QStringLiteral("AutoLocate");
const QString kUserLat = QStringLiteral("UserLat");
const QString kUserLon = QStringLiteral("UserLon");
// The stored position of a fresh install (Miami), which no fix has replaced.
constexpr double kDefaultLat = 25.79;
// useStored() compares with this pair exactly after m_reduce, so the reduction must leave both
// numbers unchanged for Default to be recognised.
constexpr double kDefaultLon = -80.22;

/** A stored coordinate as a number: empty or absent is 0, anything else that is no number NaN. */
double storedNumber(const std::optional<UserPrefs> &pref)
{
    const QString text = pref ? pref->value.trimmed() : QString();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : std::nan("");
}

QString storedText(double value)
{
    // Writes the fewest digits that read back as the same double, so 25.79 is stored as "25.79"
    // and storedNumber() returns it unchanged.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

Locator::Locator(QString storageDir, SourceFactory sources, Sink sink, Reduce reduce,
                 QObject *parent)
    : QObject(parent), m_storageDir(std::move(storageDir)), m_sources(std::move(sources)),
      m_sink(std::move(sink)), m_reduce(reduce)
{}

void Locator::locate(const QString &autoLocate)
{
    // The old source must go first: m_source is then null, and the test below tells whether a new
    // one was made.
    stopSensor();
    if (autoLocate == QLatin1String("true") && m_sources)
        m_source = m_sources(this);
    if (!m_source) {
        useStored();
        return;
    }
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &Locator::onPosition);
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, &Locator::onError);
    m_source->setUpdateInterval(firstInterval);
    m_source->startUpdates();
    // The stored position stands in until the first fix, which may never come.
    m_waitingForFix = true;
    // The waiting flag is set before this call so that the statusChanged() from show() already
    // carries it.
    useStored();
}

void Locator::useStored()
{
    try {
        DBHelper db(m_storageDir);
        const double lat = m_reduce(storedNumber(db.getUserPref(kUserLat)));
        const double lon = m_reduce(storedNumber(db.getUserPref(kUserLon)));
        const std::optional<UserPrefs> autoLocate = db.getUserPref(kAutoLocate);
        // Read from the store, not from the argument of locate(); a missing value counts as set by
        // hand.
        const bool byHand = !autoLocate || autoLocate->value != QLatin1String("true");
        // The default pair is tested first and wins over the other two kinds. An unreadable number
        // is NaN, equals nothing, and so never gives Default.
        show(lat == kDefaultLat && lon == kDefaultLon ? Default
             : byHand                                 ? HandSet
                                                      : LastKnown,
             lat, lon);
    } catch (const DatabaseError &e) {
        qCWarning(lcLocator) << "stored position unreadable:" << e.what();
    }
}

void Locator::onPosition(const QGeoPositionInfo &info)
{
    if (!info.isValid())
        return;
    // The report may refer to the source's own storage, which a new interval resets.
    const QGeoCoordinate where = info.coordinate();
    const double lat = m_reduce(where.latitude());
    const double lon = m_reduce(where.longitude());
    m_waitingForFix = false;
    show(Fix, lat, lon);
    // Listeners told by show() may have stopped the sensor, which nulls m_source. From here
    // reports are asked for every ten minutes instead of every 100 ms.
    if (m_source)
        m_source->setUpdateInterval(laterInterval);
    try {
        DBHelper db(m_storageDir);
        db.setUserPref(kUserLat, storedText(lat));
        db.setUserPref(kUserLon, storedText(lon));
    } catch (const DatabaseError &e) {
        qCWarning(lcLocator) << "fix not stored:" << e.what();
    }
}

void Locator::onError(QGeoPositionInfoSource::Error error)
{
    if (error == QGeoPositionInfoSource::AccessError) {
        // Denied: no position at all, and not the stored one in its place.
        m_waitingForFix = false;
        show(Unknown, std::nan(""), std::nan(""));
        emit denied();
        return;
    }
    qCWarning(lcLocator) << "position source failed:" << error;
    // A fix already held stays valid. Otherwise the wait ends and the stored position remains; the
    // source is kept, so a later report can still bring a fix.
    if (m_kind == Fix)
        return;
    m_waitingForFix = false;
    emit statusChanged();
}

void Locator::setByHand(double lat, double lon)
{
    // NaN needs its own test because its comparisons with 90 and 180 are false. The limits
    // themselves are accepted.
    if (std::isnan(lat) || std::isnan(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
        return;
    stopSensor();
    m_waitingForFix = false;
    lat = m_reduce(lat);
    lon = m_reduce(lon);
    try {
        DBHelper db(m_storageDir);
        db.setUserPref(kAutoLocate, QStringLiteral("false"));
        db.setUserPref(kUserLat, storedText(lat));
        db.setUserPref(kUserLon, storedText(lon));
    } catch (const DatabaseError &e) {
        qCWarning(lcLocator) << "hand-set position not stored:" << e.what();
    }
    // Shown even when storing failed, so the choice holds at least for this run.
    show(HandSet, lat, lon);
}

void Locator::useSensor()
{
    try {
        // Stored before locate(), because useStored() reads this value again to choose between
        // HandSet and LastKnown.
        DBHelper(m_storageDir).setUserPref(kAutoLocate, QStringLiteral("true"));
    } catch (const DatabaseError &e) {
        qCWarning(lcLocator) << "sensor choice not stored:" << e.what();
    }
    locate(QStringLiteral("true"));
}

void Locator::stopSensor()
{
    m_waitingForFix = false;
    // Deleting the source also drops its connections, and the QPointer becomes null.
    delete m_source;
}

void Locator::show(Kind kind, double lat, double lon)
{
    m_kind = kind;
    m_lat = lat;
    m_lon = lon;
    // The fields are set before the sink runs, so isStandIn() already answers for the new position
    // there.
    m_sink(lat, lon);
    emit statusChanged();
}
