#include "skins/ToolBarButtonTint.h"

#include <QUrlQuery>

void ToolBarButtonTint::drawBackground(const QColor &chromeColor)
{
    // rgb() drops the alpha, so only red, green and blue are compared.
    const bool differs = chromeColor.rgb() != QColor(referenceColor).rgb();
    if (!differs && !m_tinted)
        return;
    // A grey chrome colour still gets one transform: grey to grey, the tint's undoing.
    m_transform = differs ? chromeColor : QColor();
    m_tinted = differs;
    // Counted and signalled at each tinted draw, even when the colour is the same as before.
    ++m_applied;
    emit changed();
}

QUrl ToolBarButtonTint::source(const QString &svg, double ratio) const
{
    if (!m_transform.isValid())
        return QUrl(svg);
    QUrl url(QStringLiteral("image://tint/") + svg.section(QLatin1Char('/'), -1));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("color"), m_transform.name().mid(1));
    if (ratio != 1)
        query.addQueryItem(QStringLiteral("ratio"), QString::number(ratio));
    url.setQuery(query);
    return url;
}

QImage ToolBarButtonTint::applyTransform(QImage image, const QColor &color)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QColor reference(referenceColor);
    // The grey's channels are 221. A colour channel of 110 gives the factor 110/221, which turns
    // 221 into 110 and 255 into 127.
    const double r = color.redF() / reference.redF();
    const double g = color.greenF() / reference.greenF();
    const double b = color.blueF() / reference.blueF();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Factors can exceed 1: at 255/221 a channel of 240 comes to 277 and is capped at 255.
            line[x] = qRgba(qMin(255, int(qRed(p) * r + 0.5)), qMin(255, int(qGreen(p) * g + 0.5)),
                            qMin(255, int(qBlue(p) * b + 0.5)), qAlpha(p));
        }
    }
    return image;
}
