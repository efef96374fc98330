#pragma once

#include <QString>

class Item;
class Marluneobj;

/** The tide detail row for one event: icon by kind, event name for sun and moon. */
[[nodiscard]] Marluneobj *makeRow(const Item &item);

/**
 * A date as the server may write it (ISO "YYYY-MM-DD", with or without a time,
 * "M/D/YYYY", or RFC 2822), written "MM/DD"; empty when it reads as no date.
 */
[[nodiscard]] QString rowDate(const QString &text);
