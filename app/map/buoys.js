// The buoy layer: NDBC's stations where the map looks, off until the user switches it on,
// each drawn with the buoy picture; a tap shows its latest observation. What a buoy is and
// says comes from the app (channel object "buoys"); this file only draws.
"use strict";

function addBuoys(map, buoys) {
    const icon = L.icon({ iconUrl: densityPicture("qrc:/assets/buoymarker.png"), iconSize: [32, 32],
                          iconAnchor: [16, 16], popupAnchor: [0, -14] });
    const layer = L.layerGroup();
    const markers = new Map();

    const Toggle = L.Control.extend({
        options: { position: "topright" },
        onAdd() {
            const bar = L.DomUtil.create("div", "leaflet-bar buoy-toggle");
            this.button = L.DomUtil.create("a", "", bar);
            this.button.href = "#";
            this.button.setAttribute("role", "switch");
            this.note = L.DomUtil.create("div", "buoy-note", bar);
            L.DomEvent.disableClickPropagation(bar);
            L.DomEvent.on(this.button, "click", e => {
                L.DomEvent.preventDefault(e);
                buoys.shown = !this.shown;
            });
            return bar;
        },
        show(shown, status) {
            this.shown = shown;
            this.button.textContent = shown ? "Buoys: on" : "Buoys: off";
            this.button.setAttribute("aria-checked", shown ? "true" : "false");
            this.note.textContent = shown ? status : "";
            this.note.hidden = !shown || !status;
        },
    });
    const toggle = new Toggle().addTo(map);

    // Text only, never markup: names and words come from a public service.
    const popupText = text => {
        const box = document.createElement("div");
        box.className = "buoy-popup";
        for (const line of String(text).split("\n")) {
            const p = document.createElement("div");
            p.textContent = line;
            box.appendChild(p);
        }
        return box;
    };

    const draw = list => {
        const seen = new Set();
        for (const b of list) {
            seen.add(b.id);
            if (markers.has(b.id))
                continue;
            const m = L.marker([b.lat, b.lon], { icon, title: `Buoy ${b.id} ${b.name}`, keyboard: true });
            m.bindPopup(popupText(`Buoy ${b.id}\n${b.name}\nAsking for its latest observation…`));
            m.on("click", () => buoys.tap(b.id));
            markers.set(b.id, m);
            layer.addLayer(m);
        }
        for (const [id, m] of markers)
            if (!seen.has(id)) {
                layer.removeLayer(m);
                markers.delete(id);
            }
    };

    const refresh = () => {
        toggle.show(buoys.shown, buoys.status);
        if (buoys.shown)
            layer.addTo(map);
        else
            layer.remove();
        buoys.buoys(draw);
    };
    buoys.shownChanged.connect(refresh);
    buoys.buoysChanged.connect(refresh);
    buoys.observationReady.connect((id, text) => {
        const m = markers.get(id);
        if (m)
            m.setPopupContent(popupText(text));
    });

    const look = () => {
        const b = map.getBounds();
        buoys.look(b.getSouth(), b.getWest(), b.getNorth(), b.getEast());
    };
    map.on("moveend", look);
    look();
    refresh();
}
