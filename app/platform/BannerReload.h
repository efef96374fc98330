#pragma once

/** Reloads the application's banner strip, if the home view has made it. */
void reloadBanner();
