/*
 * Keeps phase, message and retryable in step by changing them through one setter, which signals
 * once, after all three are set.
 */
#include "views/LoadState.h"

// The message copies m_loadingWords, which is declared before it and is therefore already
// initialised.
LoadState::LoadState(QString loadingWords, QObject *parent)
    : QObject(parent), m_loadingWords(std::move(loadingWords)), m_message(m_loadingWords)
{}

void LoadState::setLoading()
{
    set(Loading, m_loadingWords, false);
}

void LoadState::setData()
{
    set(Data, {}, false);
}

void LoadState::setEmpty(const QString &words)
{
    set(Empty, words, false);
}

void LoadState::setFailure(const QString &words, bool retryable)
{
    set(Failure, words, retryable);
}

void LoadState::retry()
{
    // A retry is passed on only from a failure that allows it; otherwise the call does nothing.
    if (m_phase == Failure && m_retryable)
        emit retryRequested();
}

void LoadState::set(Phase phase, const QString &message, bool retryable)
{
    if (m_phase == phase && m_message == message && m_retryable == retryable)
        return;
    m_phase = phase;
    m_message = message;
    m_retryable = retryable;
    emit changed();
}
