#pragma once

#include <QProcess>
#include <QUrl>

/** The real marlune-tided on a free loopback port, for as long as this object lives (tests). */
class TidedProcess
{
public:
    TidedProcess();
    ~TidedProcess();
    TidedProcess(const TidedProcess &) = delete;
    TidedProcess &operator=(const TidedProcess &) = delete;

    /** The address of @p path on the server; empty when it did not start. */
    [[nodiscard]] QUrl url(const QString &path) const;

private:
    QProcess m_process;
    QUrl m_base;
};
