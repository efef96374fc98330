/*
 * Prepares the about page in the storage folder and tells the view what to load and where to place
 * it. init() writes the page and ties size changes of the web layer to m_turn, whose timeout runs
 * stageChange() to write and place it again. getAboutHTML() fills the width and version into a
 * fresh copy, then announces a new address or a reload. viewPort() stays empty until setViewPort()
 * has run.
 */
#include "views/AboutViewController.h"

#include "Marlune.h"
#include "Util.h"
#include "platform/ScreenRects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAbout, "marlune.about", QtWarningMsg)

namespace {

const QString kShippedPage = QStringLiteral(":/assets/about.html");
const QString kBackground = QStringLiteral(":/assets/background.png");
constexpr qsizetype kWidthMargin = 30;

/** Copies a shipped file over @p target, leaving the copy writable. */
void copyShipped(const QString &source, const QString &target)
{
    // QFile::copy() does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        qCWarning(lcAbout) << "cannot copy" << source << "to" << target;
        return;
    }
    // A file copied out of the Qt resources is read-only, yet getAboutHTML() must write the filled
    // page over it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::ReadOther);
}

/** @p value as a plain decimal number: no exponent, no trailing zeros. */
QString plainNumber(double value)
{
    // 330 goes from "330.000" to "330." to "330", and 292.5 ends as "292.5". The point stops the
    // loop, so the zeros of 300 survive.
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

void replaceFirst(QString &text, QLatin1StringView placeholder, const QString &value)
{
    // Later occurrences stay, and a text without the placeholder is left unchanged.
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
}

} // namespace

AboutViewController::AboutViewController(QObject *parent) : ViewController(parent)
{
    // A single shot at interval 0 merges a width and a height change made in the same event loop
    // turn into one stageChange().
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &AboutViewController::stageChange);
}

QString AboutViewController::readHTML(const QString &fileName, qint64 start, qint64 end)
{
    const QUrl url(fileName);
    QFile file(url.isLocalFile() ? url.toLocalFile() : fileName);
    // The range counts bytes from start up to but not including end. An empty or negative range,
    // or a file that cannot be opened, gives an empty text.
    if (start < 0 || end <= start || !file.open(QIODevice::ReadOnly) || !file.seek(start))
        return {};
    return QString::fromUtf8(file.read(end - start));
}

QString AboutViewController::fillPlaceholders(QString page, double width, const QString &version)
{
    // A width of 360 is written as "330".
    replaceFirst(page, QLatin1StringView("!width!"), plainNumber(width - kWidthMargin));
    replaceFirst(page, QLatin1StringView("%@"), version);
    return page;
}

QString AboutViewController::pagePath() const
{
    return QDir(app()->storageDir()).filePath(QStringLiteral("about.html"));
}

QQuickItem *AboutViewController::layer() const
{
    return app()->webLayer();
}

void AboutViewController::init()
{
    getAboutHTML();
    if (QQuickItem *l = layer()) {
        connect(l, &QQuickItem::widthChanged, &m_turn, qOverload<>(&QTimer::start));
        connect(l, &QQuickItem::heightChanged, &m_turn, qOverload<>(&QTimer::start));
    }
}

void AboutViewController::getAboutHTML()
{
    const QDir storage(app()->storageDir());
    copyShipped(kBackground, storage.filePath(QFileInfo(kBackground).fileName()));
    const QString path = pagePath();
    // Copied anew each time because the last run replaced the placeholders by values, leaving
    // nothing to fill in for a new width.
    copyShipped(kShippedPage, path);

    // The page spans the app's width, as the view does.
    const double width = layer() ? layer()->width() : 0;
    const QString page = fillPlaceholders(readHTML(path), width, Util().getAppVersion());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0)
        qCWarning(lcAbout) << "cannot write" << path << out.errorString();
    // Closing flushes the page to disk before the signals below make the view load it.
    out.close();

    const QUrl address(QStringLiteral("file://") + QDir::toNativeSeparators(path));
    // The path stays the same while its content changes, so an unchanged address needs an explicit
    // reload.
    if (address == m_address) {
        emit reloadRequested();
        return;
    }
    m_address = address;
    emit addressChanged();
}

void AboutViewController::setWebView(QQuickItem *view)
{
    if (wv == view)
        return;
    wv = view;
    emit webViewChanged();
}

QRectF AboutViewController::viewPort() const
{
    if (!m_placed || !layer())
        return {};
    const double density = app()->densityClass();
    const double s = ScreenRects::scale(density);
    // The layer's size is scaled to device pixels for this step, and toLayout() takes the result
    // back to layout units.
    const QRectF device = ScreenRects::belowActionBarAboveStrip(layer()->size() * s,
                                                                app()->actionBarHeight(), density);
    return ScreenRects::toLayout(device, s);
}

void AboutViewController::setViewPort()
{
    m_placed = true;
    emit viewPortChanged();
}

void AboutViewController::stageChange()
{
    getAboutHTML();
    setViewPort();
}

void AboutViewController::backBtn_clickHandler()
{
    app()->pop();
    hideWebView();
}

void AboutViewController::hideWebView()
{
    // Signals only when the view was on screen, so a second call is silent.
    if (std::exchange(m_onScreen, false))
        emit onScreenChanged();
}
