#pragma once

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantList>

class QNetworkReply;

/**
 * A long press on a station of the map: its full name, kind, distance and bearing from the
 * user, and what the water does at an instant and next, as the tide server's snapshot of
 * the station's place says. The other depths of a current station are listed under it.
 */
class StationCard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the map's controller")
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString distance READ distance NOTIFY changed)
    Q_PROPERTY(QString now READ now NOTIFY changed)
    Q_PROPERTY(QString next READ next NOTIFY changed)
    /** The other depths of a current station: {name, now, next} each. */
    Q_PROPERTY(QVariantList bins READ bins NOTIFY changed)

public:
    explicit StationCard(QObject *parent = nullptr);

    /** What the card asks the server and how it writes what it hears. */
    struct Source
    {
        QNetworkAccessManager *network = nullptr;
        QUrl snapshotUrl;
        QString units; // "english" or "metric"
        bool clock24 = false;
    };

    /**
     * Shows the station @p name at its place, @p distance already written; what the water
     * does is asked for at @p at.
     */
    void show(const QString &name, bool current, double lat, double lon, const QString &distance,
              const Source &source, const QDateTime &at);
    /** Asks again at @p at, for a card that is shown. */
    void follow(const Source &source, const QDateTime &at);
    Q_INVOKABLE void close();

    [[nodiscard]] bool isShown() const { return m_shown; }
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString kind() const { return m_current ? tr("Current") : tr("Tide"); }
    [[nodiscard]] QString distance() const { return m_distance; }
    [[nodiscard]] QString now() const { return m_now; }
    [[nodiscard]] QString next() const { return m_next; }
    [[nodiscard]] QVariantList bins() const { return m_bins; }

    /** The station's name without its depth: "(bin 6)" or "(depth 15 ft)" at its end. */
    [[nodiscard]] static QString withoutDepth(const QString &name);

signals:
    void changed();

private:
    void ask(const Source &source, const QDateTime &at);
    void drop();
    void heard(QNetworkReply *reply);
    [[nodiscard]] QString nowText(const QVariantMap &station) const;
    [[nodiscard]] QString nextText(const QVariantMap &station) const;

    bool m_shown = false;
    QString m_name;
    bool m_current = false;
    double m_lat = 0;
    double m_lon = 0;
    QString m_distance;
    QString m_now;
    QString m_next;
    QVariantList m_bins;
    bool m_clock24 = false;
    QPointer<QNetworkReply> m_reply;
};
