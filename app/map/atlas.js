"use strict";

// The current atlas: every station in view as the water is at the time bar's instant,
// from the tide server's snapshot of the view's box. A current is an arrow the way the
// water sets, its length and colour by speed band, slack water a small ring; a tide
// station is a small gauge with its height and a rising or falling mark. The page keeps
// the layer; the app says when it shows, the instant and where snapshots come from.
//
// The symbols stand for the stations, and never touch: where they would, the one of
// greater interest is drawn (a current before a tide, the stronger current first) and the
// others wait for a closer zoom, as labels do. None covers the user's marker or label, or
// hides under the map's controls.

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

const ATLAS_FONT = 'bold 12px "Arial", sans-serif';
// How far an arrow's head and halo reach past its shaft, in pixels.
const ARROW_REACH = 7;
const SLACK_RADIUS = 6;

function bandOf(knots) {
    return ATLAS_BANDS.find(b => knots < b.below);
}

// A station's symbol at layer point @p p: its box, what it is, how much it matters and how
// it is drawn. Every current outranks every tide; among currents the faster.
function symbolOf(ctx, p, s) {
    const station = s.station || "";
    if (s.kind === "current") {
        const knots = Math.abs(s.value);
        if (knots < SLACK_KNOTS || s.direction === undefined) {
            const r = SLACK_RADIUS + 2;
            return { station, s, kind: "slack", interest: 1,
                     box: L.bounds(p.subtract([r, r]), p.add([r, r])),
                     draw: c => drawSlack(c, p) };
        }
        const band = bandOf(knots);
        const tip = arrowTip(p, s.direction, band.length);
        const reach = L.point(ARROW_REACH, ARROW_REACH);
        return { station, s, kind: "arrows", interest: 2 + knots,
                 box: L.bounds(L.point(Math.min(p.x, tip.x), Math.min(p.y, tip.y)).subtract(reach),
                               L.point(Math.max(p.x, tip.x), Math.max(p.y, tip.y)).add(reach)),
                 draw: c => drawArrow(c, p, s.direction, band) };
    }
    const box = gaugeBox(ctx, p, s.value);
    return { station, s, kind: "gauges", interest: 0, box,
             draw: c => drawGauge(c, box, s.value, s.trend === "rising") };
}

// Where an arrow of @p length from @p p the way @p degrees (true, clockwise from north) ends.
function arrowTip(p, degrees, length) {
    const a = degrees * Math.PI / 180;
    return L.point(p.x + Math.sin(a) * length, p.y - Math.cos(a) * length);
}

const AtlasLayer = L.Layer.extend({
    // onDrawn: what a snapshot drew; keptClear(): the boxes no symbol may touch;
    // onLaidOut(): the symbols have moved (each drawing).
    initialize(onDrawn, keptClear, onLaidOut) {
        this._onDrawn = onDrawn;
        this._keptClear = keptClear;
        this._onLaidOut = onLaidOut;
        this._stations = [];
        this._symbols = [];
        this._source = null;
        this._seq = 0;
    },

    // The drawn symbols: {station, box, kind, s} each, the box in layer pixels and s the
    // snapshot's station.
    symbols() {
        return this._symbols;
    },

    // The drawn symbol nearest under a finger at a layer point, or null.
    symbolAt(point, reach) {
        let best = null, bestDistance = Infinity;
        for (const symbol of this._symbols) {
            const centre = symbol.box.getCenter();
            const distance = centre.distanceTo(point);
            if (within(symbol.box, point, reach) && distance < bestDistance) {
                best = symbol;
                bestDistance = distance;
            }
        }
        return best;
    },

    onAdd(map) {
        this._canvas = L.DomUtil.create("canvas", "marlune-graphics leaflet-zoom-animated");
        this.getPane().appendChild(this._canvas);
        this._legend = atlasLegend().addTo(map);
        this._showUnits();
        this._fetch();
    },

    onRemove(map) {
        L.DomUtil.remove(this._canvas);
        map.removeControl(this._legend);
        this._symbols = [];
        this._onLaidOut();
    },

    getEvents() {
        return { moveend: this._move, resize: this._move, zoomanim: this._animateZoom };
    },

    // The stations known are drawn where they now are at once; a snapshot of the new
    // view follows.
    _move() {
        this._draw();
        this._fetch();
    },

    // Where snapshots come from now ({url, at, units}); the app may move the server.
    setSource(source) {
        this._source = source;
        if (this._map) {
            this._showUnits();
            this._fetch();
        }
    },

    // The legend names the unit the gauges' heights are in.
    _showUnits() {
        const unit = this._legend.getContainer().querySelector(".unit");
        unit.textContent = this._source && this._source.units === "metric" ? "m" : "ft";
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
        ctx.font = ATLAS_FONT;
        ctx.textBaseline = "middle";
        const view = L.bounds(topLeft, topLeft.add(size));
        const candidates = [];
        for (const s of this._stations) {
            // A current's deeper bins are told in its card, not drawn over its shallowest.
            if (s.deeperBin)
                continue;
            const symbol = symbolOf(ctx, map.latLngToLayerPoint([s.lat, s.lon]), s);
            if (view.intersects(symbol.box))
                candidates.push(symbol);
        }
        // Greater interest first; a tie goes by name, so that a crowd's choice holds still.
        candidates.sort((a, b) => b.interest - a.interest ||
                                  (a.station < b.station ? -1 : a.station > b.station ? 1 : 0));
        const taken = new BoxGrid();
        for (const box of [...this._keptClear(), ...controlBoxes(map)])
            taken.add(box);
        this._symbols = candidates.filter(symbol => {
            if (taken.touches(symbol.box, null))
                return false;
            taken.add(symbol.box);
            return true;
        });
        const drawn = { arrows: 0, slack: 0, gauges: 0 };
        for (const symbol of this._symbols) {
            symbol.draw(ctx);
            ++drawn[symbol.kind];
        }
        drawn.symbols = this._symbols.map(symbol => (
            { station: symbol.station, kind: symbol.kind, box: containerBox(map, symbol.box) }));
        drawn.zoom = map.getZoom();
        drawn.ms = performance.now() - started;
        this._onLaidOut();
        return drawn;
    },
});

// An arrow from the station the way the water sets: degrees true, clockwise from north.
function drawArrow(ctx, p, degrees, band) {
    const a = degrees * Math.PI / 180;
    const dx = Math.sin(a), dy = -Math.cos(a);
    const tip = arrowTip(p, degrees, band.length);
    const head = ARROW_REACH;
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
    ctx.arc(p.x, p.y, SLACK_RADIUS, 0, 2 * Math.PI);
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
            `<div><span class="gauge">1.2 ▲</span>tide height in <span class="unit"></span>, rising</div>`;
        return div;
    };
    return legend;
}
