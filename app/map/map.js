"use strict";

// The station map's page: Leaflet shows the bundled vector basemap with the online
// tiles over it, and one canvas shows the graphics layer that the app holds. The app
// decides what is placed and where the map looks; the page draws it and reports its
// load, what it drew, taps, long presses and moves.

const mercator = L.Projection.SphericalMercator;
const toLatLng = (x, y) => mercator.unproject(L.point(x, y));

// Every colour of the page, in one place: map.css's variables, which the app's theme
// (in the page's address) overrides. A palette is switched by setting them again.
const palette = {};
function applyPalette(colours) {
    const root = document.documentElement.style;
    for (const [name, value] of Object.entries(colours))
        root.setProperty("--" + name, value);
    const style = getComputedStyle(document.documentElement);
    for (const name of ["land", "sea", "shore", "river", "ink", "cluster", "clusterRing",
                        "clusterText", "missing", "atlas0", "atlas1", "atlas2", "atlas3", "atlas4",
                        "atlasHalo", "gaugeBack", "gaugeRise", "gaugeFall"])
        palette[name] = style.getPropertyValue("--" + name).trim();
}
applyPalette(Object.fromEntries(new URLSearchParams(location.search)));
// The deepest zoom the basemap holds; deeper views scale its tiles up.
const BASEMAP_MAX_ZOOM = 12;
// The basemap's rivers and channels are drawn from this zoom; rivers widen up to this, in pixels.
const WATER_MIN_ZOOM = 8;
const RIVER_MAX_WIDTH = 24;
// How far from a graphic a finger still reaches it, in pixels.
const REACH = 22;
const METRES_PER_NAUTICAL_MILE = 1852;
// Markers closer than this, in pixels, make a cluster; from this zoom on none does.
const CLUSTER_RADIUS = 36;
const CLUSTER_MAX_ZOOM = 16;

// How far the canvas reaches past each edge of the map, in map sizes.
const PAD = 0.25;
// Space around a label's text, in pixels.
const LABEL_PAD_X = 5;
const LABEL_PAD_Y = 3;

// A shipped picture in the density of the screen (NAME@2x.png, NAME@3x.png beside it).
function densityPicture(url) {
    const ratio = Math.min(3, Math.ceil(window.devicePixelRatio || 1));
    return ratio > 1 && url.startsWith("qrc:/assets/") ? url.replace(/\.png$/, `@${ratio}x.png`)
                                                       : url;
}

function loadPicture(url) {
    return new Promise(resolve => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = () => {
            // No picture at this density: the plain one, scaled.
            const plain = url.replace(/@[23]x\.png$/, ".png");
            if (plain === url)
                return resolve(null);
            img.onerror = () => resolve(null);
            img.src = plain;
        };
        img.src = densityPicture(url);
    });
}

// Markers and labels on one canvas: a few thousand stay smooth where a DOM node
// each would not. The canvas reaches a little past each edge, so a pan shows drawn
// graphics, and it is redrawn when the move ends.
//
// Stations never pile up: where their markers would overlap, one cluster with their
// count stands for them (splitting as the map zooms in), and a label that would touch
// another label or a marker is left undrawn until the zoom separates them. Every
// graphic stays in the layer; only what is drawn changes.
const GraphicsCanvas = L.Layer.extend({
    initialize(onDrawn) {
        this._onDrawn = onDrawn;
        this._graphics = [];
        this._styles = [];
        this._places = [];
        this._pictures = new Map();
        this._patterns = new Map();
        this._boxes = [];
        this._clusters = [];
        this._index = null;
        this._atlas = null;
        this._free = [];
        this._markerOf = new Map();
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
        this._places = placesOf(this._graphics);
        this._index = clusterIndex(this._places, this._graphics);
        // A description shared by several stations opens the first shown, as a tap does.
        this._markerOf = new Map();
        for (const { marker, station } of [...this._places].reverse())
            this._markerOf.set(station, marker);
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

    // The indices of the drawn graphics within a finger's reach of a layer point, topmost
    // first; while the atlas stands for the stations, its symbols answer for their markers.
    hitAll(point, reach) {
        const hits = [];
        for (let i = this._boxes.length - 1; i >= 0; --i) {
            if (this._boxes[i] && within(this._boxes[i], point, reach))
                hits.push(i);
        }
        for (const symbol of this._atlas ? this._atlas.symbols() : []) {
            const marker = this._markerOf.get(symbol.station);
            if (marker !== undefined && within(symbol.box, point, reach))
                hits.push(marker);
        }
        return hits;
    },

    // The current atlas, or null: while shown, its arrows and gauges stand for the
    // stations, whose markers, labels and clusters give way to them.
    setAtlas(atlas) {
        this._atlas = atlas;
        this.refresh();
    },

    // Draws again where the graphics are now.
    refresh() {
        if (this._map)
            this._reset();
    },

    // What no other graphic may cover or touch: the user's marker and label.
    keptClear() {
        return this._free.map(i => this._boxes[i]).filter(b => b);
    },

    // The drawn cluster nearest under a finger, or null.
    clusterAt(point, reach) {
        return this._clusters.find(c => within(c.box, point, reach)) || null;
    },

    // Where a tap on a cluster takes the map: its expansion, or (at the deepest zoom,
    // where it never splits) the marker indices of every station in it.
    expansionOf(cluster) {
        const zoom = this._index.getClusterExpansionZoom(cluster.id);
        if (zoom <= CLUSTER_MAX_ZOOM)
            return { zoom, center: cluster.latlng };
        const leaves = this._index.getLeaves(cluster.id, Infinity);
        return { markers: leaves.map(f => this._places[f.properties.place].marker) };
    },

    // What is drawn, for the host: clusters (count and place in metres), the indices of
    // the drawn markers and labels, each with its box in container pixels, and the boxes
    // of the map's controls.
    layout() {
        const map = this._map;
        const shown = i => ({ index: i, box: containerBox(map, this._boxes[i]) });
        const drawn = this._boxes.map((b, i) => i).filter(i => this._boxes[i]);
        return {
            zoom: map.getZoom(),
            controls: controlBoxes(map).map(b => containerBox(map, b)),
            clusters: this._clusters.map(c => {
                const m = mercator.project(c.latlng);
                return { count: c.count, x: m.x, y: m.y };
            }),
            markers: drawn.filter(i => this._graphics[i].picture).map(shown),
            labels: drawn.filter(i => !this._graphics[i].picture).map(shown),
        };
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

    // Only fills are used: a software canvas fills a rectangle or a text in
    // microseconds, while each drawImage costs a fifth of a millisecond, too much for
    // a few thousand.
    _draw(ctx, area, ratio) {
        const map = this._map;
        if (!this._measured)
            this._measure();
        const boxOf = (g, p) => {
            const style = g.picture ? null : this._styles[g.style];
            const dx = style ? style.xoffset : g.dx;
            const dy = style ? style.yoffset : g.dy;
            // Whole pixels, so that pictures are copied without resampling.
            const min = L.point(Math.round(p.x + dx - g.w / 2), Math.round(p.y + dy - g.h / 2));
            return L.bounds(min, min.add([g.w, g.h]));
        };
        this._boxes = new Array(this._graphics.length).fill(null);
        this._clusters = [];
        // Graphics of no station (the user's pair) are always drawn, over every other;
        // labels give way to them.
        const free = this._free =
            this._graphics.map((g, i) => i).filter(i => stationOf(this._graphics[i]) === null);

        const sw = map.layerPointToLatLng(L.point(area.min.x, area.max.y));
        const ne = map.layerPointToLatLng(L.point(area.max.x, area.min.y));
        const features = this._index && !this._atlas ? this._index.getClusters(
            [Math.max(sw.lng, -180), Math.max(sw.lat, -85), Math.min(ne.lng, 180),
             Math.min(ne.lat, 85)], Math.floor(map.getZoom())) : [];
        const singles = [];
        for (const f of features) {
            const latlng = L.latLng(f.geometry.coordinates[1], f.geometry.coordinates[0]);
            if (f.properties.cluster) {
                const p = map.latLngToLayerPoint(latlng);
                const r = clusterRadius(f.properties.point_count);
                this._clusters.push({ id: f.properties.cluster_id, count: f.properties.point_count,
                                      latlng, p, r,
                                      box: L.bounds(p.subtract([r, r]), p.add([r, r])) });
            } else {
                singles.push(f.properties.place);
            }
        }
        // Markers first: a label gives way to every marker and cluster, to the map's
        // controls, and to the labels of stations before it in the list.
        singles.sort((a, b) => a - b);
        const taken = new BoxGrid();
        for (const c of this._clusters)
            taken.add(c.box);
        for (const box of controlBoxes(map))
            taken.add(box);
        for (const i of free) {
            const g = this._graphics[i];
            this._boxes[i] = boxOf(g, map.latLngToLayerPoint(g.latlng));
            taken.add(this._boxes[i]);
        }
        for (const place of singles) {
            const { marker } = this._places[place];
            const g = this._graphics[marker];
            this._boxes[marker] = boxOf(g, map.latLngToLayerPoint(g.latlng));
            taken.add(this._boxes[marker]);
        }
        for (const place of singles) {
            const { marker, label } = this._places[place];
            if (label === null)
                continue;
            const g = this._graphics[label];
            const box = boxOf(g, map.latLngToLayerPoint(g.latlng));
            if (taken.touches(box, this._boxes[marker]))
                continue;
            this._boxes[label] = box;
            taken.add(box);
        }

        for (const c of this._clusters)
            drawCluster(ctx, c);
        let font = null;
        const paint = i => {
            const box = this._boxes[i];
            if (!box || !area.intersects(box))
                return;
            const g = this._graphics[i];
            if (g.picture) {
                this._drawPicture(ctx, g, box.min, ratio);
                return;
            }
            const style = this._styles[g.style];
            if (font !== style.font)
                ctx.font = font = style.font;
            ctx.textAlign = "center";
            ctx.textBaseline = "middle";
            this._drawLabel(ctx, g, style, box.min);
        };
        this._boxes.forEach((box, i) => {
            if (stationOf(this._graphics[i]) !== null)
                paint(i);
        });
        free.forEach(paint);
        this._onDrawn(this._graphics.length, this);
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
            sctx.imageSmoothingQuality = "high";
            sctx.drawImage(img, 0, 0, g.w, g.h);
        } else {
            // The picture failed to load: a plain dot still shows the place and takes taps.
            sctx.beginPath();
            sctx.arc(g.w / 2, g.h / 2, g.w / 3, 0, 2 * Math.PI);
            sctx.fillStyle = palette.missing;
            sctx.fill();
        }
        pattern = ctx.createPattern(sprite, "no-repeat");
        pattern.setTransform(new DOMMatrix().scale(1 / ratio));
        this._patterns.set(key, pattern);
        return pattern;
    },
});

// The map's own controls (zoom, legend, scale, attribution), in layer pixels: no label
// or atlas symbol hides under them.
function controlBoxes(map) {
    const container = map.getContainer();
    const origin = container.getBoundingClientRect();
    return [...container.querySelectorAll(".leaflet-control")].map(control => {
        const r = control.getBoundingClientRect();
        return L.bounds(map.containerPointToLayerPoint([r.left - origin.left, r.top - origin.top]),
                        map.containerPointToLayerPoint([r.right - origin.left,
                                                        r.bottom - origin.top]));
    });
}

// A box in layer pixels as [x0, y0, x1, y1] in the map's container.
function containerBox(map, box) {
    const min = map.layerPointToContainerPoint(box.min);
    const max = map.layerPointToContainerPoint(box.max);
    return [min.x, min.y, max.x, max.y];
}

function within(box, point, reach) {
    const dx = Math.max(box.min.x - point.x, 0, point.x - box.max.x);
    const dy = Math.max(box.min.y - point.y, 0, point.y - box.max.y);
    return dx * dx + dy * dy <= reach * reach;
}

// The station a graphic belongs to (its StationID), or null for the user's pair.
function stationOf(g) {
    return g.station === undefined ? null : g.station;
}

// Each station's marker and the label after it: the unit that is clustered.
function placesOf(graphics) {
    const places = [];
    graphics.forEach((g, i) => {
        if (stationOf(g) === null)
            return;
        if (g.picture) {
            places.push({ marker: i, label: null, station: g.station });
        } else if (places.length && places[places.length - 1].station === g.station &&
                   places[places.length - 1].label === null) {
            places[places.length - 1].label = i;
        }
    });
    return places;
}

function clusterIndex(places, graphics) {
    // The radius is in units of a tile's extent: Leaflet's tiles are 256 pixels, so that
    // it counts in pixels of the screen (at the default of 512 markers half as far apart
    // would merge, and neighbouring clusters' discs would overlap).
    const index = new Supercluster({ radius: CLUSTER_RADIUS, extent: 256,
                                     maxZoom: CLUSTER_MAX_ZOOM, minPoints: 2 });
    index.load(places.map((p, place) => {
        const { lat, lng } = graphics[p.marker].latlng;
        return { type: "Feature", properties: { place },
                 geometry: { type: "Point", coordinates: [lng, lat] } };
    }));
    return index;
}

function clusterRadius(count) {
    return count < 10 ? 17 : count < 100 ? 20 : count < 1000 ? 24 : 28;
}

function drawCluster(ctx, c) {
    ctx.beginPath();
    ctx.arc(c.p.x, c.p.y, c.r, 0, 2 * Math.PI);
    ctx.fillStyle = palette.clusterRing;
    ctx.fill();
    ctx.beginPath();
    ctx.arc(c.p.x, c.p.y, c.r - 4, 0, 2 * Math.PI);
    ctx.fillStyle = palette.cluster;
    ctx.fill();
    ctx.fillStyle = palette.clusterText;
    ctx.font = `bold ${c.count < 1000 ? 15 : 13}px "Arial", sans-serif`;
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText(String(c.count), c.p.x, c.p.y + 1);
}

// Boxes in buckets of a grid, so that a few thousand labels are checked quickly.
class BoxGrid {
    constructor() { this._cells = new Map(); }
    static CELL = 128;
    _keys(box) {
        const keys = [];
        const c = BoxGrid.CELL;
        for (let x = Math.floor(box.min.x / c); x <= Math.floor(box.max.x / c); ++x)
            for (let y = Math.floor(box.min.y / c); y <= Math.floor(box.max.y / c); ++y)
                keys.push(x + ":" + y);
        return keys;
    }
    add(box) {
        for (const k of this._keys(box)) {
            if (!this._cells.has(k))
                this._cells.set(k, []);
            this._cells.get(k).push(box);
        }
    }
    // Whether @p box touches a box added before, other than @p own.
    touches(box, own) {
        for (const k of this._keys(box)) {
            for (const b of this._cells.get(k) || []) {
                if (b !== own && b.min.x <= box.max.x && box.min.x <= b.max.x &&
                    b.min.y <= box.max.y && box.min.y <= b.max.y)
                    return true;
            }
        }
        return false;
    }
}

// One scale, in the unit of the app's Distance setting, which the view writes on the root
// as data-distance ("mi", "nm" or "km") and announces with a "marlune-distance" event.
const METRES_PER = { mi: 1609.344, nm: METRES_PER_NAUTICAL_MILE, km: 1000 };
const DistanceScale = L.Control.Scale.extend({
    onAdd(map) {
        const container = L.Control.Scale.prototype.onAdd.call(this, map);
        window.addEventListener("marlune-distance", () => this._update());
        return container;
    },

    _updateScales(maxMeters) {
        const unit = METRES_PER[document.documentElement.dataset.distance]
            ? document.documentElement.dataset.distance : "mi";
        const max = maxMeters / METRES_PER[unit];
        // Tenths of a unit when the scale is shorter than one.
        const n = max >= 1 ? this._getRoundNum(max) : this._getRoundNum(max * 10) / 10;
        this._updateScale(this._mScale, n + " " + unit, n / max);
    },
});

// The bundled basemap: land polygons and shoreline lines from the tide server.
function basemapLayer(view) {
    const land = new protomapsL.PolygonSymbolizer({ fill: palette.land });
    // Neighbouring land polygons meet inside a tile; a line of their own colour
    // covers the hairline that antialiasing would leave between them.
    const seam = new protomapsL.LineSymbolizer({ color: palette.land, width: 1 });
    const shore = new protomapsL.LineSymbolizer({
        color: palette.shore,
        width: z => (z < 7 ? 0.6 : z < 11 ? 0.9 : 1.3),
    });
    // Water the shoreline lacks, over the land. Ship channels are polygons of their true
    // width, edged so that even a narrow one shows at zoom 8. Rivers are lines: a pixel
    // and a half at zoom 8, widening with the zoom but never beyond a broad stream's width.
    const channel = new protomapsL.PolygonSymbolizer({ fill: palette.sea, stroke: palette.sea,
                                                       width: 1 });
    const river = new protomapsL.LineSymbolizer({
        color: palette.river,
        width: z => Math.min(RIVER_MAX_WIDTH, 1.5 * Math.pow(1.6, z - WATER_MIN_ZOOM)),
        lineCap: "round",
        lineJoin: "round",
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
            { dataLayer: "channel", symbolizer: channel, minzoom: WATER_MIN_ZOOM },
            { dataLayer: "river", symbolizer: river, minzoom: WATER_MIN_ZOOM },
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
    new DistanceScale({ imperial: false, metric: true, maxWidth: 160 }).addTo(map);

    const graphics = new GraphicsCanvas((count, canvas) => {
        layer.reportLayout(canvas.layout());
        layer.reportDrawn(count);
    }).addTo(map);
    const redraw = () => layer.snapshot(snapshot => graphics.setContent(snapshot));
    layer.graphicsChanged.connect(redraw);

    host.viewChanged.connect(() => host.pageView(apply));

    // The current atlas: while it is shown its symbols stand for the stations, and the
    // station graphics follow where it drew them.
    const atlas = new AtlasLayer(drawing => host.reportAtlas(drawing), () => graphics.keptClear(),
                                 () => graphics.refresh());
    const showAtlas = v => {
        atlas.setSource(v.atlas || null);
        if (v.atlas && !map.hasLayer(atlas)) {
            graphics.setAtlas(atlas);
            atlas.addTo(map);
        } else if (!v.atlas && map.hasLayer(atlas)) {
            graphics.setAtlas(null);
            map.removeLayer(atlas);
        }
    };
    showAtlas(view);
    host.atlasChanged.connect(() => host.pageView(showAtlas));

    map.on("click", e => {
        // A cluster right under the finger first; then any graphic within reach; then a
        // cluster within reach.
        let cluster = graphics.clusterAt(e.layerPoint, 0);
        if (!cluster) {
            const hits = graphics.hitAll(e.layerPoint, REACH);
            if (hits.length)
                return layer.tapAll(hits);
            cluster = graphics.clusterAt(e.layerPoint, REACH);
        }
        if (!cluster)
            return;
        // A cluster opens up; one that never splits (stations at one spot) is listed.
        const next = graphics.expansionOf(cluster);
        if (next.markers)
            layer.tapAll(next.markers);
        else
            map.setView(next.center, next.zoom);
    });
    // A long press (or the mouse's right button) on a station shows its card, on any
    // station the atlas draws too; anywhere else it says "I am here".
    map.on("contextmenu", e => {
        const hits = graphics.hitAll(e.layerPoint, REACH)
                             .filter(i => stationOf(graphics._graphics[i]) !== null);
        const symbol = map.hasLayer(atlas) ? atlas.symbolAt(e.layerPoint, REACH) : null;
        if (hits.length)
            layer.pressAll(hits);
        else if (symbol)
            host.pressAtlasStation(symbol.station, symbol.s.kind === "current", symbol.s.lat,
                                   symbol.s.lon);
        else
            host.pickPosition(e.latlng.lat, e.latlng.lng);
    });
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
    window.marlune = { map, graphics, atlas };
    host.pageLoaded();
}

new QWebChannel(qt.webChannelTransport, channel => {
    const host = channel.objects.map;
    host.pageView(view => {
        openMap(host, channel.objects.graphics, view);
        if (channel.objects.buoys)
            addBuoys(window.marlune.map, channel.objects.buoys);
    });
});
