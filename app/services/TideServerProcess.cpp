/*
 * Runs a server program as a child process and reduces its life to one outcome of the start, then
 * at most one end. The start timer, a failed launch, an early exit and the line with the address
 * compete; m_settled lets only the first of them report. Once m_listening is set, the end of the
 * process is told as exited() instead of failed(). Neither start() nor an exit resets m_settled,
 * so one object reports on one start.
 */
#include "services/TideServerProcess.h"

#include <QRegularExpression>
#include <csignal>
#include <sys/prctl.h>
#include <utility>

TideServerProcess::TideServerProcess(QString program, QObject *parent)
    : QObject(parent), m_program(std::move(program))
{
    // The server's own complaints belong on our standard error.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // An app that is killed runs no destructor: the server then goes with it all the same.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(startTimeoutMs);
    connect(&m_startTimer, &QTimer::timeout, this, [this] {
        // Reported before stop(): ending the process emits finished(), whose handler calls fail()
        // as well, and only the first reason gets out.
        fail(QStringLiteral("%1 did not start listening within %2 s")
                 .arg(m_program)
                 .arg(startTimeoutMs / 1000));
        stop();
    });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &TideServerProcess::readOutput);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // The other errors need no report here: a crash also brings finished(), but a program that
        // never started does not.
        if (error == QProcess::FailedToStart)
            fail(QStringLiteral("cannot start %1: %2").arg(m_program, m_process.errorString()));
    });
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // The reason noted by kill() has to be looked at first, because a process ended by SIGKILL
        // shows up as CrashExit and would be reported as a crash.
        const QString how = !m_killedFor.isEmpty() ? m_killedFor
                            : status == QProcess::CrashExit
                                ? QStringLiteral("%1 crashed").arg(m_program)
                                : QStringLiteral("%1 exited with code %2").arg(m_program).arg(code);
        if (std::exchange(m_listening, false))
            emit exited(how);
        else
            fail(how + QStringLiteral(" before listening"));
    });
}

TideServerProcess::~TideServerProcess()
{
    // Whoever listens may be half gone by now: stop quietly.
    disconnect(&m_process, nullptr, this, nullptr);
    stop();
}

void TideServerProcess::start(quint16 port)
{
    m_startTimer.start();
    m_process.start(m_program,
                    {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                     QStringLiteral("--client-connections"), QStringLiteral("0")});
}

void TideServerProcess::kill(const QString &reason)
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_killedFor = reason;
    // A stopped process takes no other signal.
    m_process.kill();
}

// waitForFinished() emits finished() from inside the call, so exited() or failed() has reached
// directly connected receivers before this returns.
void TideServerProcess::checkAlive()
{
    // A child that died has its end ready to read at once; a live one costs this wait.
    if (m_process.state() != QProcess::NotRunning)
        (void)m_process.waitForFinished(checkAliveMs);
}

void TideServerProcess::readOutput()
{
    static const QRegularExpression kListening(QStringLiteral("^listening on (\\S+):(\\d+)\\s*$"));
    while (m_process.canReadLine()) {
        const QString line = QString::fromUtf8(m_process.readLine());
        // Lines are still read after the outcome is known, so that later output does not pile up
        // in the QProcess buffer.
        if (m_settled)
            continue;
        const QRegularExpressionMatch m = kListening.match(line);
        if (!m.hasMatch())
            continue;
        m_settled = true;
        m_listening = true;
        m_startTimer.stop();
        QUrl address;
        address.setScheme(QStringLiteral("http"));
        address.setHost(m.captured(1));
        address.setPort(m.captured(2).toInt());
        emit listening(address);
    }
}

void TideServerProcess::fail(const QString &reason)
{
    if (m_settled)
        return;
    m_settled = true;
    m_startTimer.stop();
    emit failed(reason);
}

void TideServerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Blocks the calling thread for up to 3 s after SIGTERM and 1 s more after SIGKILL, which also
    // ends a process that is suspended or ignores SIGTERM.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}
