"use strict";

// The station map's page: Leaflet shows the bundled vector basemap with the online
// tiles over it, and one canvas shows the graphics layer that the app holds. The app
// decides what is placed and where the map looks; the page draws it and reports its
// load, what it drew, taps, long presses and moves.

const mercator = L.Projection.SphericalMercator;
const toLatLng = (x, y) => mercator.unproject(L.point(x, y));

// The chart's colours come from the app (Theme) in the page's address; the water is
// the map's own background, where the basemap has no land.
const colours = new URLSearchParams(location.search);
const LAND = colours.get("land") || "#efe4c0";
const SHORE = colours.get("shore") || "#5d5a4b";
document.documentElement.style.setProperty("--sea", colours.get("sea") || "#b5d6e6");
// The deepest zoom the basemap holds; deeper views scale its tiles up.
const BASEMAP_MAX_ZOOM = 12;
// How far from a graphic a finger still reaches it, in pixels.
const REACH = 22;
const METRES_PER_NAUTICAL_MILE = 1852;

// How far the canvas reaches past each edge of the map, in map sizes.
const PAD = 0.25;
// Space around a label's text, in pixels.
const LABEL_PAD_X = 5;
const LABEL_PAD_Y = 3;

function loadPicture(url) {
    return new Promise(resolve => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = () => resolve(null);
        img.src = url;
    });
}

// Markers and labels on one canvas: a few thousand stay smooth where a DOM node
// each would not. The canvas reaches a little past each edge, so a pan shows drawn
// graphics, and it is redrawn when the move ends.
const GraphicsCanvas = L.Layer.extend({
    initialize(onDrawn) {
        this._onDrawn = onDrawn;
        this._graphics = [];
        this._styles = [];
        this._pictures = new Map();
        this._patterns = new Map();
        this._boxes = [];
    },

    async setContent(snapshot) {
        // Snapshots may overtake each other while pictures load: the latest wins.
        const seq = this._seq = (this._seq || 0) + 1;
        const urls = new Set(snapshot.graphics.filter(g => g.picture).map(g => g.picture));
        await Promise.all([...urls].filter(u => !this._pictures.has(u)).map(async u => {
            this._pictures.set(u, await loadPicture(u));
        }));
        if (seq !== this._seq)
            return;
        this._styles = snapshot.styles;
        this._graphics = snapshot.graphics;
        for (const g of this._graphics)
            g.latlng = toLatLng(g.x, g.y);
        this._measured = false;
        if (this._map)
            this._reset();
    },

    onAdd(map) {
        this._canvas = L.DomUtil.create("canvas", "marlune-graphics leaflet-zoom-animated");
        this.getPane().appendChild(this._canvas);
        this._reset();
    },

    onRemove() {
        L.DomUtil.remove(this._canvas);
    },

    getEvents() {
        return { viewreset: this._reset, moveend: this._reset, resize: this._reset,
                 zoomanim: this._animateZoom };
    },

    // The indices of the graphics within a finger's reach of a layer point, topmost first.
    hitAll(point, reach) {
        const hits = [];
        for (let i = this._boxes.length - 1; i >= 0; --i) {
            const box = this._boxes[i];
            if (!box)
                continue;
            const dx = Math.max(box.min.x - point.x, 0, point.x - box.max.x);
            const dy = Math.max(box.min.y - point.y, 0, point.y - box.max.y);
            if (dx * dx + dy * dy <= reach * reach)
                hits.push(i);
        }
        return hits;
    },

    _animateZoom(e) {
        const scale = this._map.getZoomScale(e.zoom);
        const offset = this._map._latLngToNewLayerPoint(this._topLeftLatLng, e.zoom, e.center);
        L.DomUtil.setTransform(this._canvas, offset, scale);
    },

    _reset() {
        const map = this._map;
        const size = map.getSize();
        const pad = size.multiplyBy(PAD).round();
        const topLeft = map.containerPointToLayerPoint(pad.multiplyBy(-1)).round();
        const full = size.add(pad.multiplyBy(2));
        const ratio = window.devicePixelRatio || 1;
        this._topLeftLatLng = map.layerPointToLatLng(topLeft);
        L.DomUtil.setPosition(this._canvas, topLeft);
        // Resizing a canvas reallocates it: only when the map's size changed.
        if (this._canvas.width !== full.x * ratio || this._canvas.height !== full.y * ratio) {
            this._canvas.width = full.x * ratio;
            this._canvas.height = full.y * ratio;
            this._canvas.style.width = full.x + "px";
            this._canvas.style.height = full.y + "px";
        }
        const ctx = this._canvas.getContext("2d");
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.clearRect(0, 0, this._canvas.width, this._canvas.height);
        ctx.setTransform(ratio, 0, 0, ratio, -topLeft.x * ratio, -topLeft.y * ratio);
        this._draw(ctx, L.bounds(topLeft, topLeft.add(full)), ratio);
    },

    // Every graphic gets its box, for taps; those on the canvas are drawn. Only fills
    // are used: a software canvas fills a rectangle or a text in microseconds, while
    // each drawImage costs a fifth of a millisecond, too much for a few thousand.
    _draw(ctx, area, ratio) {
        const map = this._map;
        if (!this._measured)
            this._measure();
        ctx.textAlign = "center";
        ctx.textBaseline = "middle";
        let font = null;
        this._boxes = this._graphics.map(g => {
            const p = map.latLngToLayerPoint(g.latlng);
            const style = g.picture ? null : this._styles[g.style];
            const dx = style ? style.xoffset : g.dx;
            const dy = style ? style.yoffset : g.dy;
            // Whole pixels, so that pictures are copied without resampling.
            const min = L.point(Math.round(p.x + dx - g.w / 2), Math.round(p.y + dy - g.h / 2));
            const box = L.bounds(min, min.add([g.w, g.h]));
            if (!area.intersects(box))
                return box;
            if (style) {
                if (font !== style.font)
                    ctx.font = font = style.font;
                this._drawLabel(ctx, g, style, min);
            } else {
                this._drawPicture(ctx, g, min, ratio);
            }
            return box;
        });
        this._onDrawn(this._graphics.length);
    },

    // Label sizes only change with their text, so they are measured once.
    _measure() {
        const ctx = document.createElement("canvas").getContext("2d");
        this._styles.forEach((style, index) => {
            ctx.font = style.font;
            for (const g of this._graphics) {
                if (!g.picture && g.style === index) {
                    g.w = Math.ceil(ctx.measureText(g.text).width) + 2 * LABEL_PAD_X;
                    g.h = style.size + 2 * LABEL_PAD_Y;
                }
            }
        });
        this._measured = true;
    },

    _drawPicture(ctx, g, min, ratio) {
        ctx.translate(min.x, min.y);
        ctx.fillStyle = this._pattern(ctx, g, ratio);
        ctx.fillRect(0, 0, g.w, g.h);
        ctx.translate(-min.x, -min.y);
    },

    // "middle" placement: the box is centred on the point before its offsets.
    _drawLabel(ctx, g, style, min) {
        ctx.globalAlpha = style.opacity;
        if (style.background) {
            ctx.fillStyle = style.background;
            ctx.fillRect(min.x, min.y, g.w, g.h);
        }
        if (style.border) {
            ctx.strokeStyle = style.color;
            ctx.strokeRect(min.x + 0.5, min.y + 0.5, g.w - 1, g.h - 1);
        }
        ctx.fillStyle = style.color;
        ctx.fillText(g.text, min.x + g.w / 2, min.y + g.h / 2 + 1);
        ctx.globalAlpha = 1;
    },

    // A picture at its drawn size, as a pattern that fills the marker's box.
    _pattern(ctx, g, ratio) {
        const key = `${g.picture} ${g.w}x${g.h} ${ratio}`;
        let pattern = this._patterns.get(key);
        if (pattern)
            return pattern;
        const sprite = document.createElement("canvas");
        sprite.width = Math.ceil(g.w * ratio);
        sprite.height = Math.ceil(g.h * ratio);
        const sctx = sprite.getContext("2d");
        sctx.scale(ratio, ratio);
        const img = this._pictures.get(g.picture);
        if (img) {
            sctx.drawImage(img, 0, 0, g.w, g.h);
        } else {
            // The picture failed to load: a plain dot still shows the place and takes taps.
            sctx.beginPath();
            sctx.arc(g.w / 2, g.h / 2, g.w / 3, 0, 2 * Math.PI);
            sctx.fillStyle = "#c0392b";
            sctx.fill();
        }
        pattern = ctx.createPattern(sprite, "no-repeat");
        pattern.setTransform(new DOMMatrix().scale(1 / ratio));
        this._patterns.set(key, pattern);
        return pattern;
    },
});

// The scale in nautical miles (or tenths of one) above the metric one.
const NauticalScale = L.Control.Scale.extend({
    _addScales(options, className, container) {
        this._nScale = L.DomUtil.create("div", className, container);
        L.Control.Scale.prototype._addScales.call(this, options, className, container);
    },

    _updateScales(maxMeters) {
        const maxMiles = maxMeters / METRES_PER_NAUTICAL_MILE;
        const miles = maxMiles >= 1 ? this._getRoundNum(maxMiles)
                                    : this._getRoundNum(maxMiles * 10) / 10;
        this._updateScale(this._nScale, miles + " nm", miles / maxMiles);
        L.Control.Scale.prototype._updateScales.call(this, maxMeters);
    },
});

// The bundled basemap: land polygons and shoreline lines from the tide server.
function basemapLayer(view) {
    const land = new protomapsL.PolygonSymbolizer({ fill: LAND });
    // Neighbouring land polygons meet inside a tile; a line of their own colour
    // covers the hairline that antialiasing would leave between them.
    const seam = new protomapsL.LineSymbolizer({ color: LAND, width: 1 });
    const shore = new protomapsL.LineSymbolizer({
        color: SHORE,
        width: z => (z < 7 ? 0.6 : z < 11 ? 0.9 : 1.3),
    });
    return protomapsL.leafletLayer({
        url: view.bundled,
        attribution: view.bundledAttribution,
        maxDataZoom: BASEMAP_MAX_ZOOM,
        // Each data tile fills four display tiles: a quarter of the fetches, and the
        // bands of the basemap are detailed enough for twice their scale.
        levelDiff: 1,
        tileDelay: 0.01, // paint each tile as soon as it is there
        zIndex: 1,
        paintRules: [
            { dataLayer: "land", symbolizer: land },
            { dataLayer: "land", symbolizer: seam },
            { dataLayer: "coastline", symbolizer: shore },
        ],
        labelRules: [],
    });
}

// The online tiles over the basemap: where one fails it is hidden, so the basemap
// shows through rather than a broken picture.
function onlineLayer(view) {
    const tiles = L.tileLayer(view.tiles, { attribution: view.attribution, maxZoom: 19, zIndex: 2 });
    tiles.on("tileerror", e => { e.tile.style.visibility = "hidden"; });
    return tiles;
}

function openMap(host, layer, view) {
    // No fading in of tiles: without a GPU every frame of it costs the one thread.
    const map = L.map("map", { zoomControl: true, worldCopyJump: false, maxZoom: 19,
                               fadeAnimation: false });
    map.attributionControl.setPrefix(false);
    const [xmin, ymin, xmax, ymax] = view.extent;
    map.fitBounds(L.latLngBounds(toLatLng(xmin, ymin), toLatLng(xmax, ymax)), { animate: false });
    const apply = v => {
        if (v.fit) {
            const [fx0, fy0, fx1, fy1] = v.fit;
            map.fitBounds(L.latLngBounds(toLatLng(fx0, fy0), toLatLng(fx1, fy1)),
                          { animate: false, padding: [48, 48], maxZoom: BASEMAP_MAX_ZOOM });
        } else if (v.centred) {
            map.setView(toLatLng(v.x, v.y), v.level >= 0 ? v.level : map.getZoom(), { animate: false });
        }
    };
    // Where the map looks first, before any tile is asked for.
    apply(view);

    let basemap = null;
    const showBasemap = v => {
        if (!v.bundled)
            return;
        // Told again when the server is back, maybe elsewhere: every tile is asked anew.
        if (basemap)
            map.removeLayer(basemap);
        basemap = basemapLayer(v).addTo(map);
        // Drawn means on the screen: the frame after the last tile's painting.
        basemap.on("load", () => requestAnimationFrame(() => requestAnimationFrame(() => {
            const c = mercator.project(map.getCenter());
            host.reportBundledDrawn(c.x, c.y, map.getZoom());
        })));
    };
    showBasemap(view);
    host.bundledBasemapChanged.connect(() => host.pageView(showBasemap));
    if (view.tiles)
        onlineLayer(view).addTo(map);
    new NauticalScale({ imperial: false, maxWidth: 160 }).addTo(map);

    const graphics = new GraphicsCanvas(count => layer.reportDrawn(count)).addTo(map);
    const redraw = () => layer.snapshot(snapshot => graphics.setContent(snapshot));
    layer.graphicsChanged.connect(redraw);

    host.viewChanged.connect(() => host.pageView(apply));

    map.on("click", e => {
        const hits = graphics.hitAll(e.layerPoint, REACH);
        if (hits.length)
            layer.tapAll(hits);
    });
    // A long press (or the mouse's right button) says "I am here".
    map.on("contextmenu", e => host.pickPosition(e.latlng.lat, e.latlng.lng));
    const reportView = () => {
        const c = mercator.project(map.getCenter());
        const b = map.getBounds();
        const sw = mercator.project(b.getSouthWest());
        const ne = mercator.project(b.getNorthEast());
        host.reportView(c.x, c.y, map.getZoom(), sw.x, sw.y, ne.x, ne.y);
    };
    map.on("moveend", reportView);
    reportView();
    redraw();
    // For the host's diagnostics (bench/app measures redraws through it).
    window.marlune = { map, graphics };
    host.pageLoaded();
}

new QWebChannel(qt.webChannelTransport, channel => {
    const host = channel.objects.map;
    host.pageView(view => openMap(host, channel.objects.graphics, view));
});
