/*
 * Turns legibility and layout faults of a running Qt Quick scene into lines of text, so an empty
 * list means that a check found nothing. The item checks flatten the trees with shownItems, pick
 * texts, controls or pictures by class name, measure them and word each fault with describe. Class
 * names and properties are read through the meta-object system, which spares the private Qt Quick
 * headers. The web page check instead sends a script to the browser and waits for its answer, and
 * the brightness check reads a finished image. No state is kept between calls.
 */
#include "screens/ScreenChecks.h"

#include <QAccessible>
#include <QColor>
#include <QJSValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QSGTexture>
#include <QSGTextureProvider>
#include <QTest>
#include <functional>

namespace ScreenChecks {

namespace {

// Climbs to the top because opacity() gives an item's own value alone: a child at 1.0 under a
// parent at 0.0 is not seen. shownItems asks this of the roots only, since its walk tests
// everything below them.
bool shown(const QQuickItem *item)
{
    for (const QQuickItem *i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() <= 0.01)
            return false;
    }
    return true;
}

/** Every shown item under the roots, each once. */
QList<QQuickItem *> shownItems(const QList<QQuickItem *> &roots)
{
    QList<QQuickItem *> out;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        // Returning here leaves out the whole subtree, as nothing under a hidden item can be seen.
        if (!item->isVisible() || item->opacity() <= 0.01)
            return;
        out.append(item);
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    // Each root is walked by itself, so an item comes once only while no root is listed twice or
    // lies under another. Null roots are skipped.
    for (QQuickItem *root : roots) {
        if (root && shown(root))
            walk(root);
    }
    return out;
}

// An item without an object name is told by the first 40 characters of its text, if it has that
// property. The geometry is the bounding rectangle in the scene, so a scaled item shows its scaled
// size.
QString describe(const QQuickItem *item)
{
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QString name = item->objectName();
    if (name.isEmpty() && item->property("text").isValid())
        name = QLatin1Char('"') + item->property("text").toString().left(40) + QLatin1Char('"');
    return QStringLiteral("%1 %2 at %3,%4 %5x%6")
        .arg(QString::fromLatin1(item->metaObject()->className()), name)
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

/** The part of @p rect (scene units) that the clipping ancestors of @p item and the window leave.
 */
QRectF visiblePart(const QQuickItem *item, QRectF rect)
{
    // Begins at the parent, so the item's own clip flag does not count. Each clipping ancestor
    // narrows the rectangle: a span of 0 to 200 under a clip of 50 to 150 leaves 50 to 150. When
    // nothing is left the result is empty, which callers take as out of sight.
    for (const QQuickItem *a = item->parentItem(); a; a = a->parentItem()) {
        if (a->clip())
            rect = rect.intersected(a->mapRectToScene(QRectF(0, 0, a->width(), a->height())));
    }
    const QQuickWindow *w = item->window();
    return w ? rect.intersected(QRectF(0, 0, w->width(), w->height())) : rect;
}

bool insideFlickable(const QQuickItem *item)
{
    for (const QQuickItem *a = item->parentItem(); a; a = a->parentItem()) {
        // inherits() matches base classes too, so a ListView or GridView counts as a Flickable.
        if (a->inherits("QQuickFlickable"))
            return true;
    }
    return false;
}

bool isText(const QQuickItem *item)
{
    // A field's prompt belongs to the field, not a text of its own.
    return item->inherits("QQuickText") && !item->inherits("QQuickPlaceholderText") &&
           !item->property("text").toString().trimmed().isEmpty();
}

/** Controls a user works: buttons, switches, rows, fields, spin boxes. */
bool isControl(const QQuickItem *item)
{
    // Spin boxes and text fields do not derive from the abstract button, so they are asked for by
    // name. Switches and item delegates do, and need no test of their own.
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickSpinBox") ||
           item->inherits("QQuickTextField");
}

// Strict: an item is not its own ancestor.
bool isAncestor(const QQuickItem *a, const QQuickItem *b)
{
    for (const QQuickItem *i = b->parentItem(); i; i = i->parentItem()) {
        if (i == a)
            return true;
    }
    return false;
}

/** The scene rectangle that a text's glyphs take, by its alignment within its box. */
QRectF inkRect(const QQuickItem *text)
{
    const double content = text->property("contentWidth").toDouble();
    const double width = text->width();
    // The effective alignment is the one after any mirroring for right-to-left layouts, so it
    // tells where the glyphs really stand.
    const int align = text->property("effectiveHorizontalAlignment").toInt();
    double x = 0;
    // With a box 100 wide and content 60 wide, the ink starts at 40 when aligned right, at 20 when
    // centred and at 0 otherwise. Only the horizontal extent follows the content; the height stays
    // that of the box.
    if (align & Qt::AlignRight)
        x = width - content;
    else if (align & Qt::AlignHCenter)
        x = (width - content) / 2;
    return text->mapRectToScene(QRectF(x, 0, content, text->height()));
}

} // namespace

// Each text gives at most one fault, from the first test it fails: too wide, elided, then cut by a
// clip or the window. The names in elidingNames are object names, and they excuse a text from the
// second test only.
QStringList cutTexts(const QList<QQuickItem *> &roots, const QStringList &elidingNames)
{
    QStringList faults;
    for (QQuickItem *item : shownItems(roots)) {
        if (!isText(item))
            continue;
        const bool elides = item->property("elide").toInt() != Qt::ElideNone;
        const double content = item->property("contentWidth").toDouble();
        // One unit of slack absorbs fractional font metrics: content of 100.8 in a box of 100
        // passes, 101.5 does not.
        if (!elides && content > item->width() + 1) {
            faults << QStringLiteral("wider than its box (%1 > %2): %3")
                          .arg(content, 0, 'f', 1)
                          .arg(item->width(), 0, 'f', 1)
                          .arg(describe(item));
            continue;
        }
        // Text also reports truncated when its maximum line count drops lines, so this catches
        // texts that do not elide as well.
        if (item->property("truncated").toBool() && !elidingNames.contains(item->objectName())) {
            faults << QStringLiteral("elided though it must show whole: %1").arg(describe(item));
            continue;
        }
        const QRectF ink = inkRect(item);
        const QRectF seen = visiblePart(item, ink);
        if (seen.isEmpty())
            continue; // scrolled out of its list
        // Only the left and right edges are compared, so a row half scrolled away at the top or
        // bottom passes. Ink from 10 to 90 seen from 20 on is cut at the left; if both edges are
        // cut, the left one is named.
        if (seen.left() > ink.left() + 1 || seen.right() < ink.right() - 1) {
            faults << QStringLiteral("cut at the %1 edge: %2")
                          .arg(seen.left() > ink.left() + 1 ? "left" : "right", describe(item));
        }
    }
    return faults;
}

QStringList overlappingControls(const QList<QQuickItem *> &roots)
{
    QList<QPair<QQuickItem *, QRectF>> controls;
    for (QQuickItem *item : shownItems(roots)) {
        if (!isControl(item))
            continue;
        // Only what is left after clipping is compared, so rows scrolled under a header or out of
        // their list do not count as overlapping it.
        const QRectF seen =
            visiblePart(item, item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
        if (!seen.isEmpty())
            controls.append({item, seen});
    }
    QStringList faults;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        // Starting after i meets each pair once and no control with itself.
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const auto &[a, ra] = controls[i];
            const auto &[b, rb] = controls[j];
            // A button inside a clickable row lies over that row by design of the tree, so nested
            // controls are not a fault.
            if (isAncestor(a, b) || isAncestor(b, a))
                continue;
            const QRectF both = ra.intersected(rb);
            // Both sides of the shared area must pass half a unit, so neighbours that touch or
            // overlap by a rounding error are let through.
            if (both.width() > 0.5 && both.height() > 0.5)
                faults << QStringLiteral("%1 overlaps %2").arg(describe(a), describe(b));
        }
    }
    return faults;
}

QStringList smallTargets(const QList<QQuickItem *> &roots, double minimum)
{
    QStringList faults;
    for (QQuickItem *item : shownItems(roots)) {
        // Measures the item's own width and height, before any scaling or clipping. The 0.01
        // forgives rounding: with a minimum of 48, 47.995 passes and 47.9 fails.
        if (isControl(item) && (item->width() < minimum - 0.01 || item->height() < minimum - 0.01))
            faults << QStringLiteral("smaller than %1: %2").arg(minimum).arg(describe(item));
    }
    return faults;
}

QStringList outOfReach(const QList<QQuickItem *> &roots, double bottom)
{
    QStringList faults;
    for (QQuickItem *item : shownItems(roots)) {
        // Anything under a Flickable is skipped, whether or not its content is long enough to
        // scroll.
        if (!(isText(item) || isControl(item)) || insideFlickable(item))
            continue;
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (r.bottom() > bottom + 1)
            faults << QStringLiteral("below %1, with nothing to scroll: %2")
                          .arg(bottom)
                          .arg(describe(item));
    }
    return faults;
}

QStringList coarsePictures(const QList<QQuickItem *> &roots, double ratio)
{
    QStringList faults;
    for (QQuickItem *item : shownItems(roots)) {
        // BorderImage and Image are siblings in Qt Quick, so neither test covers the other.
        const bool border = item->inherits("QQuickBorderImage");
        if (!border && !item->inherits("QQuickImage"))
            continue;
        if (item->property("source").toUrl().isEmpty())
            continue;
        // A picture that is still loading fails here just like a broken one, so the caller has to
        // let loading finish first.
        if (item->property("status").toInt() != 1) { // Image.Ready
            faults << QStringLiteral("not loaded: %1 %2")
                          .arg(item->property("source").toString(), describe(item));
            continue;
        }
        // A border image stretches its middle, so its pixels are compared with its natural size
        // instead of the area it covers. At ratio 3 a 40 by 40 picture needs 120 pixels each way,
        // less one for rounding.
        if (border) {
            const QObject *b = item->property("border").value<QObject *>();
            const double w = item->implicitWidth(), h = item->implicitHeight();
            const QSize pixels = item->property("sourceSize").toSize();
            // The borders must leave a middle to stretch: left 20 and right 20 on a picture 40
            // wide already leave none.
            if (b->property("left").toDouble() + b->property("right").toDouble() >= w ||
                b->property("top").toDouble() + b->property("bottom").toDouble() >= h)
                faults << QStringLiteral("borders leave no face (picture %1x%2): %3 %4")
                              .arg(w)
                              .arg(h)
                              .arg(item->property("source").toString(), describe(item));
            else if (pixels.width() < w * ratio - 1 || pixels.height() < h * ratio - 1)
                faults << QStringLiteral("%1x%2 pixels for a %3x%4 picture at ratio %5: %6 %7")
                              .arg(pixels.width())
                              .arg(pixels.height())
                              .arg(w)
                              .arg(h)
                              .arg(ratio)
                              .arg(item->property("source").toString(), describe(item));
            continue;
        }
        // A texture provider may only be asked for on the scene graph's render thread. With the
        // basic render loop that is the GUI thread, where this check runs.
        const QSGTextureProvider *provider = item->textureProvider();
        const QSGTexture *texture = provider ? provider->texture() : nullptr;
        if (!texture) {
            faults << QStringLiteral("no texture: %1").arg(describe(item));
            continue;
        }
        const QSize pixels = texture->textureSize();
        // The painted size follows the fill mode, so it can differ from the item's size. A picture
        // painted 50 units wide at ratio 2 needs 100 pixels; 99 still pass and 98 do not.
        const double needW = item->property("paintedWidth").toDouble() * ratio;
        const double needH = item->property("paintedHeight").toDouble() * ratio;
        if (pixels.width() < needW - 1 || pixels.height() < needH - 1)
            faults << QStringLiteral("%1x%2 pixels drawn over %3x%4 device pixels: %5 %6")
                          .arg(pixels.width())
                          .arg(pixels.height())
                          .arg(needW, 0, 'f', 0)
                          .arg(needH, 0, 'f', 0)
                          .arg(item->property("source").toString(), describe(item));
    }
    return faults;
}

QStringList unnamed(const QList<QQuickItem *> &roots)
{
    QStringList faults;
    for (QQuickItem *item : shownItems(roots)) {
        if (!isText(item) && !isControl(item))
            continue;
        // Qt's accessibility cache owns the interface, so it must not be deleted here.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
        if (!a) {
            faults << QStringLiteral("no accessible: %1").arg(describe(item));
            continue;
        }
        const QAccessible::Role role = a->role();
        // Client is the generic role of an item that declares nothing better, so it counts as no
        // role. A name of blanks counts as empty.
        if (a->text(QAccessible::Name).trimmed().isEmpty() || role == QAccessible::NoRole ||
            role == QAccessible::Client)
            faults << QStringLiteral("no accessible name or role (role %1): %2")
                          .arg(int(role))
                          .arg(describe(item));
    }
    return faults;
}

// The script returns an array of faults, empty for a good page. The card may fall 40 pixels short
// of the view's width but must take 55% of its height: 360 by 440 in a view of 400 by 800. A label
// crosses an axis when it reaches over half a pixel past it on both sides: with the axis at 40, a
// label from 30 to 45 crosses and one from 30 to 40.3 does not. Axes are tested only for labels
// level with the plot's rows or columns.
QStringList graphPageFaults(QQuickItem *webView)
{
    // The page reports through its title: the web view's property is all we can read.
    static const char *measure = R"js((function () {
  const f = [];
  const plot = document.querySelector('.plot');
  const card = document.querySelector('.card');
  if (!plot || !card) return ['no plot'];
  const p = plot.getBoundingClientRect(), c = card.getBoundingClientRect();
  const W = window.innerWidth, H = window.innerHeight;
  if (document.documentElement.scrollWidth > W + 1)
    f.push('page ' + document.documentElement.scrollWidth + ' wide in a view ' + W + ' wide');
  if (c.width < W - 40) f.push('graph ' + c.width + ' wide in a view ' + W + ' wide');
  if (c.height < H * 0.55) f.push('graph ' + c.height + ' high in a view ' + H + ' high');
  const crosses = (a, b, line) => a < line - 0.5 && b > line + 0.5;
  for (const t of document.querySelectorAll('text')) {
    const r = t.getBoundingClientRect();
    if (r.width === 0) continue; // hidden on this width
    const what = '"' + t.textContent + '"';
    const size = parseFloat(getComputedStyle(t).fontSize);
    if (size < 15) f.push(what + ' at ' + size + 'px');
    if (r.left < 0 || r.right > W) f.push(what + ' outside the view');
    const besideRows = r.bottom > p.top && r.top < p.bottom;
    const besideColumns = r.right > p.left && r.left < p.right;
    if (besideRows && (crosses(r.left, r.right, p.left) || crosses(r.left, r.right, p.right)))
      f.push(what + ' over a vertical axis');
    if (besideColumns && (crosses(r.top, r.bottom, p.top) || crosses(r.top, r.bottom, p.bottom)))
      f.push(what + ' over a horizontal axis');
  }
  return f;
})())js";
    // Were an earlier answer left in the title, the wait below would end at once with old results.
    webView->setProperty("title", QString());
    const QString script = QStringLiteral("document.title = 'measured:' + JSON.stringify(%1)")
                               .arg(QLatin1String(measure));
    // Called by name, so the web view's type is not needed here. The call does not bring the
    // result back; a script that never runs shows up as the timeout below.
    QMetaObject::invokeMethod(webView, "runJavaScript", Q_ARG(QString, script),
                              Q_ARG(QJSValue, QJSValue()));
    const auto title = [webView] { return webView->property("title").toString(); };
    // qWaitFor keeps the event loop turning for up to ten seconds, without which the new title
    // could not arrive.
    if (!QTest::qWaitFor([&] { return title().startsWith(QLatin1String("measured:")); }, 10000))
        return {QStringLiteral("the graph page did not answer its measurement")};
    QStringList faults;
    // Nine characters are the length of the "measured:" prefix; the rest is the JSON array.
    for (const QJsonValue &v : QJsonDocument::fromJson(title().mid(9).toUtf8()).array())
        faults << QStringLiteral("graph page: ") + v.toString();
    return faults;
}

QStringList brightPixels(const QImage &screen, int maxLuma)
{
    // In RGB32 each pixel is one QRgb, which the cast of the scan line below relies on.
    const QImage image = screen.convertToFormat(QImage::Format_RGB32);
    qsizetype bright = 0;
    double brightest = -1;
    QPoint at;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Green weighs far more than blue: full red gives about 54, full green about 182 and
            // full blue about 18. With a limit of 60, pure red passes and pure green does not.
            const double luma =
                0.2126 * qRed(line[x]) + 0.7152 * qGreen(line[x]) + 0.0722 * qBlue(line[x]);
            if (luma <= maxLuma)
                continue;
            ++bright;
            // Strictly greater, so among equally bright pixels the first from the top left is the
            // one reported.
            if (luma > brightest) {
                brightest = luma;
                at = {x, y};
            }
        }
    }
    if (!bright)
        return {};
    return {QStringLiteral("%1 pixels brighter than luma %2, the brightest %3 at %4,%5")
                .arg(bright)
                .arg(maxLuma)
                .arg(QColor(image.pixel(at)).name())
                .arg(at.x())
                .arg(at.y())};
}

} // namespace ScreenChecks
