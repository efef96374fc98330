#pragma once

#include "platform/SystemBrowser.h"

#include <QList>
#include <QUrl>

/** Takes the system browser's place while it lives and records what it is handed. */
struct BrowserRecorder
{
    BrowserRecorder()
    {
        SystemBrowser::setOpener([this](const QUrl &url) { opened.append(url); });
    }
    ~BrowserRecorder() { SystemBrowser::setOpener({}); }
    BrowserRecorder(const BrowserRecorder &) = delete;
    BrowserRecorder &operator=(const BrowserRecorder &) = delete;

    QList<QUrl> opened;
};
