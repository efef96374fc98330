// The pictures the tools generate: present, decodable, the promised size, and the moon
// pictures showing the right side lit.
#include <QDir>
#include <QImage>
#include <QTest>

namespace {

// The directory macro is joined to the slash by the compiler, so it must expand to a string
// literal. The name may carry a subfolder, as in mp/13.jpg.
QString asset(const QString &name)
{
    return QStringLiteral(MARLUNE_ASSETS_DIR "/") + name;
}

// Mean grey level of the pixels of a rectangle.
double meanLevel(const QImage &image, const QRect &rect)
{
    // The rectangle must be non-empty and lie within the image, since the sum is divided by its
    // area. QRect's bottom() and right() are the last row and column inside it, hence the <= in
    // both loops.
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (rect.width() * rect.height());
}

// An even number, so that moonPicture() can split the picture into two halves of 150 columns.
const int kMoonSize = 300;

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to supply the
// rows for the slot it is named after.
class GeneratedAssetsTest : public QObject
{
    Q_OBJECT

private slots:
    void icon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        struct Icon
        {
            const char *name;
            int size;
        };
        const Icon icons[] = {
            {"btTides.png", 96},
            {"btFavTides.png", 96},
            {"btMoon.png", 96},
            {"btInformation.png", 96},
            {"roundedrect.png", 200},
            {"tideicon.png", 64},
            {"currenticon.png", 64},
            {"search160.png", 32},
            {"search240.png", 48},
            {"search320.png", 64},
            {"reload.png", 64},
            {"up.png", 64},
            {"Down.png", 64},
            {"sr.png", 64},
            {"ss.png", 64},
            {"mr.png", 64},
            {"ms.png", 64},
            {"blank.png", 64},
            {"currentlocation.png", 64},
            {"tidemarker.png", 64},
            {"currentmarker.png", 64},
            {"buoymarker.png", 64},
            {"back.png", 64},
            {"map.png", 64},
            {"graph.png", 64},
            {"calendar.png", 64},
            {"close.png", 64},
            {"check.png", 64},
            {"info.png", 64},
            {"marlune.png", 256},
        };
        // The file name doubles as the row name, so a failure report says which picture it
        // concerns.
        for (const Icon &icon : icons)
            QTest::newRow(icon.name) << icon.name << icon.size;
    }

    void icon()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        const QImage image(asset(name));
        // A file that is missing or cannot be decoded gives a null image. This check returns from
        // the test before any pixel is read.
        QVERIFY2(!image.isNull(), qPrintable(name));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // blank.png has to be transparent throughout, while the other pictures need at least one
        // pixel with some alpha.
        const bool drawn = name != QLatin1String("blank.png");
        bool anyOpaque = false;
        // The search ends at the first visible pixel; for blank.png it goes through all 64 x 64 =
        // 4096.
        for (int y = 0; y < size && !anyOpaque; ++y)
            for (int x = 0; x < size && !anyOpaque; ++x)
                anyOpaque = qAlpha(image.pixel(x, y)) > 0;
        QCOMPARE(anyOpaque, drawn);
    }

    void background()
    {
        // A picture that fails to load has size 0 x 0, so the size check covers that case too.
        const QImage image(asset(QStringLiteral("background.png")));
        QCOMPARE(image.size(), QSize(1024, 768));
    }

    void moonPicture_data()
    {
        QTest::addColumn<int>("number");
        // Which half is lit: +1 right (waxing), -1 left (waning), 0 even (full or new). A one-day
        // crescent is thin, so "brighter" means a few percent.
        QTest::addColumn<int>("litSide");
        // Pictures 1 to 24 run through one lunation: waxing up to 12, full at 13, waning from 14
        // to 23 and new at 24.
        for (int k = 1; k <= 12; ++k)
            QTest::addRow("%d.jpg", k) << k << 1;
        QTest::addRow("13.jpg full") << 13 << 0;
        for (int k = 14; k <= 23; ++k)
            QTest::addRow("%d.jpg", k) << k << -1;
        QTest::addRow("24.jpg new") << 24 << 0;
    }

    void moonPicture()
    {
        QFETCH(int, number);
        QFETCH(int, litSide);
        const QImage image(asset(QStringLiteral("mp/%1.jpg").arg(number)));
        QCOMPARE(image.size(), QSize(kMoonSize, kMoonSize));
        // JPEG is lossy, so the mean of the corner's 144 pixels is held under a small limit rather
        // than to exactly 0.
        QVERIFY(meanLevel(image, QRect(0, 0, 12, 12)) < 4.0); // black sky
        const int half = kMoonSize / 2;
        const double left = meanLevel(image, QRect(0, 0, half, kMoonSize));
        const double right = meanLevel(image, QRect(half, 0, half, kMoonSize));
        // With a left mean of 50 the right must exceed 51.5. Rows with litSide 0 take neither
        // branch and are checked for size and sky alone.
        if (litSide > 0)
            QVERIFY2(right > left * 1.03, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        else if (litSide < 0)
            QVERIFY2(left > right * 1.03, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
    }

    void moonBrightnessFollowsPhase()
    {
        // An unreadable picture has an empty rectangle, whose mean is 0/0, not a number; the
        // comparisons below then fail.
        auto level = [](int k) {
            const QImage image(asset(QStringLiteral("mp/%1.jpg").arg(k)));
            return meanLevel(image, image.rect());
        };
        const double newMoon = level(24), crescent = level(3), quarter = level(7), full = level(13),
                     lastQuarter = level(20);
        QVERIFY(newMoon > 0.2); // earthshine, not a blank square
        QVERIFY(newMoon < crescent);
        QVERIFY(crescent < quarter);
        QVERIFY(quarter < full);
        // The last quarter is held against the full moon alone, not against the first quarter.
        QVERIFY(lastQuarter < full);
    }
};

// The class is declared in a .cpp file, so the moc output for Q_OBJECT has to be included after
// it.
QTEST_MAIN(GeneratedAssetsTest)
#include "tst_generated_assets.moc"
