#pragma once

/** Reloads the banner strip's page; does nothing before the home view has made the strip. */
void reloadBanner();
