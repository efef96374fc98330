#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <functional>

/**
 * Asks before a save goes over a file that is there: "Replace “week.csv”?". A save to a
 * new name goes at once; one over an existing file waits for confirm(), and cancel() drops it.
 */
class ReplaceQuestion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of a view controller")
    /** The question while one is open; empty otherwise. */
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(bool asking READ asking NOTIFY changed)

public:
    using QObject::QObject;

    [[nodiscard]] QString question() const { return m_question; }
    [[nodiscard]] bool asking() const { return !m_question.isEmpty(); }

    /** Runs @p save now when @p path is free, else once the user confirms. */
    void ask(const QString &path, std::function<void()> save);
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

    /** "Replace “week.csv”?": the file's name alone, as the dialog shows it. */
    [[nodiscard]] static QString questionFor(const QString &path);

signals:
    void changed();

private:
    QString m_question;
    std::function<void()> m_save;
};
