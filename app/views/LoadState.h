#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

/**
 * What a view that loads shows: exactly one of loading, the data, an empty answer
 * that says what is empty, or a failure in words a boater understands, with a
 * Retry that asks the view to load again. A new one is loading.
 */
class LoadState final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A view's controller makes its load state")
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool retryable READ retryable NOTIFY changed)

public:
    enum Phase
    {
        Loading,
        Data,
        Empty,
        Failure
    };
    Q_ENUM(Phase)

    explicit LoadState(QString loadingWords, QObject *parent = nullptr);

    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] bool retryable() const { return m_retryable; }

    void setLoading();
    void setData();
    void setEmpty(const QString &words);
    void setFailure(const QString &words, bool retryable = true);

    /** The Retry button. */
    Q_INVOKABLE void retry();

signals:
    void changed();
    void retryRequested();

private:
    void set(Phase phase, const QString &message, bool retryable);

    QString m_loadingWords;
    Phase m_phase = Loading;
    QString m_message;
    bool m_retryable = false;
};
