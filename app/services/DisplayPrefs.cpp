/*
 * Keeps five display choices, each a string from a fixed list whose first entry is the default.
 * The constructor fills them from the preferences store; after that a change goes from a setter
 * through store(), which writes to the store first and takes the value into memory only if that
 * worked. The changed() signal serves all five properties, so a listener cannot tell from it which
 * one moved. queryItems() and page() turn choices into query parameters for the tide server and
 * for web pages.
 */
#include "services/DisplayPrefs.h"

#include "Formatter.h"
#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDisplayPrefs, "marlune.prefs", QtWarningMsg)

namespace {

// A missing key and a value outside the list both give the first entry, so known must not be
// empty.
QString stored(DBHelper &db, const char *key, const QStringList &known)
{
    const auto pref = db.getUserPref(QString::fromLatin1(key));
    return pref && known.contains(pref->value) ? pref->value : known.front();
}

} // namespace

DisplayPrefs::DisplayPrefs(QString storageDir, QObject *parent)
    : QObject(parent), m_storageDir(std::move(storageDir)), m_units(unitChoices().front()),
      m_datum(datumChoices().front()), m_clock(clockChoices().front()),
      m_distance(distanceChoices().front()), m_palette(paletteChoices().front())
{
    // Reading would create the store; until the home view has written it, the defaults hold.
    if (!QFileInfo::exists(QDir(m_storageDir).filePath(QLatin1String(DBHelper::prefsFile))))
        return;
    try {
        // A failure part way keeps the values already read and leaves the defaults in the rest.
        DBHelper db(m_storageDir);
        m_units = stored(db, unitsKey, unitChoices());
        m_datum = stored(db, datumKey, datumChoices());
        m_clock = stored(db, clockKey, clockChoices());
        m_distance = stored(db, distanceKey, distanceChoices());
        m_palette = stored(db, paletteKey, paletteChoices());
    } catch (const DatabaseError &) {
        // An unreadable store leaves the defaults; the next change writes it again.
    }
}

QStringList DisplayPrefs::unitChoices()
{
    // In each of these lists the front entry is the default, so a new choice belongs after it.
    return {QStringLiteral("english"), QStringLiteral("metric")};
}

QStringList DisplayPrefs::datumChoices()
{
    return {QStringLiteral("MLLW"), QStringLiteral("MSL"), QStringLiteral("MHHW"),
            QStringLiteral("MHW"),  QStringLiteral("MLW"), QStringLiteral("MTL")};
}

QStringList DisplayPrefs::clockChoices()
{
    return {QStringLiteral("12"), QStringLiteral("24")};
}

QStringList DisplayPrefs::distanceChoices()
{
    return {QStringLiteral("mi"), QStringLiteral("nm"), QStringLiteral("km")};
}

QStringList DisplayPrefs::paletteChoices()
{
    // The order is also the cycle that nextPalette() walks.
    return {QStringLiteral("day"), QStringLiteral("dusk"), QStringLiteral("night")};
}

// The arguments field, key and known must belong to the same choice, or a value would be saved
// under one key and shown as another.
void DisplayPrefs::store(QString &field, const char *key, const QString &value,
                         const QStringList &known)
{
    // Setting the current value again neither writes nor emits.
    if (value == field || !known.contains(value))
        return;
    try {
        DBHelper(m_storageDir).setUserPref(QString::fromLatin1(key), value);
    } catch (const DatabaseError &error) {
        // What the control shows must be what the next start reads.
        qCWarning(lcDisplayPrefs) << "choice not stored:" << error.what();
        emit saveFailed(Formatter::saveFailure(error.cause()));
        return;
    }
    field = value;
    emit changed();
}

void DisplayPrefs::setUnits(const QString &units)
{
    store(m_units, unitsKey, units, unitChoices());
}

void DisplayPrefs::setDatum(const QString &datum)
{
    store(m_datum, datumKey, datum, datumChoices());
}

void DisplayPrefs::setClock(const QString &clock)
{
    store(m_clock, clockKey, clock, clockChoices());
}

void DisplayPrefs::setDistance(const QString &distance)
{
    store(m_distance, distanceKey, distance, distanceChoices());
}

void DisplayPrefs::setPalette(const QString &palette)
{
    store(m_palette, paletteKey, palette, paletteChoices());
}

void DisplayPrefs::nextPalette()
{
    const QStringList all = paletteChoices();
    // From night, index 2, (2 + 1) % 3 gives 0, which is day. A failed save leaves the palette
    // where it was.
    setPalette(all.at((all.indexOf(m_palette) + 1) % all.size()));
}

QueryItems DisplayPrefs::queryItems(const QString &datum) const
{
    QueryItems items;
    if (m_units != unitChoices().front())
        items.append({QStringLiteral("units"), m_units});
    // An empty datum is left out just like MLLW.
    if (!datum.isEmpty() && datum != datumChoices().front())
        items.append({QStringLiteral("datum"), datum});
    if (m_clock != clockChoices().front())
        items.append({QStringLiteral("clock"), m_clock});
    return items;
}

QUrl DisplayPrefs::page(const QUrl &address, const QString &palette, const QString &units,
                        const QString &datum)
{
    if (address.isEmpty())
        return address;
    // Appended to the query as it stands, so that its encoding of the station stays untouched.
    QString query = address.query(QUrl::FullyEncoded);
    // Day turns into an empty value and is skipped below; units and datum are not compared with a
    // default, so english is written when given.
    const std::pair<QString, QString> choices[] = {
        {QStringLiteral("palette"), palette == paletteChoices().front() ? QString() : palette},
        {QStringLiteral("units"), units},
        {QStringLiteral("datum"), datum}};
    for (const auto &[key, value] : choices) {
        // The query id=1 with palette dusk becomes id=1&palette=dusk. Values are percent-encoded
        // so that an ampersand inside one cannot start another item.
        if (!value.isEmpty())
            query += (query.isEmpty() ? "" : "&") + key + u'=' +
                     QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    QUrl url = address;
    url.setQuery(query, QUrl::StrictMode);
    return url;
}
