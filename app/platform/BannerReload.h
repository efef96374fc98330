#pragma once

/** Asks the application's banner strip, when there is one, to load its page again. */
void reloadBanner();
