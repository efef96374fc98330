#!/usr/bin/env python3
"""The exports read back with independent parsers and held against the feed.

Runs the real marlune-tided on loopback. CSV goes through Python's csv module, iCalendar
through the icalendar package, the feed through ElementTree; times are compared as instants
and, for the calendar, in the station's zone through zoneinfo (summer-time days included).
"""
import csv
import datetime as dt
import email.utils
import io
import subprocess
import sys
import unittest
import urllib.error
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ET
import zoneinfo

import icalendar

SERVER = None
BASE = None

SF = "San Francisco, San Francisco Bay, California"
HELL_GATE = "Hell Gate (off Mill Rock), New York Current"
# A shipped name with double quotes as well as commas.
MARE_ISLAND = 'Mare Island Strait (Buoy "4"), Carquinez Strait, California Current'
TIDE_KINDS = {"High Tide", "Low Tide", "Max Flood", "Max Ebb", "Slack"}


def get(path, **query):
    url = BASE + path + "?" + urllib.parse.urlencode(query, quote_via=urllib.parse.quote)
    try:
        with urllib.request.urlopen(url, timeout=20) as r:
            return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, e.read()


def feed_items(station, first, last, **extra):
    """The feed over any span, asked for in pieces the feed accepts."""
    items = []
    day = dt.date.fromisoformat(first)
    end = dt.date.fromisoformat(last)
    while day <= end:
        piece_end = min(day + dt.timedelta(days=30), end)
        status, _, body = get("/getmarlune.php", st=station, startdate=day.isoformat(),
                              enddate=piece_end.isoformat(), **extra)
        assert status == 200, body
        for item in ET.fromstring(body).findall("item"):
            items.append({c.tag: (c.text or "") for c in item})
        day = piece_end + dt.timedelta(days=1)
    return items


def feed_instant(item):
    """pubDate to the minute that the feed's time of day shows."""
    return email.utils.parsedate_to_datetime(item["pubDate"]).replace(second=0)


class Csv(unittest.TestCase):
    def rows(self, station, first, last, **extra):
        status, headers, body = get("/export.csv", st=station, startdate=first, enddate=last,
                                    **extra)
        self.assertEqual(status, 200, body)
        self.assertTrue(headers["Content-Type"].startswith("text/csv"))
        self.assertIn("attachment", headers["Content-Disposition"])
        text = body.decode("utf-8")
        self.assertTrue(all(line.endswith("\r") for line in text.split("\n")[:-1]),
                        "every record ends in CRLF")
        return list(csv.DictReader(io.StringIO(text, newline="")))

    def check_against_feed(self, station, first, last, **extra):
        rows = self.rows(station, first, last, **extra)
        items = feed_items(station, first, last, **extra)
        self.assertEqual(len(rows), len(items))
        for row, item in zip(rows, items):
            self.assertEqual(row["station"], station)
            self.assertEqual(row["event"], item["highlow"])
            at = dt.datetime.fromisoformat(row["time"])
            self.assertIsNotNone(at.tzinfo, "times carry their offset")
            self.assertEqual(at, feed_instant(item))
            self.assertEqual(at.strftime("%Y-%m-%d"), item["date"])
            pred = (row["value"] + " " + row["unit"]) if row["value"] else ""
            self.assertEqual(pred, item["pred"])
        return rows

    def test_rows_are_the_feeds_events(self):
        for station, first, last, extra in [
            (SF, "2026-12-23", "2026-12-24", {}),
            (SF, "2026-03-07", "2026-03-09", {"units": "metric"}),  # 23-hour day
            (SF, "2026-10-31", "2026-11-02", {"clock": "24"}),  # 25-hour day
            (HELL_GATE, "2026-06-01", "2026-06-03", {}),
        ]:
            with self.subTest(station=station, first=first, **extra):
                self.check_against_feed(station, first, last, **extra)

    def test_double_quotes_in_a_name_are_doubled_inside_its_quotes(self):
        status, _, body = get("/export.csv", st=MARE_ISLAND, startdate="2026-06-01",
                              enddate="2026-06-01")
        self.assertEqual(status, 200, body)
        records = body.decode("utf-8").split("\r\n")
        # RFC 4180, written out by hand: the field quoted, each quote in it doubled.
        self.assertTrue(records[1].startswith(
            '"Mare Island Strait (Buoy ""4""), Carquinez Strait, California Current",'),
            records[1])
        rows = self.check_against_feed(MARE_ISLAND, "2026-06-01", "2026-06-01")
        self.assertTrue(rows)
        self.assertEqual({r["station"] for r in rows}, {MARE_ISLAND})

    def test_a_year_is_served_and_a_longer_span_is_refused(self):
        rows = self.check_against_feed(SF, "2028-01-01", "2028-12-31")
        days = {r["time"][:10] for r in rows if r["event"] == "High Tide"}
        self.assertGreaterEqual(len(days), 360)
        status, _, body = get("/export.csv", st=SF, startdate="2028-01-01", enddate="2029-01-01")
        self.assertEqual(status, 400)
        self.assertIn(b"366 days", body)


class Ics(unittest.TestCase):
    def calendar(self, station, first, last, **extra):
        status, headers, body = get("/export.ics", st=station, startdate=first, enddate=last,
                                    **extra)
        self.assertEqual(status, 200, body)
        self.assertTrue(headers["Content-Type"].startswith("text/calendar"))
        lines = body.split(b"\r\n")
        self.assertEqual(lines[-1], b"", "the file ends in CRLF")
        for line in lines[:-1]:
            self.assertNotIn(b"\n", line, "bare LF")
            self.assertLessEqual(len(line), 75, line)
            line.decode("utf-8")  # folding never cuts a character
        cal = icalendar.Calendar.from_ical(body)
        self.assertEqual(str(cal["VERSION"]), "2.0")
        self.assertIn("PRODID", cal)
        return cal, cal.walk("VEVENT")

    def check_against_feed(self, station, first, last, zone):
        _, events = self.calendar(station, first, last)
        tides = [i for i in feed_items(station, first, last) if i["highlow"] in TIDE_KINDS]
        self.assertEqual(len(events), len(tides))
        tz = zoneinfo.ZoneInfo(zone)
        for event, item in zip(events, tides):
            start = event.decoded("DTSTART")
            self.assertEqual(start.utcoffset(), dt.timedelta(0), "times are UTC")
            self.assertEqual(start, feed_instant(item))
            local = start.astimezone(tz)
            hour = local.strftime("%I").lstrip("0")
            shown = f"{hour}:{local:%M %p} {local.tzname()}"
            self.assertEqual(shown, item["time"])
            self.assertEqual(local.strftime("%Y-%m-%d"), item["date"])
            summary = str(event["SUMMARY"])
            self.assertTrue(summary.startswith(item["highlow"]), summary)
            if item["highlow"] != "Slack":
                self.assertTrue(summary.endswith(item["pred"]), summary)
            self.assertEqual(str(event["LOCATION"]), station)
            self.assertIn("DTSTAMP", event)
        self.assertEqual(len({str(e["UID"]) for e in events}), len(events), "UIDs are unique")
        return events

    def test_events_are_the_feeds_tides_on_summer_time_days(self):
        for station, first, last, zone, abbrevs in [
            (SF, "2026-03-07", "2026-03-09", "America/Los_Angeles", {"PST", "PDT"}),
            (SF, "2026-10-31", "2026-11-02", "America/Los_Angeles", {"PST", "PDT"}),
            (HELL_GATE, "2026-03-07", "2026-03-09", "America/New_York", {"EST", "EDT"}),
        ]:
            with self.subTest(station=station, first=first):
                events = self.check_against_feed(station, first, last, zone)
                seen = {e.decoded("DTSTART").astimezone(zoneinfo.ZoneInfo(zone)).tzname()
                        for e in events}
                self.assertEqual(seen, abbrevs)

    def test_uids_stay_the_same_across_exports_and_options(self):
        _, a = self.calendar(SF, "2026-07-01", "2026-07-10")
        _, b = self.calendar(SF, "2026-07-05", "2026-07-20", units="metric", clock="24")
        by_start_a = {e.decoded("DTSTART"): str(e["UID"]) for e in a}
        by_start_b = {e.decoded("DTSTART"): str(e["UID"]) for e in b}
        shared = set(by_start_a) & set(by_start_b)
        self.assertGreater(len(shared), 10)
        for start in shared:
            self.assertEqual(by_start_a[start], by_start_b[start])

    def test_names_with_commas_and_long_lines_survive_escaping_and_folding(self):
        _, events = self.calendar(HELL_GATE, "2026-06-01", "2026-06-01")
        self.assertTrue(events)
        for e in events:
            self.assertTrue(str(e["DESCRIPTION"]).startswith(HELL_GATE + ": "))
            self.assertEqual(str(e["LOCATION"]), HELL_GATE)

    def test_geo_gives_latitude_then_longitude(self):
        # RFC 5545 3.8.1.6: GEO:latitude;longitude. San Francisco lies at 37.8063 N,
        # 122.4659 W, as the catalogue and NOAA list it.
        status, _, body = get("/export.ics", st=SF, startdate="2026-12-25", enddate="2026-12-25")
        self.assertEqual(status, 200, body)
        geos = {line for line in body.split(b"\r\n") if line.startswith(b"GEO:")}
        self.assertEqual(len(geos), 1, geos)
        lat, lon = (float(v) for v in geos.pop()[4:].split(b";"))
        self.assertAlmostEqual(lat, 37.8063, places=4)
        self.assertAlmostEqual(lon, -122.4659, places=4)
        _, events = self.calendar(SF, "2026-12-25", "2026-12-25")
        for e in events:
            self.assertAlmostEqual(e["GEO"].latitude, 37.8063, places=4)
            self.assertAlmostEqual(e["GEO"].longitude, -122.4659, places=4)

    def test_a_year(self):
        _, events = self.calendar(SF, "2028-01-01", "2028-12-31")
        self.assertGreater(len(events), 360 * 3)


def main():
    global SERVER, BASE
    SERVER = subprocess.Popen([sys.argv[1], "--listen", "127.0.0.1:0"], stdout=subprocess.PIPE,
                              text=True)
    try:
        first = SERVER.stdout.readline().strip()
        if not first.startswith("listening on "):
            sys.exit("server did not start: " + first)
        BASE = "http://" + first[len("listening on "):]
        result = unittest.main(argv=sys.argv[:1], exit=False, verbosity=2).result
    finally:
        SERVER.terminate()
        SERVER.wait(timeout=10)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
