// The real marlune-tided binary: start on a free loopback port, answer, stop on SIGTERM;
// and refuse to start without its harmonics.
#include "TidedChild.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>

namespace {

using namespace marlune::tide::test;

TEST(Process, ServesOnAFreePortAndStopsCleanlyOnSigterm)
{
    // Port 0 asks the kernel for any free port, so runs side by side do not collide; the number
    // chosen is known only from the line the server prints, which therefore has to be read before
    // anything can connect.
    Child c = spawn({"--listen", "127.0.0.1:0", "--threads", "2"});
    const std::string line = readLine(c.out, std::chrono::seconds(20));
    const std::string prefix = "listening on 127.0.0.1:";
    // rfind from position 0 can match only at the very start, which makes it a starts-with test;
    // what follows the prefix is then the port alone.
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    const int port = std::stoi(line.substr(prefix.size()));
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    const auto health = client.Get("/health");
    // The client returns an empty result when the exchange itself fails, so each answer is checked
    // before it is dereferenced.
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    // Decoded, the station asked for is "San Francisco, San Francisco Bay, California": %20 stands
    // for a space and %2C for a comma.
    const auto feed = client.Get("/getmarlune.php?st=San%20Francisco%2C%20San%20Francisco%20Bay%2C"
                                 "%20California&startdate=2026-12-23&enddate=2026-12-24");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->status, 200);
    EXPECT_NE(feed->body.find("<highlow>High Tide</highlow>"), std::string::npos);
    // Longer than the HTTP layer's own limit: the standard refusal, and the server lives on.
    const auto overlong = client.Get("/getmarlune.php?st=" + std::string(10000, 'a'));
    ASSERT_TRUE(overlong);
    EXPECT_EQ(overlong->status, 414);
    ASSERT_TRUE(client.Get("/health"));

    kill(c.pid, SIGTERM);
    EXPECT_EQ(waitExit(c.pid, std::chrono::seconds(10)), 0);
    close(c.out);
    close(c.err);
}

TEST(Process, MissingHarmonicsFileEndsWithOneLineAndAnError)
{
    Child c = spawn({"--listen", "127.0.0.1:0", "--harmonics", "/nonexistent/harmonics.tcd"});
    // The complaint is awaited on stderr, while the address line of a good start comes on stdout.
    const std::string line = readLine(c.err, std::chrono::seconds(10));
    EXPECT_NE(line.find("/nonexistent/harmonics.tcd"), std::string::npos) << line;
    EXPECT_NE(waitExit(c.pid, std::chrono::seconds(10)), 0);
    // The process has ended by now, so whatever it wrote is already in the pipe and a short wait
    // is enough to show that no second line follows.
    EXPECT_EQ(readLine(c.err, std::chrono::milliseconds(200)), "");
    EXPECT_EQ(readLine(c.out, std::chrono::milliseconds(200)), "");
    close(c.out);
    close(c.err);
}

/** Starts the server with extra arguments; returns its port, or 0 when it did not start. */
int startOnFreePort(Child &c, std::vector<std::string> args)
{
    // The fixed arguments go in front of the caller's, and the whole list is moved into the
    // child's command line.
    args.insert(args.begin(), {"--listen", "127.0.0.1:0", "--threads", "2"});
    c = spawn(std::move(args));
    const std::string line = readLine(c.out, std::chrono::seconds(20));
    const std::string prefix = "listening on 127.0.0.1:";
    return line.rfind(prefix, 0) == 0 ? std::stoi(line.substr(prefix.size())) : 0;
}

// Ends a server started by startOnFreePort and closes both of its pipes, so the child must not be
// read afterwards. The exit code is only expected, not asserted, so the pipes are closed even when
// it is wrong.
void stop(Child &c)
{
    kill(c.pid, SIGTERM);
    EXPECT_EQ(waitExit(c.pid, std::chrono::seconds(10)), 0);
    close(c.out);
    close(c.err);
}

TEST(Process, MissingBasemapIsNamedAndPredictionsAreStillServed)
{
    Child c;
    const int port = startOnFreePort(c, {"--tiles", "/nonexistent/basemap.mbtiles"});
    ASSERT_GT(port, 0);
    // The port was already read from stdout, so this line on stderr is a warning beside a
    // successful start, not the reason for a failed one.
    const std::string complaint = readLine(c.err, std::chrono::seconds(5));
    EXPECT_NE(complaint.find("/nonexistent/basemap.mbtiles"), std::string::npos) << complaint;
    EXPECT_NE(complaint.find("no such file"), std::string::npos) << complaint;

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10);
    const auto feed = client.Get("/getmarlune.php?st=San%20Francisco%2C%20San%20Francisco%20Bay%2C"
                                 "%20California&startdate=2026-12-23&enddate=2026-12-24");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->status, 200);
    // The next test asks for this same tile with a basemap loaded and gets 200, so the 404 here
    // comes from the missing file and not from the address.
    const auto tile = client.Get("/tiles/12/648/1414.pbf");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->status, 404);
    stop(c);
}

TEST(Process, TilesCrossTheWireAsStoredBytes)
{
    Child c;
    const int port = startOnFreePort(c, {"--tiles", MARLUNE_BASEMAP_FILE});
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10);
    // Left to itself the client may unpack a gzip body, and the checks below would then see other
    // bytes than those sent.
    client.set_decompress(false);
    const auto tile = client.Get("/tiles/12/648/1414.pbf", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->status, 200);
    EXPECT_EQ(tile->get_header_value("Content-Type"), "application/vnd.mapbox-vector-tile");
    EXPECT_EQ(tile->get_header_value("Content-Encoding"), "gzip");
    // Guards the two index reads below. They go through unsigned char because a signed char
    // holding 0x8b is -117 and would never equal 139.
    ASSERT_GT(tile->body.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(tile->body[0]), 0x1f); // gzip, whole and unaltered
    EXPECT_EQ(static_cast<unsigned char>(tile->body[1]), 0x8b);
    // The length counts the compressed bytes as received, not the size of the unpacked tile.
    EXPECT_EQ(tile->get_header_value("Content-Length"), std::to_string(tile->body.size()));
    // With a basemap loaded this tile is answered 204 with no body, a different answer from the
    // 404 given when there is no basemap.
    const auto ocean = client.Get("/tiles/10/256/436.pbf");
    ASSERT_TRUE(ocean);
    EXPECT_EQ(ocean->status, 204);
    EXPECT_TRUE(ocean->body.empty());
    stop(c);
}

} // namespace

namespace {

using namespace marlune::tide::test;

/** A start with `args` that ends at once with exit code 2 and one line holding `named`. */
void expectOneLineAndExitCodeTwo(const std::vector<std::string> &args, const std::string &named)
{
    // The listen address is valid, so the start can fail only over the arguments added after it.
    std::vector<std::string> all{"--listen", "127.0.0.1:0"};
    all.insert(all.end(), args.begin(), args.end());
    Child c = spawn(all);
    const std::string line = readLine(c.err, std::chrono::seconds(10));
    EXPECT_NE(line.find(named), std::string::npos) << line;
    EXPECT_EQ(waitExit(c.pid, std::chrono::seconds(10)), 2) << named;
    EXPECT_EQ(readLine(c.err, std::chrono::milliseconds(200)), "");
    EXPECT_EQ(readLine(c.out, std::chrono::milliseconds(200)), "");
    close(c.out);
    close(c.err);
}

// What the process makes of damaged harmonics: exit code 2 and one line naming the file.
TEST(Process, DamagedHarmonicsEndWithExitCodeTwoAndOneLine)
{
    // A writable array, not a pointer to a literal, because mkdtemp replaces the six X's in place
    // with the name it made.
    char dir[] = "/tmp/marlune-process-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string empty = std::string(dir) + "/empty.tcd";
    // creat makes the file and returns an open descriptor; closing it at once leaves a file of
    // zero bytes.
    close(creat(empty.c_str(), 0644));
    // Two kinds of damage: a file with nothing in it, and the directory itself, which exists but
    // is no file.
    for (const std::string &path : {empty, std::string(dir)})
        expectOneLineAndExitCodeTwo({"--harmonics", path}, "damaged harmonics file " + path + ":");
    // The file goes first, since rmdir removes only an empty directory.
    unlink(empty.c_str());
    rmdir(dir);
}

// A datums file that cannot load stops the start as damaged harmonics do: exit code 2 and
// one line naming it, at once, whatever the file is (/dev/zero never ends).
TEST(Process, DatumsThatCannotLoadEndWithExitCodeTwoAndOneLine)
{
    char dir[] = "/tmp/marlune-datums-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string absurd = std::string(dir) + "/datums.tsv";
    {
        const int fd = creat(absurd.c_str(), 0644);
        const std::string text = "# station, datum, height\n"
                                 "San Francisco, San Francisco Bay, California\tMSL\tnan\n";
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        // Closed before the server starts, so the child finds the complete text in the file.
        close(fd);
    }
    expectOneLineAndExitCodeTwo({"--datums", "/dev/zero"}, "/dev/zero: not a regular file");
    expectOneLineAndExitCodeTwo({"--datums", absurd}, absurd + ":2: nan");
    unlink(absurd.c_str());
    rmdir(dir);
}

TEST(Process, HelpPrintsTheUsageAndSucceeds)
{
    Child c = spawn({"--help"});
    // Help was asked for, so it belongs on stdout with exit code 0, and stderr stays empty.
    EXPECT_EQ(readLine(c.out, std::chrono::seconds(10)).rfind("usage: marlune-tided ", 0), 0u);
    EXPECT_EQ(waitExit(c.pid, std::chrono::seconds(10)), 0);
    EXPECT_EQ(readLine(c.err, std::chrono::milliseconds(200)), "");
    close(c.out);
    close(c.err);
}

} // namespace
