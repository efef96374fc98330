#pragma once

#include <QUrl>
#include <functional>

/**
 * The system's web browser, behind a seam that tests replace with a recorder.
 * Only http, https and mailto addresses are handed on; anything else could start
 * a local program or read a local file, so it is dropped.
 */
namespace SystemBrowser {

using Opener = std::function<void(const QUrl &)>;

/** Whether @p url may leave the app: an http, https or mailto address. */
[[nodiscard]] bool isSafe(const QUrl &url);

/** Hands a safe @p url to the system browser and drops any other; returns whether it went. */
bool open(const QUrl &url);

/** Replaces what opens addresses (tests); an empty opener restores the desktop's. */
void setOpener(Opener opener);

} // namespace SystemBrowser
