#pragma once

#include <QLatin1StringView>
#include <QString>

/**
 * What a catalogue station predicts. The catalogue's `Type` column holds the kind's
 * text; the catalogue tool writes it with stationKindText() and the app reads it with
 * stationKind() and nowhere else.
 */
enum class StationKind
{
    Tide,
    Current
};

/** The catalogue's text for @p kind: "Tide" or "Curr". */
[[nodiscard]] constexpr QLatin1StringView stationKindText(StationKind kind)
{
    return kind == StationKind::Current ? QLatin1StringView("Curr") : QLatin1StringView("Tide");
}

/** The kind a catalogue `Type` text names; only the exact current text is a current. */
[[nodiscard]] inline StationKind stationKind(const QString &typeText)
{
    return typeText == stationKindText(StationKind::Current) ? StationKind::Current
                                                             : StationKind::Tide;
}
