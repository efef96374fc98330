/*
 * Exercises the tide prediction feed at two levels: XML bytes handed straight to parseFeed(), and
 * whole calls made through a Getmarlune over HTTP. For the network tests a ScriptedServer supplies
 * the answers, a TideServer is pointed at its address, and the call ends in a result or a fault
 * signal. Calls finish later, from the event loop, so watch() stores what the signal brought in an
 * Outcome that the test polls. The TideServer lives in a member shared by the tests, and each
 * Getmarlune gets a bare pointer to it, so the server has to be set up first and stay until the
 * feed is done. The last tests let TideServer start a small shell script as its local program.
 */
#include "predictions/ScriptedServer.h"
#include "services/TideServer.h"
#include "services/getmarlune/FeedParser.h"
#include "services/getmarlune/Getmarlune.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// Only the station is escaped; pred and highlow go in as they are, so a caller must pass text that
// is valid XML. The three-string arg() fills all placeholders in one pass, which keeps a percent
// sign inside a station name from being taken for another placeholder.
QByteArray itemXml(const QString &station, const QString &highlow, const QString &pred = "1.0 ft")
{
    return QStringLiteral(
               "<item><station>%1</station><date>2024-03-01</date><time>2:53 AM EST</time>"
               "<pred>%2</pred><highlow>%3</highlow></item>")
        .arg(station.toHtmlEscaped(), pred, highlow)
        .toUtf8();
}

// The result is well-formed, for example nested(2) gives "<a><a></a></a>", so a parser that
// refuses it can only object to the depth.
QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

// Copies the texts out of the items, so an Outcome stays usable after the signal handler has
// returned, whoever owns the items.
QStringList stations(const QList<Item *> &items)
{
    QStringList out;
    for (const Item *i : items)
        out << i->text(Item::station);
    return out;
}

/** What one call ended in. */
struct Outcome
{
    // Set by both handlers, so waiting on it ends for a result as well as for a fault.
    bool done = false;
    // Means something only once done is true: a call that is still running also reads as false
    // here.
    bool fault = false;
    QString why;
    QStringList stations;
};

// The caller owns the returned Outcome and must keep it alive while the call can still signal,
// because both handlers write through the bare pointer. The signals are connected after getData()
// has returned, so this relies on a call never reporting from inside getData().
Outcome *watch(GetmarluneCall *call, QObject *context)
{
    auto *o = new Outcome;
    QObject::connect(call, &GetmarluneCall::result, context, [o](const QList<Item *> &items) {
        o->done = true;
        o->stations = stations(items);
    });
    QObject::connect(call, &GetmarluneCall::fault, context, [o](const QString &why) {
        o->done = true;
        o->fault = true;
        o->why = why;
    });
    return o;
}

} // namespace

class TestFeed : public QObject
{
    Q_OBJECT

    QNetworkAccessManager m_network;
    std::unique_ptr<TideServer> m_server;

    /** A fresh tide server setting @p server ("local" starts @p program). */
    void useServer(const QString &server, const QString &program = {})
    {
        // Dropping the old server first keeps two from existing at once; assigning alone would
        // build the new one before destroying the old.
        m_server.reset();
        m_server = std::make_unique<TideServer>(server, program);
    }

    // Makes one call for a fixed pair of days and returns a copy of how it ended. timeoutMs is the
    // feed's own limit and has to stay well below the 10000 ms of the outer wait, or the test
    // gives up before the feed can report its fault.
    Outcome run(ScriptedServer &server, const QString &st = "Station", int timeoutMs = 3000)
    {
        useServer(server.host());
        Getmarlune feed(&m_network, m_server.get());
        feed.setTimeout(timeoutMs);
        std::unique_ptr<Outcome> o(watch(feed.getData(st, "2024-03-01", "2024-03-02"), this));
        // The QTRY macro leaves the enclosing function with a plain return when it fails, which
        // does not compile in a function returning an Outcome. The lambda takes that return; the
        // failure is still recorded and the copy then has done unset.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(o->done, 10000); }();
        return *o;
    }

private slots:
    // Qt Test runs this after each data row, also after a failed one, so a local program started
    // by one row does not live on into the next.
    void cleanup() { m_server.reset(); }

    // Each row names the stations expected, which shows both which items were taken and in what
    // order.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QStringList>("stations");
        QTest::newRow("root's items in document order")
            << "<marlune>" + itemXml("B", "High Tide") + itemXml("A", "Low Tide") +
                   itemXml("C", "Sunrise") + "</marlune>"
            << QStringList{"B", "A", "C"};
        QTest::newRow("root's name does not matter")
            << "<rss version=\"2.0\">" + itemXml("A", "Sunset") + "</rss>" << QStringList{"A"};
        QTest::newRow("no items is an empty list") << QByteArray("<marlune/>") << QStringList{};
        QTest::newRow("items below the root's children are not taken")
            << "<rss><channel>" + itemXml("deep", "Moonset") + "</channel>" +
                   itemXml("top", "Moonrise") + "</rss>"
            << QStringList{"top"};
        // The local name here is "item" too, so comparing local names without the namespace would
        // wrongly take it.
        QTest::newRow("namespaced items are not taken")
            << QByteArray("<m xmlns:x=\"urn:x\"><x:item><station>X</station></x:item></m>")
            << QStringList{};
        QTest::newRow("the root itself is no item")
            << QByteArray("<item><station>self</station></item>") << QStringList{};
    }
    void parse()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QStringList, stations);
        // An XML declaration is allowed only at the very start of a document, so the rows must not
        // bring one of their own.
        const FeedParseResult r = parseFeed("<?xml version=\"1.0\"?>\n" + xml);
        QCOMPARE(r.error, QString());
        QStringList got;
        for (const auto &i : r.items)
            got << i->text(Item::station);
        QCOMPARE(got, stations);
    }

    void parseFillsPropertiesByElementName()
    {
        const FeedParseResult r = parseFeed(
            "<marlune xmlns:georss=\"http://www.georss.org/georss\"><item>"
            "<title>Low Tide 2:53 AM</title><georss:point>47.6 -122.3</georss:point>"
            "<station>Seattle &amp; Co's</station><date>2024-03-01</date><time>2:53 AM PST</time>"
            "<highlow>Low "
            "Tide</highlow><unknown>x</unknown><pred><b>bold</b></pred></item></marlune>");
        QCOMPARE(r.error, QString());
        QCOMPARE(r.items.size(), size_t(1));
        const Item &i = *r.items.front();
        QCOMPARE(i.text(Item::station), QStringLiteral("Seattle & Co's"));
        QCOMPARE(i.text(Item::georss_point), QStringLiteral("47.6 -122.3"));
        QCOMPARE(i.text(Item::title), QStringLiteral("Low Tide 2:53 AM"));
        // The element is there but has only a child element, so pred holds an empty text: "bold"
        // is not pulled up from the child, and the property does not count as missing.
        QCOMPARE(i.value(Item::pred), std::optional<QString>(QString()));
        // Elements that never occurred have no value at all, which differs from the empty text of
        // pred above.
        QVERIFY(!i.value(Item::pubDate));
        QVERIFY(!i.value(Item::link));
    }

    // Every row must give an error and no items, even where some items could have been read before
    // the trouble.
    void hostileOrBroken_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html><body><p>Internal error<br></body></html>");
        QTest::newRow("plain text") << QByteArray("Station not found");
        // The 40 characters kept from the item end inside the date, at "2024-03-", so a complete
        // station has already been read when the input stops.
        QTest::newRow("cut off") << "<marlune>" + itemXml("A", "High Tide").left(40);
        // Expanded in full this is 3 * 10 * 8 = 240 characters, so the row does not depend on
        // producing a huge text.
        QTest::newRow("billion laughs")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                          "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                          "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
                          "<marlune><item><station>&lol3;</station></item></marlune>");
        QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<m><item><station>&x;</station></item></m>");
        QTest::newRow("undeclared entity")
            << QByteArray("<m><item><station>&x;</station></item></m>");
        QTest::newRow("deep nesting") << "<m>" + nested(100000) + "</m>";
        // With m, item and pred around them, the 64 levels make 67 open elements at the deepest
        // point. The depth has to be watched inside a property's content as well, not just on the
        // way to the items.
        QTest::newRow("deep inside an item")
            << "<m><item><pred>" + nested(64) + "</pred></item></m>";
    }
    void hostileOrBroken()
    {
        QFETCH(QByteArray, xml);
        const FeedParseResult r = parseFeed(xml);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(r.items.empty());
    }

    // The server puts the station it decoded into its answer, so the name passes through query
    // encoding, query decoding, XML escaping and parsing, and has to come back unchanged.
    void requestForm()
    {
        ScriptedServer server([](const ScriptedRequest &r) {
            return ScriptedServer::xml("<m>" + itemXml(r.query.value("st"), "High Tide") + "</m>");
        });
        // In a query, a bare "&" would end the value, "+" may be read as a blank, "#" would start
        // the fragment and "%" an escape; the accented letters need UTF-8.
        const QString name = QStringLiteral("Bennet's Dock & Sons + 100% = #1, Île d'Orléans");
        const Outcome o = run(server, name);
        QVERIFY(!o.fault);
        QCOMPARE(o.stations, QStringList{name});
        QCOMPARE(server.requests().size(), 1);
        const ScriptedRequest &r = server.requests().first();
        QCOMPARE(r.path, QByteArray("/getmarlune.php"));
        const QMap<QString, QString> expected{
            {"st", name}, {"startdate", "2024-03-01"}, {"enddate", "2024-03-02"}};
        // Comparing the whole map also catches a parameter too many.
        QCOMPARE(r.query, expected);
    }

    void faults_data()
    {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<QString>("why");
        ScriptedAnswer a;
        a.status = 500;
        // The body is a well-formed empty feed, so the status alone has to make the call fail.
        a.body = "<m/>";
        QTest::newRow("HTTP 500") << a << "Scripted";
        a.status = 404;
        QTest::newRow("HTTP 404") << a << "Scripted";
        QTest::newRow("not XML") << ScriptedServer::xml("<html><body>busy</body>")
                                 << "not a prediction";
        QTest::newRow("hostile") << ScriptedServer::xml(
                                        "<!DOCTYPE m [<!ENTITY a \"aaaa\">]><m>&a;</m>")
                                 << "document type";
        QTest::newRow("huge") << ScriptedServer::xml("<m>" + QByteArray(5 * 1024 * 1024, ' ') +
                                                     "</m>")
                              << "larger than";
        // The answer is held back for 2000 ms, four times the 500 ms that faults() allows.
        QTest::newRow("too slow") << ScriptedServer::xml("<m/>", 2000) << "in time";
        // A fresh answer, since the one above still carries status 404.
        ScriptedAnswer other;
        other.mode = ScriptedAnswer::Hang;
        QTest::newRow("never answers") << other << "in time";
        other.mode = ScriptedAnswer::Drip;
        QTest::newRow("drips forever") << other << "in time";
        other.mode = ScriptedAnswer::Hangup;
        QTest::newRow("hangs up") << other << "closed";
    }
    void faults()
    {
        QFETCH(ScriptedAnswer, answer);
        QFETCH(QString, why);
        ScriptedServer server([answer](const ScriptedRequest &) { return answer; });
        const Outcome o = run(server, "Station", 500);
        QVERIFY(o.fault);
        // Only a part of the message is compared, and the full text is printed when it does not
        // match.
        QVERIFY2(o.why.contains(why), qPrintable(o.why));
        QVERIFY(o.stations.isEmpty());
    }

    void serverDown()
    {
        // Port 0 lets the system pick a free port. The listener closes at the end of the block,
        // which leaves a port number where nothing is listening, so the connection is refused.
        quint16 port = 0;
        {
            QTcpServer gone;
            gone.listen(QHostAddress::LocalHost, 0);
            port = gone.serverPort();
        }
        useServer(QStringLiteral("127.0.0.1:%1").arg(port));
        Getmarlune feed(&m_network, m_server.get());
        std::unique_ptr<Outcome> o(watch(feed.getData("S", "2024-03-01", "2024-03-02"), this));
        QTRY_VERIFY(o->done);
        QVERIFY(o->fault);
    }

    // Both calls come from one feed object. The slow one starts first, so answers handed out in
    // the order of the calls would show up as mixed stations or a wrong finishing order.
    void severalCallsEachHearTheirOwn()
    {
        ScriptedServer server([](const ScriptedRequest &r) {
            const QString st = r.query.value("st");
            return ScriptedServer::xml("<m>" + itemXml(st, "Low Tide") + "</m>",
                                       st == "slow" ? 300 : 0);
        });
        useServer(server.host());
        Getmarlune feed(&m_network, m_server.get());
        std::unique_ptr<Outcome> slow(
            watch(feed.getData("slow", "2024-03-01", "2024-03-02"), this));
        std::unique_ptr<Outcome> fast(
            watch(feed.getData("fast", "2024-03-01", "2024-03-02"), this));
        QTRY_VERIFY(fast->done);
        QVERIFY(!slow->done);
        QTRY_VERIFY(slow->done);
        QCOMPARE(slow->stations, QStringList{"slow"});
        QCOMPARE(fast->stations, QStringList{"fast"});
    }

    void hostSettings_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("host and port") << "127.0.0.1:8080"
                                       << "http://127.0.0.1:8080/getmarlune.php";
        QTest::newRow("host") << "tides.example"
                              << "http://tides.example/getmarlune.php";
        // The slash ending the setting and the one starting the path must merge into one, and the
        // given scheme and path are kept; settings without a scheme get http.
        QTest::newRow("URL with a path") << "https://example.org/tides/"
                                         << "https://example.org/tides/getmarlune.php";
    }
    void hostSettings()
    {
        QFETCH(QString, setting);
        QFETCH(QString, endpoint);
        QCOMPARE(
            TideServer::endpoint(TideServer::fromSetting(setting), "/getmarlune.php").toString(),
            endpoint);
    }

    void localServerIsWaitedFor()
    {
        ScriptedServer server([](const ScriptedRequest &) {
            return ScriptedServer::xml("<m>" + itemXml("local", "Sunrise") + "</m>");
        });
        QTemporaryDir dir;
        const QString program = dir.filePath("fake-tided");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script refuses other arguments, prints an unrelated line, pauses, and then announces
        // the ScriptedServer's address, so requests go there and not to the script. The exec
        // matters: sleep takes over the shell's process id, so the id written by $$ stays the one
        // to stop.
        script.write(
            QStringLiteral("#!/bin/sh\n[ \"$1 $2\" = \"--listen 127.0.0.1:0\" ] || exit 3\n"
                           "echo $$ > \"$0.pid\"\necho starting\nsleep 0.3\n"
                           "echo \"listening on %1\"\nexec sleep 30\n")
                .arg(server.host())
                .toUtf8());
        // Closing writes out the buffered text; a file still open for writing may also be refused
        // when it is executed.
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

        useServer("local", program);
        QCOMPARE(m_server->state(), TideServer::State::Starting);
        // The spy is attached before the event loop runs again, so the ready signal cannot slip
        // past it.
        QSignalSpy ready(m_server.get(), &TideServer::ready);
        Getmarlune feed(&m_network, m_server.get());
        // The address is not known yet at this point, so the call has to be held until the server
        // announces it.
        std::unique_ptr<Outcome> o(watch(feed.getData("S", "2024-03-01", "2024-03-02"), this));
        QTRY_VERIFY(o->done);
        QVERIFY(!o->fault);
        QCOMPARE(o->stations, QStringList{"local"});
        QCOMPARE(ready.size(), 1);
        QCOMPARE(m_server->url().toString(), "http://" + server.host());

        // Letting the server go stops the bundled program.
        QFile pidFile(program + ".pid");
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = pidFile.readAll().trimmed().toInt();
        // toInt() gives 0 for unreadable text, and kill() with 0 would address the whole process
        // group.
        QVERIFY(pid > 0);
        // Signal 0 delivers nothing and only asks whether the process exists.
        QCOMPARE(::kill(pid, 0), 0);
        m_server.reset();
        // An ended child that was not waited for still counts as existing, so the destructor must
        // have stopped the program and collected it before returning.
        QCOMPARE(::kill(pid, 0), -1);
    }

    void localServerThatCannotStart_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("missing program") << QString();
        QTest::newRow("exits before listening")
            << "#!/bin/sh\necho 'no harmonics file' >&2\nexit 2\n";
    }
    void localServerThatCannotStart()
    {
        QFETCH(QString, script);
        QTemporaryDir dir;
        const QString program = dir.filePath("fake-tided");
        // An empty script leaves the file out altogether, which is the missing program case.
        if (!script.isEmpty()) {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(script.toUtf8());
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        // Has to come before useServer(), since starting the program can already bring the
        // warning. Qt Test also fails the row if the message never arrives.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("local tide server unavailable: .*fake-tided"));
        useServer("local", program);
        Getmarlune feed(&m_network, m_server.get());
        std::unique_ptr<Outcome> o(watch(feed.getData("S", "2024-03-01", "2024-03-02"), this));
        QTRY_VERIFY(o->done);
        QVERIFY(o->fault);
        QCOMPARE(m_server->state(), TideServer::State::Failed);
        // A call after the failure fails as well, and later.
        std::unique_ptr<Outcome> late(watch(feed.getData("S", "2024-03-01", "2024-03-02"), this));
        // The server is already known to have failed, yet the call must not report from inside
        // getData(), where nobody is connected yet.
        QVERIFY(!late->done);
        QTRY_VERIFY(late->fault);
    }
};

// Sockets, processes and timers need an event loop, but no window system.
QTEST_GUILESS_MAIN(TestFeed)
#include "tst_feed.moc"
