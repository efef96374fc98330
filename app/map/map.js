"use strict";

// The station map's page: Leaflet shows the basemap, and one canvas shows the
// graphics layer that the app holds. The app decides what is placed and where the
// map looks; the page draws it and reports its load, what it drew, taps and moves.

const mercator = L.Projection.SphericalMercator;
const toLatLng = (x, y) => mercator.unproject(L.point(x, y));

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
// each would not. The canvas reaches half a screen past each edge, so a pan shows
// drawn graphics and the canvas is redrawn when the move ends.
const GraphicsCanvas = L.Layer.extend({
    initialize(onDrawn) {
        this._onDrawn = onDrawn;
        this._graphics = [];
        this._styles = [];
        this._pictures = new Map();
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

    // The index of the topmost graphic under a layer point, or -1.
    hit(point) {
        for (let i = this._boxes.length - 1; i >= 0; --i) {
            if (this._boxes[i] && this._boxes[i].contains(point))
                return i;
        }
        return -1;
    },

    _animateZoom(e) {
        const scale = this._map.getZoomScale(e.zoom);
        const offset = this._map._latLngToNewLayerPoint(this._topLeftLatLng, e.zoom, e.center);
        L.DomUtil.setTransform(this._canvas, offset, scale);
    },

    _reset() {
        const map = this._map;
        const size = map.getSize();
        const pad = size.divideBy(2).round();
        const topLeft = map.containerPointToLayerPoint(pad.multiplyBy(-1)).round();
        const full = size.add(pad.multiplyBy(2));
        const ratio = window.devicePixelRatio || 1;
        this._topLeftLatLng = map.layerPointToLatLng(topLeft);
        L.DomUtil.setPosition(this._canvas, topLeft);
        this._canvas.width = full.x * ratio;
        this._canvas.height = full.y * ratio;
        this._canvas.style.width = full.x + "px";
        this._canvas.style.height = full.y + "px";
        const ctx = this._canvas.getContext("2d");
        ctx.setTransform(ratio, 0, 0, ratio, -topLeft.x * ratio, -topLeft.y * ratio);
        this._draw(ctx);
    },

    _draw(ctx) {
        const map = this._map;
        if (!this._measured)
            this._measure(ctx);
        this._boxes = this._graphics.map(g => {
            const p = map.latLngToLayerPoint(g.latlng);
            return g.picture ? this._drawPicture(ctx, g, p) : this._drawLabel(ctx, g, p);
        });
        this._onDrawn(this._graphics.length);
    },

    // Label sizes only change with their text, so they are measured once.
    _measure(ctx) {
        for (const g of this._graphics) {
            if (g.picture)
                continue;
            const style = this._styles[g.style];
            ctx.font = style.font;
            g.w = Math.ceil(ctx.measureText(g.text).width) + 2 * LABEL_PAD_X;
            g.h = style.size + 2 * LABEL_PAD_Y;
        }
        this._measured = true;
    },

    _drawPicture(ctx, g, p) {
        const centre = p.add([g.dx, g.dy]);
        const box = L.bounds(centre.subtract([g.w / 2, g.h / 2]), centre.add([g.w / 2, g.h / 2]));
        const img = this._pictures.get(g.picture);
        if (img) {
            ctx.drawImage(img, box.min.x, box.min.y, g.w, g.h);
        } else {
            // The picture failed to load: a plain dot still shows the place and takes taps.
            ctx.beginPath();
            ctx.arc(centre.x, centre.y, g.w / 3, 0, 2 * Math.PI);
            ctx.fillStyle = "#c0392b";
            ctx.fill();
        }
        return box;
    },

    _drawLabel(ctx, g, p) {
        const style = this._styles[g.style];
        // "middle": centred on the point, then shifted by the offsets.
        const centre = p.add([style.xoffset, style.yoffset]);
        const box = L.bounds(centre.subtract([g.w / 2, g.h / 2]), centre.add([g.w / 2, g.h / 2]));
        ctx.save();
        ctx.globalAlpha = style.opacity;
        if (style.background) {
            ctx.fillStyle = style.background;
            ctx.fillRect(box.min.x, box.min.y, g.w, g.h);
        }
        if (style.border) {
            ctx.strokeStyle = style.color;
            ctx.strokeRect(box.min.x + 0.5, box.min.y + 0.5, g.w - 1, g.h - 1);
        }
        ctx.font = style.font;
        ctx.fillStyle = style.color;
        ctx.textAlign = "center";
        ctx.textBaseline = "middle";
        ctx.fillText(g.text, centre.x, centre.y + 1);
        ctx.restore();
        return box;
    },
});

function openMap(host, layer, view) {
    const map = L.map("map", { zoomControl: true, worldCopyJump: false });
    map.attributionControl.setPrefix(false);
    const [xmin, ymin, xmax, ymax] = view.extent;
    map.fitBounds(L.latLngBounds(toLatLng(xmin, ymin), toLatLng(xmax, ymax)), { animate: false });
    // A tile that fails to load leaves a hole of water; the graphics are unaffected.
    L.tileLayer(view.tiles, { attribution: view.attribution, maxZoom: 19 }).addTo(map);

    const graphics = new GraphicsCanvas(count => layer.reportDrawn(count)).addTo(map);
    const redraw = () => layer.snapshot(snapshot => graphics.setContent(snapshot));
    layer.graphicsChanged.connect(redraw);

    const apply = v => {
        if (v.centred)
            map.setView(toLatLng(v.x, v.y), v.level >= 0 ? v.level : map.getZoom(), { animate: false });
    };
    host.viewChanged.connect(() => host.pageView(apply));

    map.on("click", e => {
        const index = graphics.hit(e.layerPoint);
        if (index >= 0)
            layer.tap(index);
    });
    const reportView = () => {
        const c = mercator.project(map.getCenter());
        host.reportView(c.x, c.y, map.getZoom());
    };
    map.on("moveend", reportView);
    reportView();
    apply(view);
    redraw();
    host.pageLoaded();
}

new QWebChannel(qt.webChannelTransport, channel => {
    const host = channel.objects.map;
    host.pageView(view => openMap(host, channel.objects.graphics, view));
});
