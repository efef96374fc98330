#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QUrl>

/**
 * The tint rule of the tool-bar button skin. Its border pictures are drawn in the
 * reference grey 0xDDDDDD; any other chrome colour tints them by a colour transform
 * that turns the grey into that colour, and a return to the grey takes the tint off
 * once.
 */
class ToolBarButtonTint : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool tinted READ tinted NOTIFY changed)
    Q_PROPERTY(QColor transformColor READ transformColor NOTIFY changed)

public:
    using QObject::QObject;

    static constexpr QRgb referenceColor = 0xDDDDDD;

    [[nodiscard]] bool tinted() const { return m_tinted; }
    /** The colour the grey is turned into; invalid while the pictures are untouched. */
    [[nodiscard]] QColor transformColor() const { return m_transform; }
    /** How many times a transform was applied (each draw that applied one). */
    [[nodiscard]] int transformsApplied() const { return m_applied; }

    /** Runs at each background draw with the button's chrome colour. */
    Q_INVOKABLE void drawBackground(const QColor &chromeColor);
    /**
     * The picture source for @p svg ("qrc:/..."), tinted as the rule stands. A tinted
     * picture is drawn for @p ratio device pixels per unit, as a border image takes it.
     */
    [[nodiscard]] Q_INVOKABLE QUrl source(const QString &svg, double ratio = 1) const;

    /** @p image with the transform that turns the reference grey into @p color. */
    [[nodiscard]] static QImage applyTransform(QImage image, const QColor &color);

signals:
    void changed();

private:
    bool m_tinted = false;
    QColor m_transform;
    int m_applied = 0;
};
