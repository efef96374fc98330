// Opens the catalogue the build produced and checks what the app relies on.
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// All tests share the one connection opened by initTestCase and only read from it, so they don't
// depend on each other's order. Checks over the whole table mostly let SQL count the offending
// rows and expect 0; checks on single stations look a row up by Description.
class CatalogueFileTest : public QObject
{
    Q_OBJECT

    QSqlDatabase db;

    // Returns the first column of the first row, with args bound to the question marks in order. A
    // statement that fails or gives no row ends the whole run, so a misspelt column can't pass for
    // a count of 0. It suits count(*) queries, which give a row even when nothing matches.
    QVariant scalar(const QString &sql, const QVariantList &args = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (int i = 0; i < args.size(); ++i)
            q.bindValue(i, args[i]);
        if (!q.exec() || !q.next())
            qFatal("%s: %s", qUtf8Printable(sql), qUtf8Printable(q.lastError().text()));
        return q.value(0);
    }

private slots:
    // Qt Test runs this before the other slots and skips them all if it fails, so they may take
    // the connection as open.
    void initTestCase()
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QStringLiteral(MARLUNE_CATALOGUE_FILE));
        // Has to be set before open(). With it a missing file makes open() fail, where SQLite
        // would otherwise create an empty database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    }

    void rowCount()
    {
        const int rows = scalar(QStringLiteral("select count(*) from tidestations")).toInt();
        qInfo("stations: %d", rows);
        // The 4995 stations of the Debian harmonics file (5407 records, 412 of them " (sub)"
        // twins), about 1,840 NOAA stations the file did not have, and about 1,700 abroad.
        QVERIFY2(rows >= 8500 && rows < 9000, qPrintable(QString::number(rows)));
    }

    // Names are keys: every station shipped before stations abroad came in is still there,
    // with the same state and type.
    void earlierStationsKept()
    {
        QFile list(QStringLiteral(MARLUNE_TEST_DATA_DIR "/us-stations.tsv"));
        QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
        QSqlQuery q(db);
        // Prepared once and run again for each line with a new name bound.
        q.prepare(QStringLiteral("select State, Type from tidestations where Description = ?"));
        int checked = 0;
        QStringList wrong;
        while (!list.atEnd()) {
            // Cuts off just the line break, where trimmed() would also eat blanks or tabs that
            // belong to the fields. The last line of the list therefore needs a line break too.
            const QString line = QString::fromUtf8(list.readLine()).chopped(1);
            if (line.startsWith(QLatin1Char('#')) || line.isEmpty())
                continue;
            const QStringList f = line.split(QLatin1Char('\t'));
            QCOMPARE(f.size(), 3);
            q.bindValue(0, f[0]);
            QVERIFY(q.exec());
            // Differences are collected rather than failing at once, so one run shows up to ten of
            // them, each marked as missing or with the state and type found.
            if (!q.next())
                wrong << f[0] + QStringLiteral(": missing");
            else if (q.value(0).toString() != f[1] || q.value(1).toString() != f[2])
                wrong << f[0] + QStringLiteral(": ") + q.value(0).toString() + QLatin1Char(' ') +
                             q.value(1).toString();
            ++checked;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join(QLatin1Char('\n'))));
        // Without this floor an empty or truncated list would pass, having found nothing wrong.
        QVERIFY(checked > 6800);
    }

    void namesUnique()
    {
        // count(distinct) skips nulls, so a missing name shows up here as well as a repeated one:
        // rows A, A and null give 3 - 1 = 2. A single empty name would pass, which is why the next
        // query looks for it.
        QCOMPARE(scalar(QStringLiteral("select count(*) - count(distinct Description) "
                                       "from tidestations"))
                     .toInt(),
                 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from tidestations "
                                       "where Description is null or Description = ''"))
                     .toInt(),
                 0);
    }

    void noTwinRepeatsItsReference()
    {
        // The join goes by name alone, so "X (sub)" counts as soon as any row is called "X",
        // reference or not. A " (sub)" row without such a namesake is left out of the count.
        const int twins =
            scalar(QStringLiteral("select count(*) from tidestations t join tidestations r "
                                  "on t.Description = r.Description || ' (sub)'"))
                .toInt();
        QCOMPARE(twins, 0);
    }

    // The numbers are floors, not exact counts, so the catalogue can grow without changes here. A
    // floor of 1 only asks that the state be present.
    void statePresent_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("atLeast");
        QTest::newRow("Washington") << "Washington" << 1000;
        QTest::newRow("Alaska") << "Alaska" << 500;
        QTest::newRow("Florida") << "Florida" << 400;
        QTest::newRow("California") << "California" << 150;
        QTest::newRow("Maine") << "Maine" << 50;
        QTest::newRow("Hawaii") << "Hawaii" << 20;
        QTest::newRow("Puerto Rico") << "Puerto Rico" << 20;
        QTest::newRow("Virgin Islands") << "Virgin Islands" << 5;
        QTest::newRow("Marshall Islands") << "Marshall Islands" << 10;
        QTest::newRow("District of Columbia") << "District of Columbia" << 1;
        QTest::newRow("Guam") << "Guam" << 1;
        QTest::newRow("Canada") << "Canada" << 200;
        QTest::newRow("Japan") << "Japan" << 150;
        QTest::newRow("France") << "France" << 80;
        QTest::newRow("Norway") << "Norway" << 30;
        QTest::newRow("Australia") << "Australia" << 100;
        QTest::newRow("South Africa") << "South Africa" << 5;
        QTest::newRow("Chile") << "Chile" << 5;
    }

    // Zones checked by hand, on every continent, at places whose civil time is not in doubt,
    // and the US stations whose listed zone was wrong.
    void zone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zone");
        const char *const rows[][2] = {
            {"Brest, Brittany, France", "Europe/Paris"},
            {"Bergen, Vestland, Norway", "Europe/Oslo"},
            {"Reykjavik, Capital Region, Iceland", "Atlantic/Reykjavik"},
            {"Cape Town, Western Cape, South Africa", "Africa/Johannesburg"},
            {"Dakar, Senegal", "Africa/Dakar"},
            {"Port Louis, Mauritius", "Indian/Mauritius"},
            {"Tokyo, Japan", "Asia/Tokyo"},
            {"Sydney Fort Denison, New South Wales, Australia", "Australia/Sydney"},
            {"Hobart, Tasmania, Australia", "Australia/Hobart"},
            {"Lord Howe Island, Australia", "Australia/Lord_Howe"},
            {"Owenga, New Zealand", "Pacific/Chatham"},
            {"Honiara, Solomon Islands", "Pacific/Guadalcanal"},
            {"Halifax, Nova Scotia, Canada", "America/Halifax"},
            {"Campbell River, British Columbia, Canada", "America/Vancouver"},
            {"Valparaiso, Chile", "America/Santiago"},
            {"Buenos Aires, Buenos Aires F.D., Argentina", "America/Buenos_Aires"},
            {"Ushuaia, Tierra del Fuego, Argentina", "America/Argentina/Ushuaia"},
            {"Dumont D'Urville, Antarctica", "Antarctica/DumontDUrville"},
            {"Savoonga, St. Lawrence Island, Alaska", "America/Nome"},
            {"Northeast Cape, St. Lawrence Island, Alaska", "America/Nome"},
            {"Cape Chacon, South of, Alaska Current", "America/Juneau"},
            {"St. Joseph Point, St. Joseph Bay, Florida", "America/New_York"},
            {"White City, Gulf County Canal, Florida", "America/New_York"},
            {"Overstreet, St. Andrew Bay, Florida", "America/Chicago"},
            {"Pago Pago, American Samoa", "Pacific/Pago_Pago"},
            {"San Francisco, San Francisco Bay, California", "America/Los_Angeles"},
        };
        // The station's name doubles as the row's tag, so a failure tells which station has the
        // wrong zone.
        for (const auto &[name, zone] : rows)
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(zone);
    }

    void zone()
    {
        QFETCH(QString, name);
        QSqlQuery q(db);
        // The name is bound, not pasted into the SQL: one like "Dumont D'Urville, Antarctica" has
        // an apostrophe that would end the string literal.
        q.prepare(QStringLiteral("select TimeZone from tidestations where Description = ?"));
        q.addBindValue(name);
        QVERIFY(q.exec());
        // A station that is not in the catalogue fails here under its own name, before its zone is
        // read.
        QVERIFY2(q.next(), qPrintable(name));
        QTEST(q.value(0).toString(), "zone");
    }

    void statePresent()
    {
        QFETCH(QString, state);
        QFETCH(int, atLeast);
        const int n =
            scalar(QStringLiteral("select count(*) from tidestations where State = ?"), {state})
                .toInt();
        // Printed on success too, so the log shows how far each count lies above its floor.
        qInfo("%s: %d", qUtf8Printable(state), n);
        QVERIFY2(n >= atLeast, qPrintable(QString::number(n)));
    }

    void statesAreNames()
    {
        // A postal code slipping through would show as its own two-letter state.
        QSqlQuery q(QStringLiteral("select distinct State from tidestations"), db);
        while (q.next()) {
            const QString state = q.value(0).toString();
            // More than three characters rejects "WA" and an empty or null state but lets "Guam"
            // through. The comparison with the trimmed text catches stray blanks, which would make
            // "Guam " a state of its own.
            QVERIFY2(state.size() > 3 && state.trimmed() == state, qPrintable(state));
        }
    }

    void typesAreTideOrCurrent()
    {
        QCOMPARE(scalar(QStringLiteral("select count(*) from tidestations "
                                       "where Type not in ('Tide', 'Curr')"))
                     .toInt(),
                 0);
        // The two floors make sure that both types are there in number; the check above would also
        // pass if every row were a tide station.
        QVERIFY(scalar(QStringLiteral("select count(*) from tidestations where Type = 'Curr'"))
                    .toInt() > 1000);
        QVERIFY(scalar(QStringLiteral("select count(*) from tidestations where Type = 'Tide'"))
                    .toInt() > 2000);
    }

    void positionsAreDecimalText()
    {
        // An optional minus, one to three digits, a point and at least one decimal: "-122.4659"
        // matches, while "37", "+8.7" and "1e-05" don't.
        static const QRegularExpression decimal(QStringLiteral("^-?\\d{1,3}\\.\\d+$"));
        QSqlQuery q(QStringLiteral("select Description, Lat, Lon, typeof(Lat), typeof(Lon) "
                                   "from tidestations"),
                    db);
        while (q.next()) {
            const QString name = q.value(0).toString();
            const QString lat = q.value(1).toString();
            const QString lon = q.value(2).toString();
            // typeof gives the type SQLite really stored. As a number, "-117.2300" would lose its
            // trailing zeros and no longer equal the text that knownStation expects.
            QCOMPARE(q.value(3).toString(), QStringLiteral("text"));
            QCOMPARE(q.value(4).toString(), QStringLiteral("text"));
            QVERIFY2(decimal.match(lat).hasMatch() && decimal.match(lon).hasMatch(),
                     qPrintable(name + ": " + lat + ", " + lon));
            QVERIFY2(qAbs(lat.toDouble()) <= 90.0 && qAbs(lon.toDouble()) <= 180.0,
                     qPrintable(name));
        }
    }

    // Positions are compared as text, so the number of decimals counts too. West and south are
    // negative: 67.162444 W is stored as "-67.1624".
    void knownStation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("lon");
        QTest::addColumn<QString>("state");
        QTest::newRow("San Francisco") << "San Francisco, San Francisco Bay, California"
                                       << "Tide"
                                       << "37.8063"
                                       << "-122.4659"
                                       << "California";
        QTest::newRow("Seattle") << "Seattle, Puget Sound, Washington"
                                 << "Tide"
                                 << "47.6026"
                                 << "-122.3393"
                                 << "Washington";
        QTest::newRow("Kwajalein, east longitude") << "Kwajalein, Marshall Islands"
                                                   << "Tide"
                                                   << "8.7317"
                                                   << "167.7361"
                                                   << "Marshall Islands";
        // Names in the harmonics file are Latin-1; the catalogue holds them as UTF-8.
        // NOAA's position of 9759394 is 18.218833 N, 67.162444 W.
        QTest::newRow("Latin-1 name") << "Mayag\u00fcez, Puerto Rico"
                                      << "Tide"
                                      << "18.2188"
                                      << "-67.1624"
                                      << "Puerto Rico";
        QTest::newRow("current") << "San Diego Bay entrance, California Current"
                                 << "Curr"
                                 << "32.6817"
                                 << "-117.2300"
                                 << "California";
        QTest::newRow("no state field") << "Sand Island, Midway Islands"
                                        << "Tide"
                                        << "28.2117"
                                        << "-177.3600"
                                        << "U.S. Minor Outlying Islands";
    }

    void knownStation()
    {
        QFETCH(QString, name);
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "select Type, Lat, Lon, State, Favorite from tidestations where Description = ?"));
        q.addBindValue(name);
        QVERIFY(q.exec());
        QVERIFY2(q.next(), qPrintable(name));
        QTEST(q.value(0).toString(), "type");
        QTEST(q.value(1).toString(), "lat");
        QTEST(q.value(2).toString(), "lon");
        QTEST(q.value(3).toString(), "state");
        // Favorite is the same for every station, so it is checked against a constant and needs no
        // data column.
        QCOMPARE(q.value(4).toInt(), 0);
    }

    void favoritesAllZero()
    {
        // Null needs its own test: in SQL, null <> 0 is null and not true, so such a row would
        // slip out of the count.
        QCOMPARE(scalar(QStringLiteral("select count(*) from tidestations where Favorite <> 0 "
                                       "or Favorite is null"))
                     .toInt(),
                 0);
    }

    void indexesExist_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("State") << "State";
        QTest::newRow("Description") << "Description";
        QTest::newRow("Favorite") << "Favorite";
    }

    void indexesExist()
    {
        QFETCH(QString, column);
        const int n = scalar(QStringLiteral("select count(*) from sqlite_master m, "
                                            "pragma_index_info(m.name) i "
                                            "where m.type = 'index' and m.tbl_name = "
                                            "'tidestations' and i.name = ?"),
                             {column})
                          .toInt();
        QVERIFY(n >= 1);
    }
};

QTEST_GUILESS_MAIN(CatalogueFileTest)
#include "tst_catalogue_file.moc"
