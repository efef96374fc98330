// The station map for the largest state, Washington (about 1,150 stations, 2,300
// graphics), in the running app offscreen with online tiles from a loopback server
// over the bundled basemap from the real tide server:
// - open: from a tap on the station list's map button to every graphic drawn, and
//   to the basemap drawn as well (argument --no-basemap: without it, for comparison);
// - redraw: one redraw of the graphics canvas after a pan or a zoom step, which is
//   what a move costs when it ends (during a drag the drawn canvas just moves along);
// - atlas: the current atlas redrawing 600 arrows in view, once a frame, as the time bar
//   moves: the drawing's time and the frame times (from one animation frame to the next).
#include "Engine.h"
#include "banner/TidedProcess.h"
#include "comps/TideState.h"
#include "map/TileServer.h"
#include "platform/GraphicsLayer.h"
#include "support/TestApp.h"
#include "support/WaitUntil.h"
#include "views/TideListMapViewController.h"
#include "views/TideListViewController.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

struct Figures
{
    QList<double> ms;
    void print(const char *what) const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        std::printf("%-44s median %7.1f ms  min %7.1f  max %7.1f  (n=%lld)\n", what,
                    s.at(s.size() / 2), s.first(), s.last(), qlonglong(s.size()));
    }
};

// In the page: timed pans and zoom steps, each redrawing without animation.
const char *kRedrawScript = R"(
(() => {
    const { map, graphics } = window.marlune;
    const time = f => { const t0 = performance.now(); f(); return performance.now() - t0; };
    const pans = [], zooms = [], resets = [];
    for (let i = 0; i < 20; ++i)
        resets.push(time(() => graphics._reset()));
    for (let i = 0; i < 40; ++i)
        pans.push(time(() => map.panBy([i % 2 ? -120 : 120, 60], { animate: false })));
    for (let i = 0; i < 20; ++i)
        zooms.push(time(() => map.setZoom(map.getZoom() + (i % 2 ? 1 : -1), { animate: false })));
    // 600 currents in view, each frame a new instant: other speeds and sets.
    const { atlas } = window.marlune;
    if (!map.hasLayer(atlas)) {
        graphics.setAtlas(atlas);
        atlas.addTo(map);
    }
    const b = map.getBounds();
    const frame = k => Array.from({ length: 600 }, (_, i) => ({
        kind: "current",
        lat: b.getSouth() + (b.getNorth() - b.getSouth()) * ((i * 37) % 600) / 600,
        lon: b.getWest() + (b.getEast() - b.getWest()) * ((i * 53) % 600) / 600,
        value: 3.5 * Math.sin((i + k * 7) / 11), direction: (i * 13 + k * 9) % 360 }));
    const draws = [], frames = [];
    let last = null, k = 0;
    const step = now => {
        if (last !== null)
            frames.push(now - last);
        last = now;
        if (k < 61) {
            draws.push(atlas.setStations(frame(k++)).ms);
            requestAnimationFrame(step);
        } else {
            graphics.setAtlas(null);
            map.removeLayer(atlas);
            document.title = "bench " + JSON.stringify({ pans, zooms, resets, draws, frames });
        }
    };
    requestAnimationFrame(step);
})();
)";

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepareWebEngine();
    QGuiApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    // --no-basemap: the tide server's tiles cannot be reached, as before the basemap.
    const bool basemap = !(argc > 2 && QByteArray(argv[2]) == "--no-basemap");

    TileServer tiles;
    const TidedProcess tided;
    if (!tiles.start() || tided.url(QStringLiteral("/")).isEmpty())
        return 1;
    TestApp t([&](Settings &s) {
        s.mapTiles = tiles.urlTemplate();
        s.tideServer =
            basemap ? tided.url(QStringLiteral("/")).authority() : QStringLiteral("127.0.0.1:9");
    });
    if (!t.waitForDepth(1))
        return 1;
    t.app().setPosition(47.606, -122.342); // Seattle

    TideState washington(QStringLiteral("Washington"));
    t.app().push(QStringLiteral("TideListView"), QVariant::fromValue<QObject *>(&washington));
    auto *list = qobject_cast<TideListViewController *>(t.controller());
    if (!t.waitForDepth(2) || !list ||
        !waitUntil([&] { return list->stationItems()->count() > 0; }))
        return 1;
    const int stations = list->stationItems()->count();

    Figures open, withBasemap, loaded, redrawPan, redrawZoom, redrawOnly, atlasDraw, atlasFrame;
    int graphics = 0;
    for (int round = 0; round < rounds; ++round) {
        QQuickItem *button = t.find(QStringLiteral("butMap"));
        if (!button)
            return 1;
        QElapsedTimer clock;
        clock.start();
        t.tap(button);
        TideListMapViewController *map = nullptr;
        double pageLoaded = -1;
        const bool drawn = waitUntil([&] {
            map = qobject_cast<TideListMapViewController *>(t.controller());
            if (!map)
                return false;
            if (pageLoaded < 0 && map->myMap()->isLoaded())
                pageLoaded = clock.nsecsElapsed() / 1e6;
            const GraphicsLayer *layer = map->myGraphicsLayer();
            return layer->count() > 0 && layer->drawnCount() == layer->count();
        });
        if (!drawn)
            return 1;
        open.ms << clock.nsecsElapsed() / 1e6;
        if (basemap) {
            if (!waitUntil([&] { return map->myMap()->bundledShowsView(); }))
                return 1;
            withBasemap.ms << clock.nsecsElapsed() / 1e6;
        }
        loaded.ms << pageLoaded;
        graphics = map->myGraphicsLayer()->count();

        QQuickItem *web = t.find(QStringLiteral("myMap"));
        QMetaObject::invokeMethod(web, "runJavaScript",
                                  Q_ARG(QString, QString::fromUtf8(kRedrawScript)));
        if (!waitUntil([&] { return web->property("title").toString().startsWith("bench "); }))
            return 1;
        const QJsonObject result =
            QJsonDocument::fromJson(web->property("title").toString().mid(6).toUtf8()).object();
        for (const QJsonValue v : result.value("pans").toArray())
            redrawPan.ms << v.toDouble();
        for (const QJsonValue v : result.value("zooms").toArray())
            redrawZoom.ms << v.toDouble();
        for (const QJsonValue v : result.value("resets").toArray())
            redrawOnly.ms << v.toDouble();
        for (const QJsonValue v : result.value("draws").toArray())
            atlasDraw.ms << v.toDouble();
        for (const QJsonValue v : result.value("frames").toArray())
            atlasFrame.ms << v.toDouble();

        t.app().pop();
        if (!t.waitForDepth(2))
            return 1;
    }

    std::printf("Washington: %d stations, %d graphics, %d rounds, %s\n", stations, graphics, rounds,
                basemap ? "with the basemap" : "without a basemap");
    open.print("map button to every graphic drawn");
    if (basemap)
        withBasemap.print("map button to basemap and graphics drawn");
    loaded.print("  of which: map button to page loaded");
    redrawPan.print("canvas redraw after a pan");
    redrawZoom.print("canvas redraw after a zoom step");
    redrawOnly.print("canvas redraw alone");
    atlasDraw.print("atlas: 600 arrows drawn");
    atlasFrame.print("atlas: 600 arrows, frame to frame");
    return 0;
}
