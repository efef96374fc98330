#pragma once

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimeZone>
#include <QUrl>
#include <QVariantList>
#include <optional>

class QNetworkReply;

/**
 * A long press on a station of the map: its full name, kind, distance and bearing from the
 * user, and what the water does at an instant and next, as the tide server's snapshot of
 * the station's place says. The other depths of a current station are listed under it.
 * Times are the station's own, as its detail view tells them, with the zone's abbreviation
 * where the device's clock would read otherwise.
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
    /** The instant the card tells of, at the station: "Fri 5:20 PM HST". */
    Q_PROPERTY(QString when READ when NOTIFY changed)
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
        /** The server's answer about one station, which names the station's zone. */
        QUrl stationUrl;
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
    [[nodiscard]] QString when() const { return m_when; }
    [[nodiscard]] QString now() const { return m_now; }
    [[nodiscard]] QString next() const { return m_next; }
    [[nodiscard]] QVariantList bins() const { return m_bins; }

    /** The station's name without its depth: "(bin 6)" or "(depth 15 ft)" at its end. */
    [[nodiscard]] static QString withoutDepth(const QString &name);
    /**
     * @p at as a clock in @p zone reads it, "5:20 PM" or "17:20", with the day's name first
     * when @p withDay, and the zone's abbreviation ("HST") where the device's clock would
     * read another time.
     */
    [[nodiscard]] static QString clockText(const QDateTime &at, const QTimeZone &zone, bool clock24,
                                           bool withDay);

signals:
    void changed();

private:
    void ask(const Source &source, const QDateTime &at);
    void askZone(const Source &source);
    void drop();
    void heard(QNetworkReply *reply);
    void heardZone(QNetworkReply *reply);
    /** Writes the card from the last snapshot, once the station's zone is known. */
    void write();
    [[nodiscard]] QString nowText(const QVariantMap &station) const;
    [[nodiscard]] QString nextText(const QVariantMap &station) const;

    bool m_shown = false;
    QString m_name;
    bool m_current = false;
    double m_lat = 0;
    double m_lon = 0;
    QString m_distance;
    QDateTime m_at;
    /** The station's zone; the device's when the server could not say; none while asked. */
    std::optional<QTimeZone> m_zone;
    /** The snapshot's stations at the card's place; none while asked. */
    std::optional<QVariantList> m_heard;
    QString m_when;
    QString m_now;
    QString m_next;
    QVariantList m_bins;
    bool m_clock24 = false;
    QPointer<QNetworkReply> m_reply;
    QPointer<QNetworkReply> m_zoneReply;
};
