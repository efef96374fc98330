/*
 * Stores a map's graphics and exchanges them with the page that draws them. add() announces
 * changes, snapshot() turns the list into plain maps, and the page answers with indices into that
 * same list through the tap and press methods, or with what it drew through the report methods.
 * Graphics are only appended, so an index stays valid once handed out.
 */
#include "platform/GraphicsLayer.h"

#include <QTimer>

GraphicsLayer::GraphicsLayer(QObject *parent) : QObject(parent) {}

void GraphicsLayer::add(Graphic graphic)
{
    m_graphics.append(std::move(graphic));
    // A whole batch of additions reaches the page as one change.
    if (m_changePending)
        return;
    m_changePending = true;
    // The flag falls before the signal goes out, so a graphic added by a listener schedules a new
    // notification. Passing this as context cancels the call when the layer is destroyed.
    QTimer::singleShot(0, this, [this] {
        m_changePending = false;
        emit graphicsChanged();
    });
}

namespace {

// Flattens a style into plain values, such as the font 12px "Sans" for size 12 and family Sans.
// name() drops any alpha of the colours; an empty background string means none.
QVariantMap styleMap(const TextStyle &s)
{
    return {
        {QStringLiteral("font"), QStringLiteral("%1px \"%2\"").arg(s.fontSize).arg(s.fontFamily)},
        {QStringLiteral("size"), s.fontSize},
        {QStringLiteral("color"), s.color.name()},
        {QStringLiteral("border"), s.border},
        {QStringLiteral("background"), s.background.isValid() ? s.background.name() : QString()},
        {QStringLiteral("opacity"), s.opacity},
        {QStringLiteral("placement"), s.placement},
        {QStringLiteral("xoffset"), s.xoffset},
        {QStringLiteral("yoffset"), s.yoffset}};
}

} // namespace

QVariantMap GraphicsLayer::snapshot() const
{
    QList<TextStyle> styles;
    QVariantList graphics;
    graphics.reserve(m_graphics.size());
    for (const Graphic &g : m_graphics) {
        QVariantMap out{{QStringLiteral("x"), g.point.x()}, {QStringLiteral("y"), g.point.y()}};
        const QVariant station = g.attributes.value(QStringLiteral("StationID"));
        if (station.isValid())
            out.insert(QStringLiteral("station"), station);
        if (const auto *picture = std::get_if<PictureMarkerSymbol>(&g.symbol)) {
            out.insert(QStringLiteral("picture"), picture->source.toString());
            out.insert(QStringLiteral("w"), picture->size.width());
            out.insert(QStringLiteral("h"), picture->size.height());
            out.insert(QStringLiteral("dx"), picture->offset.x());
            out.insert(QStringLiteral("dy"), picture->offset.y());
        } else {
            const auto &text = std::get<TextSymbol>(g.symbol);
            // Equal styles are sent once: labels styled A, B, A give two styles and the indices 0,
            // 1, 0.
            qsizetype style = styles.indexOf(text.style);
            if (style < 0) {
                style = styles.size();
                styles.append(text.style);
            }
            out.insert(QStringLiteral("text"), text.text);
            out.insert(QStringLiteral("style"), int(style));
        }
        graphics.append(out);
    }
    QVariantList styleList;
    for (const TextStyle &s : styles)
        styleList.append(styleMap(s));
    return {{QStringLiteral("styles"), styleList}, {QStringLiteral("graphics"), graphics}};
}

void GraphicsLayer::tap(int index)
{
    if (index >= 0 && index < m_graphics.size() && m_graphics.at(index).takesTaps)
        emit graphicTapped(index);
}

QList<int> GraphicsLayer::takers(const QVariantList &indices) const
{
    QList<int> taken;
    for (const QVariant &v : indices) {
        bool ok = false;
        const int index = v.toInt(&ok);
        // With five graphics of which 1 and 3 take taps, the input 3, 1, 3, 9 yields 3, 1; a value
        // that is no number is dropped.
        if (ok && index >= 0 && index < m_graphics.size() && m_graphics.at(index).takesTaps &&
            !taken.contains(index))
            taken.append(index);
    }
    return taken;
}

void GraphicsLayer::tapAll(const QVariantList &indices)
{
    if (const QList<int> taken = takers(indices); !taken.isEmpty())
        emit graphicsTapped(taken);
}

void GraphicsLayer::pressAll(const QVariantList &indices)
{
    if (const QList<int> taken = takers(indices); !taken.isEmpty())
        emit graphicsPressed(taken);
}

void GraphicsLayer::reportDrawn(int count)
{
    if (m_drawn == count)
        return;
    m_drawn = count;
    emit drawnCountChanged();
}

// Unlike reportDrawn(), this signals every report, even one equal to the last.
void GraphicsLayer::reportLayout(const QVariantMap &layout)
{
    m_layout = layout;
    emit layoutChanged();
}
