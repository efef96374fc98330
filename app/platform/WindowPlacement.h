#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QRect>
#include <QTimer>
#include <optional>

/** Where the window goes on a screen, and whether it covers the screen. */
struct Placement
{
    QRect geometry;
    bool fullScreen = false;
    /** The geometry holds the window's frame too; else it is the content alone (a fixed size). */
    bool withFrame = true;

    friend bool operator==(const Placement &, const Placement &) = default;
};

/** What the window-size setting asks for. */
struct WindowRequest
{
    enum class Kind
    {
        Automatic,
        FullScreen,
        Window,
        Fixed
    };
    Kind kind = Kind::Automatic;
    QSize size; // Fixed only

    /** "" or "auto", "full-screen", "window", or "WIDTHxHEIGHT"; anything else is automatic. */
    [[nodiscard]] static WindowRequest parse(const QString &setting);
};

/**
 * The window's placement on @p screen (its whole area) with @p available (less panels and
 * docks): full screen on a tablet, a fixed size when asked, else the size the user left it
 * at on a desktop (no larger than the available area), else the whole available area.
 * A windowed placement is centred in the available area.
 */
[[nodiscard]] Placement placeWindow(const QRect &screen, const QRect &available,
                                    const WindowRequest &request, bool tablet,
                                    const std::optional<QSize> &remembered);

/**
 * After the screen turned or changed size: a full-screen window covers the new screen,
 * a window that filled the old available area fills the new one, any other keeps its size
 * as far as the new area allows.
 */
[[nodiscard]] Placement followScreen(const Placement &current, const QRect &oldAvailable,
                                     const QRect &screen, const QRect &available);

/**
 * Places the app's window on the screen it opens on, shows it, follows the screen's
 * turns and size changes, and remembers a desktop window's size in @p memoryFile.
 */
class WindowPlacement : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window MEMBER m_window)
    /** The window-size setting (see WindowRequest::parse). */
    Q_PROPERTY(QString request MEMBER m_request)
    /** Where a desktop window's size is kept between runs; empty keeps nothing. */
    Q_PROPERTY(QString memoryFile MEMBER m_memoryFile)

public:
    using QObject::QObject;

    void classBegin() override {}
    void componentComplete() override;

    /** A tablet: a touch screen, or a platform that has no desktop. */
    [[nodiscard]] static bool isTablet();

private:
    void apply(const Placement &placement);
    void screenChanged();
    void remember();
    [[nodiscard]] std::optional<QSize> remembered() const;

    QPointer<QQuickWindow> m_window;
    QString m_request;
    QString m_memoryFile;
    Placement m_placement;
    QRect m_available;
    QTimer m_saveLater;
};
