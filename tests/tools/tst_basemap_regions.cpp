// The basemap's detailed boxes against the station catalogue the build produced: every
// station and the water round it lie in a box, and the boxes keep the rules the basemap
// build relies on.
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

struct Box
{
    QString name;
    double west, east, south, north;

    bool contains(double lat, double lon) const
    {
        return west <= lon && lon < east && south <= lat && lat < north;
    }
};

/** The rows of one of the basemap's tables, comments left out. */
QList<QStringList> rows(const QString &file)
{
    QFile f(QStringLiteral(MARLUNE_BASEMAP_TOOL_DIR "/") + file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qUtf8Printable(f.fileName()));
    QList<QStringList> out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            out << line.split(QLatin1Char('\t'));
    }
    return out;
}

QList<Box> detailedBoxes()
{
    QList<Box> boxes;
    for (const QString &file :
         {QStringLiteral("regions.tsv"), QStringLiteral("station-regions.tsv")}) {
        for (const QStringList &r : rows(file)) {
            if (r.size() != 5)
                qFatal("%s: a box needs five fields: %s", qUtf8Printable(file),
                       qUtf8Printable(r.join(QLatin1Char(' '))));
            boxes << Box{r[0], r[1].toDouble(), r[2].toDouble(), r[3].toDouble(), r[4].toDouble()};
        }
    }
    return boxes;
}

/** A point @p km along a bearing, by a flat earth: close enough over a few tens of km. */
QPointF offset(double lat, double lon, double northKm, double eastKm)
{
    const double kmPerDegree = 111.2;
    double toLon = lon + eastKm / (kmPerDegree * std::cos(lat * M_PI / 180));
    toLon = toLon >= 180 ? toLon - 360 : toLon < -180 ? toLon + 360 : toLon;
    return {std::clamp(lat + northKm / kmPerDegree, -89.999, 89.999), toLon};
}

} // namespace

class BasemapRegionsTest : public QObject
{
    Q_OBJECT

    QSqlDatabase db;
    QList<Box> boxes;

    bool covered(QPointF latLon) const
    {
        return std::any_of(boxes.begin(), boxes.end(),
                           [&](const Box &b) { return b.contains(latLon.x(), latLon.y()); });
    }

private slots:
    void initTestCase()
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QStringLiteral(MARLUNE_CATALOGUE_FILE));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        boxes = detailedBoxes();
        QVERIFY(!boxes.isEmpty());
    }

    // A station is a harbour or a channel: its approaches are drawn in detail too, some
    // 20 km each way.
    void everyStationAndTheWaterRoundItIsDetailed()
    {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select Description, Lat, Lon from tidestations")));
        QStringList outside;
        int stations = 0;
        while (q.next()) {
            ++stations;
            const double lat = q.value(1).toDouble(), lon = q.value(2).toDouble();
            const double reach = 20;
            for (const QPointF p :
                 {offset(lat, lon, 0, 0), offset(lat, lon, reach, 0), offset(lat, lon, -reach, 0),
                  offset(lat, lon, 0, reach), offset(lat, lon, 0, -reach)}) {
                if (!covered(p)) {
                    outside << QStringLiteral("%1 (%2, %3)")
                                   .arg(q.value(0).toString())
                                   .arg(p.x(), 0, 'f', 3)
                                   .arg(p.y(), 0, 'f', 3);
                    break;
                }
            }
        }
        QVERIFY(stations > 8000);
        QVERIFY2(outside.isEmpty(),
                 qPrintable(QStringLiteral("%1 stations lack detail round them, among them:\n%2\n"
                                           "Write the boxes again: tools/basemap/"
                                           "station-regions.py CATALOGUE > "
                                           "tools/basemap/station-regions.tsv")
                                .arg(outside.size())
                                .arg(outside.mid(0, 10).join(QLatin1Char('\n')))));
    }

    // The build cuts each regional band's cells out of the boxes: they must fall on whole
    // cells of every such band, lie on the globe, and never overlap (a tile would be cut
    // twice, and its two halves drawn one over the other).
    void boxesAreWholeCellsOnTheGlobeAndApart()
    {
        QList<double> cells;
        for (const QStringList &band : rows(QStringLiteral("bands.tsv"))) {
            if (band.value(3) == QStringLiteral("regions"))
                cells << band.value(4).toDouble();
        }
        QVERIFY(!cells.isEmpty());
        for (const Box &b : std::as_const(boxes)) {
            for (const double cell : std::as_const(cells)) {
                for (const double edge : {b.west, b.east, b.south, b.north})
                    QVERIFY2(std::fmod(edge, cell) == 0, qPrintable(b.name));
            }
            QVERIFY2(-180 <= b.west && b.west < b.east && b.east <= 180, qPrintable(b.name));
            QVERIFY2(-90 <= b.south && b.south < b.north && b.north <= 90, qPrintable(b.name));
        }
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                const Box &a = boxes[i], &b = boxes[j];
                const bool apart = a.east <= b.west || b.east <= a.west || a.north <= b.south ||
                                   b.north <= a.south;
                QVERIFY2(apart, qPrintable(a.name + QStringLiteral(" overlaps ") + b.name));
            }
        }
    }
};

QTEST_GUILESS_MAIN(BasemapRegionsTest)
#include "tst_basemap_regions.moc"
