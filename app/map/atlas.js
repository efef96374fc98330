"use strict";

// The current atlas: every station in view as the water is at the time bar's instant,
// from the tide server's snapshot of the view's box. A current is an arrow the way the
// water sets, its length and colour by speed band, slack water a small ring; a tide
// station is a small gauge with its height and a rising or falling mark. The page keeps
// the layer; the app says when it shows, the instant and where snapshots come from.

// Speed bands in knots: the upper bound, the arrow's length in pixels and its colour.
const ATLAS_BANDS = [
    { below: 0.5, length: 16, colour: "atlas0", label: "under 0.5" },
    { below: 1, length: 22, colour: "atlas1", label: "0.5–1" },
    { below: 2, length: 30, colour: "atlas2", label: "1–2" },
    { below: 3, length: 38, colour: "atlas3", label: "2–3" },
    { below: Infinity, length: 46, colour: "atlas4", label: "over 3" },
];
// Slower than this the water is slack: a ring, no way to point.
const SLACK_KNOTS = 0.1;
// The box asked for reaches this far past the view, in view sizes, so a short pan needs
// no new snapshot.
const ATLAS_PAD = 0.2;

function bandOf(knots) {
    return ATLAS_BANDS.find(b => knots < b.below);
}

const AtlasLayer = L.Layer.extend({
    initialize(onDrawn) {
        this._onDrawn = onDrawn;
        this._stations = [];
        this._source = null;
        this._seq = 0;
    },

    onAdd(map) {
        this._canvas = L.DomUtil.create("canvas", "marlune-graphics leaflet-zoom-animated");
        this.getPane().appendChild(this._canvas);
        this._legend = atlasLegend().addTo(map);
        this._fetch();
    },

    onRemove(map) {
        L.DomUtil.remove(this._canvas);
        map.removeControl(this._legend);
    },

    getEvents() {
        return { moveend: this._fetch, resize: this._fetch, zoomanim: this._animateZoom };
    },

    // Where snapshots come from now ({url, at, units}); the app may move the server.
    setSource(source) {
        this._source = source;
        if (this._map)
            this._fetch();
    },

    // The stations to draw, as a snapshot lists them (the bench hands its own).
    setStations(stations) {
        this._stations = stations;
        return this._draw();
    },

    async _fetch() {
        const source = this._source;
        if (!source || !this._map)
            return;
        const seq = ++this._seq;
        const b = this._map.getBounds().pad(ATLAS_PAD);
        const clampLng = x => Math.max(-180, Math.min(180, x));
        const clampLat = y => Math.max(-90, Math.min(90, y));
        const box = [clampLng(b.getWest()), clampLat(b.getSouth()), clampLng(b.getEast()),
                     clampLat(b.getNorth())].map(v => v.toFixed(4)).join(",");
        const url = `${source.url}?bbox=${box}&at=${encodeURIComponent(source.at)}` +
                    `&units=${encodeURIComponent(source.units)}`;
        let stations = [], failed = "";
        try {
            const answer = await fetch(url);
            if (!answer.ok)
                throw new Error(`${answer.status} ${(await answer.text()).trim()}`);
            stations = (await answer.json()).stations;
        } catch (e) {
            failed = String(e.message || e);
        }
        if (seq !== this._seq)
            return;
        this._stations = stations;
        const drawn = this._draw();
        this._onDrawn(Object.assign(drawn, { at: source.at, failed }));
    },

    _animateZoom(e) {
        const scale = this._map.getZoomScale(e.zoom);
        const offset = this._map._latLngToNewLayerPoint(this._topLeftLatLng, e.zoom, e.center);
        L.DomUtil.setTransform(this._canvas, offset, scale);
    },

    // Draws every station and says how many of each it drew and how long it took.
    _draw() {
        const started = performance.now();
        const map = this._map;
        const size = map.getSize();
        const topLeft = map.containerPointToLayerPoint([0, 0]).round();
        const ratio = window.devicePixelRatio || 1;
        this._topLeftLatLng = map.layerPointToLatLng(topLeft);
        L.DomUtil.setPosition(this._canvas, topLeft);
        if (this._canvas.width !== size.x * ratio || this._canvas.height !== size.y * ratio) {
            this._canvas.width = size.x * ratio;
            this._canvas.height = size.y * ratio;
            this._canvas.style.width = size.x + "px";
            this._canvas.style.height = size.y + "px";
        }
        const ctx = this._canvas.getContext("2d");
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.clearRect(0, 0, this._canvas.width, this._canvas.height);
        ctx.setTransform(ratio, 0, 0, ratio, -topLeft.x * ratio, -topLeft.y * ratio);
        const drawn = { arrows: 0, slack: 0, gauges: 0 };
        ctx.font = 'bold 12px "Arial", sans-serif';
        ctx.textBaseline = "middle";
        // Gauges that would touch one drawn before wait for a closer zoom, as labels do.
        const gauges = new BoxGrid();
        for (const s of this._stations) {
            // A current's deeper bins are told in its card, not drawn over its shallowest.
            if (s.deeperBin)
                continue;
            const p = map.latLngToLayerPoint([s.lat, s.lon]);
            if (s.kind === "current") {
                const knots = Math.abs(s.value);
                if (knots < SLACK_KNOTS || s.direction === undefined) {
                    drawSlack(ctx, p);
                    ++drawn.slack;
                } else {
                    drawArrow(ctx, p, s.direction, bandOf(knots));
                    ++drawn.arrows;
                }
            } else {
                const box = gaugeBox(ctx, p, s.value);
                if (gauges.touches(box, null))
                    continue;
                gauges.add(box);
                drawGauge(ctx, box, s.value, s.trend === "rising");
                ++drawn.gauges;
            }
        }
        drawn.ms = performance.now() - started;
        return drawn;
    },
});

// An arrow from the station the way the water sets: degrees true, clockwise from north.
function drawArrow(ctx, p, degrees, band) {
    const a = degrees * Math.PI / 180;
    const dx = Math.sin(a), dy = -Math.cos(a);
    const tip = L.point(p.x + dx * band.length, p.y + dy * band.length);
    const head = 7;
    ctx.lineCap = "round";
    ctx.strokeStyle = palette.atlasHalo;
    ctx.lineWidth = 6;
    ctx.beginPath();
    ctx.moveTo(p.x, p.y);
    ctx.lineTo(tip.x, tip.y);
    ctx.stroke();
    ctx.strokeStyle = palette[band.colour];
    ctx.lineWidth = 3;
    ctx.stroke();
    ctx.fillStyle = palette[band.colour];
    ctx.beginPath();
    ctx.moveTo(tip.x + dx * 3, tip.y + dy * 3);
    ctx.lineTo(tip.x - dx * head - dy * head * 0.7, tip.y - dy * head + dx * head * 0.7);
    ctx.lineTo(tip.x - dx * head + dy * head * 0.7, tip.y - dy * head - dx * head * 0.7);
    ctx.closePath();
    ctx.fill();
}

function drawSlack(ctx, p) {
    ctx.lineWidth = 2.5;
    ctx.strokeStyle = palette.atlasHalo;
    ctx.beginPath();
    ctx.arc(p.x, p.y, 6, 0, 2 * Math.PI);
    ctx.stroke();
    ctx.lineWidth = 1.5;
    ctx.strokeStyle = palette.atlas0;
    ctx.stroke();
}

// Where a gauge stands: just above its station.
function gaugeBox(ctx, p, value) {
    const w = Math.ceil(ctx.measureText(Number(value).toFixed(1)).width) + 22, h = 18;
    const min = L.point(Math.round(p.x - w / 2), Math.round(p.y - h - 4));
    return L.bounds(min, min.add([w, h]));
}

// A small gauge: the height, and a mark that points up while the water rises.
function drawGauge(ctx, box, value, rising) {
    const text = Number(value).toFixed(1);
    const x = box.min.x, y = box.min.y, w = box.getSize().x, h = box.getSize().y;
    ctx.fillStyle = palette.gaugeBack;
    ctx.fillRect(x, y, w, h);
    ctx.strokeStyle = palette.ink;
    ctx.lineWidth = 1;
    ctx.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
    ctx.fillStyle = palette.ink;
    ctx.textAlign = "left";
    ctx.fillText(text, x + 5, y + h / 2 + 1);
    ctx.fillStyle = rising ? palette.gaugeRise : palette.gaugeFall;
    const mx = x + w - 9, my = y + h / 2;
    ctx.beginPath();
    if (rising) {
        ctx.moveTo(mx, my - 5); ctx.lineTo(mx + 5, my + 4); ctx.lineTo(mx - 5, my + 4);
    } else {
        ctx.moveTo(mx, my + 5); ctx.lineTo(mx + 5, my - 4); ctx.lineTo(mx - 5, my - 4);
    }
    ctx.closePath();
    ctx.fill();
}

// The bands, the ring and the gauge explained, in the map's corner.
function atlasLegend() {
    const legend = L.control({ position: "bottomright" });
    legend.onAdd = () => {
        const div = L.DomUtil.create("div", "marlune-legend");
        const rows = ATLAS_BANDS.map(b =>
            `<div><span class="swatch" style="background:${palette[b.colour]}"></span>${b.label} kn</div>`);
        div.innerHTML = `<strong>Current</strong>${rows.join("")}` +
            `<div><span class="ring"></span>slack</div>` +
            `<div><span class="gauge">1.2 ▲</span>tide height, rising</div>`;
        return div;
    };
    return legend;
}
