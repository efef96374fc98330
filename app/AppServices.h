#pragma once

#include "Settings.h"

#include <QObject>

class Getmarlune;
class QNetworkAccessManager;
class TideServer;

/**
 * The services that main builds once and hands to the application object: the one
 * configured network access, where the tide server is, and the prediction client.
 */
class AppServices final : public QObject
{
    Q_OBJECT

public:
    explicit AppServices(const Settings &settings, QObject *parent = nullptr);

    [[nodiscard]] QNetworkAccessManager *network() const { return m_network; }
    /** The bundled tide server (setting "local") or the setting's host. */
    [[nodiscard]] TideServer *tideServer() const { return m_tideServer; }
    /** The client of the tide server's prediction query. */
    [[nodiscard]] Getmarlune *tideFeed() const { return m_tideFeed; }

private:
    QNetworkAccessManager *m_network;
    TideServer *m_tideServer;
    Getmarlune *m_tideFeed;
};
