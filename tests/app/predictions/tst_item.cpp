/*
 * Pins down the Item record: its tables of property names, access by name or by enumerator, change
 * signals and validity. A property is either missing, seen as a null QVariant, or has a text that
 * may be empty, and only a missing one makes the item invalid. Most tests write values and compare
 * the complete list of propertyChange signals, so their order and number count as much as their
 * content. Validity is worked out when first asked for, and only from then on do writes also
 * report changes to it.
 */
#include "valueObjects/Item.h"
#include "valueObjects/ItemError.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Change = std::tuple<QString, QVariant, QVariant>;

// Turns each recorded signal into name, old value and new value. The spy is left as it is, so a
// test has to clear it between steps.
QList<Change> changes(const QSignalSpy &spy)
{
    QList<Change> out;
    for (const QList<QVariant> &args : spy)
        out.append({args.at(0).toString(), args.at(1), args.at(2)});
    return out;
}

/** An item with every property set but @p except. */
void fillAllBut(Item &item, const QString &except)
{
    for (const QString &name : Item::propertyNames()) {
        // Each text is built from its property's name, such as "title text", so no value is empty.
        if (name != except)
            item.setPropertyValue(name, name + QLatin1String(" text"));
    }
}

} // namespace

class TestItem : public QObject
{
    Q_OBJECT

private slots:
    void propertiesInOrder()
    {
        // The element georss:point appears with an underscore, and this order is also the one in
        // which the validation messages come.
        const QStringList eleven{"pubDate", "title",        "description", "link",
                                 "guid",    "georss_point", "station",     "date",
                                 "time",    "pred",         "highlow"};
        QCOMPARE(Item::allProperties(), eleven);
        QCOMPARE(Item::requiredProperties(), eleven);
        QCOMPARE(Item::alwaysAvailableProperties(), eleven);
        QCOMPARE(Item::dataProperties(), eleven);
        QCOMPARE(Item::nonDerivedProperties(), eleven);
        for (const QStringList &empty :
             {Item::associationProperties(), Item::collectionProperties(),
              Item::derivedProperties(), Item::guardedProperties(), Item::sourceProperties(),
              Item::dependedOnServices()})
            QVERIFY(empty.isEmpty());
        QCOMPARE(Item::entityName(), QStringLiteral("Item"));
        QVERIFY(Item::identityMap().isEmpty());
        // Unlike the type lookup, asking for a length accepts a name that is no property and
        // answers 0.
        QCOMPARE(Item::getPropertyLength(QStringLiteral("anything")), 0);
        QCOMPARE(Item::getPropertyType(QStringLiteral("pred")), QStringLiteral("String"));
        QVERIFY(Item::isAvailable(QStringLiteral("highlow")));
        QVERIFY(Item::getDependants(QStringLiteral("date")).isEmpty());
        QVERIFY(Item().getPropertyValue(QStringLiteral("station")).isNull());
    }

    void lookupErrors_data()
    {
        // Holding the lookup as a function lets one test body run all five; the static ones simply
        // ignore the item they are given.
        QTest::addColumn<std::function<void(Item &, const QString &)>>("lookup");
        QTest::addColumn<QString>("complaint");
        using L = std::function<void(Item &, const QString &)>;
        QTest::newRow("type") << L([](Item &, const QString &n) { (void)Item::getPropertyType(n); })
                              << " is not a property of Item";
        QTest::newRow("value") << L([](Item &i, const QString &n) { (void)i.getPropertyValue(n); })
                               << " does not exist for entity Item";
        QTest::newRow("available")
            << L([](Item &, const QString &n) { (void)Item::isAvailable(n); })
            << " does not exist for entity Item";
        QTest::newRow("set") << L([](Item &i, const QString &n) { i.setPropertyValue(n, "x"); })
                             << " is not a modifiable property of entity Item";
        QTest::newRow("dependants")
            << L([](Item &, const QString &n) { (void)Item::getDependants(n); })
            << " is not a data property of entity Item";
    }
    void lookupErrors()
    {
        QFETCH(std::function<void(Item &, const QString &)>, lookup);
        QFETCH(QString, complaint);
        // Names are case-sensitive, and validity names are no properties.
        for (const QString &name : {QStringLiteral("Pred"), QStringLiteral("georss:point"),
                                    QStringLiteral("isValid"), QString()}) {
            // A fresh item for each name keeps one attempt from affecting the next.
            Item item;
            try {
                lookup(item, name);
                // QFAIL returns from the test, so the first name that is accepted ends the row.
                QFAIL(qPrintable(name + " was accepted"));
            } catch (const ItemError &e) {
                // Each complaint starts with a blank because the name goes in front; for the empty
                // name the message therefore begins with that blank.
                QCOMPARE(QString::fromStdString(e.what()), name + complaint);
            }
        }
    }

    void collectionBaseIsNeverAnswered()
    {
        // No property is a collection, so a real name must be refused just like an unknown one.
        for (const QString &name : {QStringLiteral("pred"), QStringLiteral("nothing")}) {
            try {
                (void)Item::getCollectionBase(name);
                QFAIL("answered");
            } catch (const ItemError &e) {
                QCOMPARE(QString::fromStdString(e.what()),
                         name + " is not a collection property of entity Item");
            }
        }
    }

    void notifiesRealChangesOnly()
    {
        Item item;
        // Five writes follow but only three signals: setting "1.2 ft" again and "" again changes
        // nothing, while going from "" to a null value does count as a change.
        QSignalSpy spy(&item, &Item::propertyChange);
        item.setPropertyValue("pred", "1.2 ft");
        item.setPropertyValue("pred", "1.2 ft");
        item.setPropertyValue("pred", "");
        item.setPropertyValue("pred", "");
        item.setPropertyValue("pred", QVariant());
        const QList<Change> expected{
            {"pred", QVariant(), "1.2 ft"}, {"pred", "1.2 ft", ""}, {"pred", "", QVariant()}};
        QCOMPARE(changes(spy), expected);
        // An empty text is a value; only its absence is missing.
        QVERIFY(item.getPropertyValue("title").isNull());
    }

    void missingPropertyIsTheOnlyMessage()
    {
        Item item;
        fillAllBut(item, "pred");
        QVERIFY(!item.isValid());
        QCOMPARE(item.validationFailureMessages(), QStringList{"pred is required"});
        // A missing property is told through the messages alone and does not show up as a broken
        // constraint.
        QVERIFY(Item::invalidConstraints().isEmpty());
        QVERIFY(item.propertyIsValid(Item::station));
        QCOMPARE(item.propertyValidationFailureMessages(Item::pred),
                 QStringList{"pred is required"});
    }

    void messagesInPropertyOrder()
    {
        Item item;
        // Set from the middle of the list, so the ten messages left must close the gap and still
        // follow the property order.
        item.setPropertyValue("time", "2:53 AM EST");
        QStringList expected;
        for (const QString &name : Item::propertyNames()) {
            if (name != "time")
                expected << name + " is required";
        }
        QCOMPARE(item.validationFailureMessages(), expected);
    }

    void validityIsWorkedOutAgainOnlyOnceAskedFor()
    {
        Item item;
        fillAllBut(item, "pred");
        QSignalSpy spy(&item, &Item::propertyChange);
        // Nothing asked yet: a write tells of the value alone.
        item.setPropertyValue("title", "other");
        QCOMPARE(spy.size(), 1);
        spy.clear();

        // Asking makes the item work out its validity, which then serves as the old value in the
        // signals below.
        QVERIFY(!item.isValid());
        item.setPropertyValue("pred", "0.5 ft");
        // The value comes first, then the validity and messages of the property, then those of the
        // whole record.
        const QList<Change> filled{
            {"pred", QVariant(), "0.5 ft"},
            {"predIsValid", false, true},
            {"predValidationFailureMessages", QStringList{"pred is required"}, QStringList{}},
            {"isValid", false, true},
            {"validationFailureMessages", QStringList{"pred is required"}, QStringList{}}};
        QCOMPARE(changes(spy), filled);
        QVERIFY(item.isValid());
        spy.clear();

        // A new text of a valid property changes no validity.
        item.setPropertyValue("pred", "0.7 ft");
        QCOMPARE(changes(spy), (QList<Change>{{"pred", "0.5 ft", "0.7 ft"}}));
        spy.clear();

        // Clearing a value of a valid item runs the same five signals the other way, with the
        // record's validity again fourth, at index 3.
        item.setPropertyValue("highlow", QVariant());
        QCOMPARE(spy.size(), 5);
        QCOMPARE(std::get<0>(changes(spy).at(3)), QStringLiteral("isValid"));
        QCOMPARE(item.validationFailureMessages(), QStringList{"highlow is required"});
    }

    void propertyAskedAloneLeavesTheRecordAlone()
    {
        Item item;
        // Asks about one property only, so the validity of the whole record has not been worked
        // out.
        QVERIFY(!item.propertyIsValid(Item::date));
        QSignalSpy spy(&item, &Item::propertyChange);
        item.setValue(Item::date, QStringLiteral("2024-03-01"));
        // The value, the property's validity and its messages make three; the two signals about
        // the record stay away because nobody asked for it. Writing by enumerator reports just as
        // writing by name does.
        QCOMPARE(changes(spy).size(), 3);
        QCOMPARE(std::get<0>(changes(spy).last()), QStringLiteral("dateValidationFailureMessages"));
    }
};

// Signals here reach the spy directly within the write, so no application object or event loop is
// needed.
QTEST_APPLESS_MAIN(TestItem)
#include "tst_item.moc"
