/*
 * Chooses the window's geometry, applies it and keeps it in step with the screen.
 * componentComplete() passes the setting, the remembered size and isTablet() to placeWindow() and
 * queues apply(); later screen changes reach apply() through followScreen(). Resizes restart a
 * timer that ends in remember(). m_placement and m_available carry the last placement and area
 * from one step to the next.
 */
#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>

namespace {

QRect centred(QSize size, const QRect &area)
{
    // A size larger than the area starts at its top left corner, not outside it. 800x600 in a
    // 1920x1040 area at (0, 40) lands at (560, 260).
    const QPoint offset((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    return {area.topLeft() + QPoint(qMax(0, offset.x()), qMax(0, offset.y())), size};
}

const QString kSizeKey = QStringLiteral("window/size");

} // namespace

WindowRequest WindowRequest::parse(const QString &setting)
{
    const QString s = setting.trimmed().toLower();
    if (s == QLatin1String("full-screen"))
        return {Kind::FullScreen, {}};
    if (s == QLatin1String("window"))
        return {Kind::Window, {}};
    // Two to five digits without a leading zero keep each side within 10 to 99999. "800X600"
    // matches after lowering; "800 x 600" does not and ends as automatic.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^([1-9][0-9]{1,4})x([1-9][0-9]{1,4})$")).match(s);
    if (m.hasMatch())
        return {Kind::Fixed, QSize(m.captured(1).toInt(), m.captured(2).toInt())};
    return {};
}

Placement placeWindow(const QRect &screen, const QRect &available, const WindowRequest &request,
                      bool tablet, const std::optional<QSize> &remembered)
{
    using Kind = WindowRequest::Kind;
    if (request.kind == Kind::FullScreen || (request.kind == Kind::Automatic && tablet))
        return {screen, true};
    // Not cut down to the area: the content gets exactly the size asked for.
    if (request.kind == Kind::Fixed)
        return {centred(request.size, available), false, false};
    if (remembered && remembered->isValid() && !remembered->isEmpty())
        return {centred(remembered->boundedTo(available.size()), available), false};
    return {available, false};
}

Placement followScreen(const Placement &current, const QRect &oldAvailable, const QRect &screen,
                       const QRect &available)
{
    if (current.fullScreen)
        return {screen, true};
    if (current.geometry == oldAvailable)
        return {available, false};
    // A 1000x1200 window moved to a 1920x1080 area becomes 1000x1080.
    return {centred(current.geometry.size().boundedTo(available.size()), available), false};
}

bool WindowPlacement::isTablet()
{
    static const QStringList desktopless{"eglfs", "linuxfb", "android", "ios", "wayland-egl"};
    if (desktopless.contains(QGuiApplication::platformName()))
        return true;
    const auto devices = QInputDevice::devices();
    // A laptop with a touch screen counts too, so an automatic request fills its screen.
    return std::any_of(devices.cbegin(), devices.cend(), [](const QInputDevice *d) {
        return d->type() == QInputDevice::DeviceType::TouchScreen;
    });
}

void WindowPlacement::componentComplete()
{
    if (!m_window)
        return;
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    m_available = screen->availableGeometry();
    const Placement first = placeWindow(screen->geometry(), m_available,
                                        WindowRequest::parse(m_request), isTablet(), remembered());
    // After the window's own completion, which would apply its unset "visible" and hide it.
    QMetaObject::invokeMethod(
        this, [this, first] { apply(first); }, Qt::QueuedConnection);
    connect(screen, &QScreen::availableGeometryChanged, this, &WindowPlacement::screenChanged);
    connect(screen, &QScreen::geometryChanged, this, &WindowPlacement::screenChanged);

    m_saveLater.setSingleShot(true);
    // Each size change restarts the wait, so a drag writes once, after it has been still for 500
    // ms.
    m_saveLater.setInterval(500);
    connect(&m_saveLater, &QTimer::timeout, this, &WindowPlacement::remember);
    const auto resized = [this] {
        if (!m_placement.fullScreen)
            m_saveLater.start();
    };
    connect(m_window, &QWindow::widthChanged, this, resized);
    connect(m_window, &QWindow::heightChanged, this, resized);
}

void WindowPlacement::apply(const Placement &placement)
{
    if (!m_window)
        return;
    // Set before the geometry, because the resize handler reads it to keep full-screen sizes from
    // being saved.
    m_placement = placement;
    // Without a window manager a full-screen request alone changes nothing: set the size too.
    // A window's frame, where there is one, stays inside the area too.
    m_window->create();
    // The margins are read after create(), since a frame belongs to a native window. With margins
    // of 1, 30, 1 and 1, an 800x600 placement leaves 798x569 for the content.
    m_window->setGeometry(placement.fullScreen || !placement.withFrame
                              ? placement.geometry
                              : placement.geometry.marginsRemoved(m_window->frameMargins()));
    if (placement.fullScreen)
        m_window->showFullScreen();
    else
        m_window->show();
}

void WindowPlacement::screenChanged()
{
    const QScreen *screen = m_window ? m_window->screen() : nullptr;
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Measured with the frame, as withFrame is true by default; apply() takes the margins off
    // again.
    const Placement current{m_window->frameGeometry(), m_placement.fullScreen};
    apply(followScreen(current, m_available, screen->geometry(), available));
    // Updated last, because followScreen() needs the old area to tell whether the window filled
    // it.
    m_available = available;
}

void WindowPlacement::remember()
{
    if (m_memoryFile.isEmpty() || !m_window)
        return;
    // Placements are of the window with its frame.
    QSettings(m_memoryFile, QSettings::IniFormat)
        .setValue(kSizeKey, m_window->frameGeometry().size());
}

std::optional<QSize> WindowPlacement::remembered() const
{
    if (m_memoryFile.isEmpty())
        return {};
    const QVariant size = QSettings(m_memoryFile, QSettings::IniFormat).value(kSizeKey);
    // A missing key gives an invalid QVariant, hence no size.
    return size.isValid() ? std::optional(size.toSize()) : std::nullopt;
}
