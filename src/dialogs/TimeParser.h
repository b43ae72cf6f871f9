#pragma once
// The one reading of times and durations typed into the event and recurrence
// pages, and the lists those pages offer. Pure functions, no widgets.

#include <QString>
#include <QStringList>

#include <optional>

namespace timeparse {

inline constexpr int kGridStepMinutes = 15;
inline constexpr int kMinutesPerDay = 24 * 60;

// A typed time of day in minutes after midnight. With a colon the hours are
// before it and the minutes the two characters after it ("9:30", "9:5" is
// 09:05); without one the hours are the first two characters and the minutes
// the two after a separator ("09.30", "09 30"); four digits are "hhmm"
// ("0930"). Missing minutes are 0 ("9" is 09:00). Refused: hours above 23,
// minutes above 59, and anything that does not read as digits in those places
// or is left over after them ("25:00", "9.30", "09:305").
[[nodiscard]] std::optional<int> ParseTime(const QString& text);
// "%02d:%02d".
[[nodiscard]] QString FormatTime(int minutes);
// The text written back for a typed time: the normalised "hh:mm", or nothing
// when it does not read.
[[nodiscard]] std::optional<QString> NormaliseTime(const QString& text);

// The times of day from `fromMinutes` (taken down to the grid) to 23:45 in
// 15-minute steps, with `extra` inserted in text order when it is not on
// the list already. `extra` < 0 inserts nothing.
[[nodiscard]] QStringList TimeList(int fromMinutes, int extra);
// The grid slot a time falls in: the time taken down to 15 minutes.
[[nodiscard]] int GridSlot(int minutes);

// The lead times of reminders and the lengths of recurrences, in minutes.
[[nodiscard]] const QList<int>& LeadTimes();
// Those as texts, "1 hour", "2 days"...
[[nodiscard]] QStringList LeadTimeTexts();
// A typed duration in minutes ("1 hour 30 minutes", "90").
[[nodiscard]] int ParseDurationText(const QString& text);
[[nodiscard]] QString DurationText(long long minutes);

// The message shown when a typed time is refused.
[[nodiscard]] QString BadTimeMessage(const QString& text);

} // namespace timeparse
