#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <functional>

/**
 * A loopback tile server for the map's tests and benchmarks: GET /{z}/{x}/{y}.png
 * answers a 256-pixel PNG with a coarse coast of the south-eastern United States,
 * so that screenshots look like a map without the network.
 */
class TileServer : public QObject
{
    Q_OBJECT

public:
    /** Which tiles answer 404 instead; none by default. */
    using FailRule = std::function<bool(int z, int x, int y)>;

    explicit TileServer(QObject *parent = nullptr);

    /** Listens on 127.0.0.1 at a free port; false when it cannot. */
    bool start();
    /** The URL template for the map-tiles setting. */
    [[nodiscard]] QString urlTemplate() const;
    void setFailRule(FailRule rule) { m_fails = std::move(rule); }
    /** Tiles answered with a picture so far. */
    [[nodiscard]] int served() const { return m_served; }

private:
    void answer(QTcpSocket *socket);
    [[nodiscard]] QByteArray tile(int z, int x, int y);

    QTcpServer m_server;
    FailRule m_fails;
    QHash<QString, QByteArray> m_cache;
    int m_served = 0;
};
