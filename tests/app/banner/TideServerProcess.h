#pragma once

#include <QProcess>
#include <QUrl>

/** The real marlune-tided on a free loopback port, for as long as this object lives. */
class TideServerProcess
{
public:
    TideServerProcess();
    ~TideServerProcess();
    TideServerProcess(const TideServerProcess &) = delete;
    TideServerProcess &operator=(const TideServerProcess &) = delete;

    /** The address of @p path on the server; empty when it did not start. */
    [[nodiscard]] QUrl url(const QString &path) const;

private:
    QProcess m_process;
    QUrl m_base;
};
