#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <functional>

/** One request as the server read it, its query decoded the way web servers do. */
struct ScriptedRequest
{
    QByteArray path;
    QMap<QString, QString> query;
    QByteArray userAgent;
};

/** How the server answers one request; it misbehaves on purpose when told to. */
struct ScriptedAnswer
{
    enum Mode
    {
        Answer, ///< status, type and body, after delayMs
        Hang,   ///< reads the request and never answers
        Hangup, ///< closes the connection without a word
        Drip,   ///< a 200 header, then one byte of body every dripMs, forever
    };
    Mode mode = Answer;
    int status = 200;
    QByteArray contentType = "application/xml";
    QByteArray body;
    int delayMs = 0;
    int dripMs = 50;
    /** Sent as the Location header (a redirect, with a 3xx status). */
    QByteArray location;
};

/** A loopback HTTP/1.1 server run by a test: each request gets what the script says. */
class ScriptedServer : public QObject
{
    Q_OBJECT

public:
    using Script = std::function<ScriptedAnswer(const ScriptedRequest &)>;

    explicit ScriptedServer(Script script = {}, QObject *parent = nullptr);

    void setScript(Script script) { m_script = std::move(script); }
    /** "127.0.0.1:PORT", as the tide-server setting takes it. */
    [[nodiscard]] QString host() const;
    [[nodiscard]] const QList<ScriptedRequest> &requests() const { return m_requests; }
    /** The requests for @p path alone: the detail view also asks for the moment answer. */
    [[nodiscard]] QList<ScriptedRequest> requests(const QByteArray &path) const;

    /** Stops listening and closes every connection, as a server that dies does. */
    void stop();
    /** Listens again on the same port. */
    bool resume();

    /** An answer of @p body with status 200. */
    [[nodiscard]] static ScriptedAnswer xml(QByteArray body, int delayMs = 0);

signals:
    void requested();

private:
    void serve(class QTcpSocket *socket);

    QTcpServer m_server;
    quint16 m_port = 0;
    Script m_script;
    QList<ScriptedRequest> m_requests;
};
