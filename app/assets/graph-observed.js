// Draws the water levels observed into the tide graph page's place for them: points are
// [unix seconds, value] on the graph's units and datum; the page's path holds the plane's scale.
// Run by the app in the page; returns how many points were drawn.
(function (points) {
  var p = document.getElementById('observed');
  if (!p || !Array.isArray(points)) return 0;
  var t0 = +p.dataset.t0, t1 = +p.dataset.t1, v0 = +p.dataset.v0, v1 = +p.dataset.v1;
  var d = '', n = 0;
  for (var i = 0; i < points.length; ++i) {
    var t = +points[i][0], v = +points[i][1];
    if (!isFinite(t) || !isFinite(v) || t < t0 || t > t1) continue;
    var x = (t - t0) / (t1 - t0) * 1000;
    var y = (v1 - Math.min(v1, Math.max(v0, v))) / (v1 - v0) * 1000;
    d += (n++ ? ' L' : 'M') + x.toFixed(1) + ',' + y.toFixed(1);
  }
  p.setAttribute('d', d);
  var key = document.getElementById('observedKey');
  if (key) key.hidden = n < 2;
  return n;
})
