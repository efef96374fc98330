#pragma once

/** Reloads the banner strip's page, when the home view has made the strip. */
void reloadBanner();
