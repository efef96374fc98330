// The tide graph page in the app: labels kept apart (an event label that meets another flips
// to the other side of its mark, one that still does gives way, as does a sun time), and a
// finger pressed on the plot reads the curve at that moment from the plot's data. Run by the
// app once the page has loaded; returns whether it took the page.
(function () {
  const plot = document.querySelector('.plot');
  if (!plot || !plot.dataset.values || plot.dataset.touch) return false;
  plot.dataset.touch = 'on';
  const data = plot.dataset;
  const curve = {
    from: +data.from, step: +data.step, unit: data.unit, decimals: +data.decimals,
    clock24: data.clock24 === '1',
    offsets: data.offsets.split(',').map(o => o.split(':').map(Number)),
    values: data.values.split(',').map(Number)
  };
  const gap = 2;
  const touch = (a, b) => a.left < b.right + gap && b.left < a.right + gap &&
                          a.top < b.bottom + gap && b.top < a.bottom + gap;
  function place() {
    const all = [...plot.querySelectorAll('text')];
    for (const t of all) {
      t.style.display = '';
      if (t.dataset.dy) t.setAttribute('dy', t.dataset.dy);
    }
    const card = plot.parentElement.getBoundingClientRect(), p = plot.getBoundingClientRect();
    const across = (r, line) => r.top < line && r.bottom > line;
    const inside = r => r.top >= card.top && r.bottom <= card.bottom &&
                        !across(r, p.top) && !across(r, p.bottom);
    const taken = all.filter(t => !t.matches('.ev,.sun')).map(t => t.getBoundingClientRect())
                     .filter(r => r.width > 0);
    const free = r => inside(r) && !taken.some(o => touch(r, o));
    for (const t of [...plot.querySelectorAll('text.ev'), ...plot.querySelectorAll('text.sun')]) {
      let r = t.getBoundingClientRect();
      if (!free(r) && t.matches('.ev:not(.slack)')) {
        const dy = t.getAttribute('dy');
        t.dataset.dy = dy;
        t.setAttribute('dy', dy.startsWith('-') ? '28' : '-34');
        r = t.getBoundingClientRect();
      }
      if (free(r)) taken.push(r); else t.style.display = 'none';
    }
  }
  const cursor = plot.querySelector('.cursor'), readout = plot.querySelector('.readout');
  const two = n => String(n).padStart(2, '0');
  function timeText(at) {
    let offset = 0;
    for (const [i, o] of curve.offsets) if (i * curve.step + curve.from <= at) offset = o;
    const d = new Date((at + offset) * 1000);
    const h = d.getUTCHours(), m = two(d.getUTCMinutes());
    return curve.clock24 ? two(h) + ':' + m : ((h + 11) % 12 + 1) + ':' + m + (h < 12 ? ' AM' : ' PM');
  }
  function read(e) {
    const p = plot.getBoundingClientRect();
    const f = Math.min(Math.max((e.clientX - p.left) / p.width, 0), 1);
    const n = curve.values.length;
    if (n === 0) return;
    const pos = f * (n - 1), i = Math.min(Math.floor(pos), n - 2), w = pos - i;
    const v = n > 1 ? curve.values[i] * (1 - w) + curve.values[i + 1] * w : curve.values[0];
    const at = Math.round(curve.from + pos * curve.step);
    cursor.style.left = readout.style.left = (f * 100) + '%';
    cursor.style.display = readout.style.display = 'block';
    readout.textContent = timeText(at) + ' · ' + v.toFixed(curve.decimals) + ' ' + curve.unit;
  }
  plot.addEventListener('pointerdown', e => { plot.setPointerCapture(e.pointerId); read(e); });
  plot.addEventListener('pointermove', e => { if (plot.hasPointerCapture(e.pointerId)) read(e); });
  document.addEventListener('selectstart', e => e.preventDefault());
  place();
  window.addEventListener('resize', place);
  return true;
})();
