// The texts the user reads, against texts written out by hand.
#include "Formatter.h"

#include <QTest>
#include <cmath>

class TestFormatter : public QObject
{
    Q_OBJECT

private slots:
    void distance_data()
    {
        QTest::addColumn<int>("miles");
        QTest::addColumn<QString>("text");
        QTest::newRow("here") << 0 << "0 mi";
        QTest::newRow("one") << 1 << "1 mi";
        QTest::newRow("largest measured") << 9999 << "9999 mi";
        QTest::newRow("no measured distance") << 10000 << "—";
        QTest::newRow("beyond the sentinel") << 10001 << "10001 mi";
    }
    void distance()
    {
        QFETCH(int, miles);
        QFETCH(QString, text);
        QCOMPARE(Formatter::distance(miles), text);
    }

    void position_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("text");
        const QString prefix = QStringLiteral("Stations are listed nearest to ");
        QTest::newRow("Miami") << 25.79 << -80.22 << prefix + "25.790° N, 80.220° W";
        QTest::newRow("Sydney") << -33.9 << 151.2 << prefix + "33.900° S, 151.200° E";
        QTest::newRow("origin") << 0.0 << 0.0 << prefix + "0.000° N, 0.000° E";
        QTest::newRow("three decimals kept")
            << 47.606 << -122.342 << prefix + "47.606° N, 122.342° W";
        QTest::newRow("latitude unknown")
            << std::nan("") << -80.22 << QStringLiteral("Looking for your position…");
        QTest::newRow("longitude unknown")
            << 25.79 << std::nan("") << QStringLiteral("Looking for your position…");
    }
    void position()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, text);
        QCOMPARE(Formatter::position(lat, lon), text);
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("server");
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "02/29"
                                  << "Thu, 02/29/2024"
                                  << "2024-02-29";
        QTest::newRow("new year's eve") << QDate(2023, 12, 31) << "12/31"
                                        << "Sun, 12/31/2023"
                                        << "2023-12-31";
        QTest::newRow("first of the year") << QDate(2025, 1, 1) << "01/01"
                                           << "Wed, 01/01/2025"
                                           << "2025-01-01";
        QTest::newRow("year 2000") << QDate(2000, 1, 1) << "01/01"
                                   << "Sat, 01/01/2000"
                                   << "2000-01-01";
    }
    void dates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, row);
        QFETCH(QString, label);
        QFETCH(QString, server);
        QCOMPARE(Formatter::rowDate(date), row);
        QCOMPARE(Formatter::dateLabel(date), label);
        QCOMPARE(Formatter::serverDay(date), server);
    }

    void invalidDateHasNoRowDate() { QCOMPARE(Formatter::rowDate(QDate()), QString()); }
};

QTEST_GUILESS_MAIN(TestFormatter)
#include "tst_formatter.moc"
