#pragma once

// Durations as people read them ("1 day 2 hours"), shared by the event
// record, the event and recurrence dialogs and the reminders window.

#include <string>

// Weeks, days, hours and minutes, largest first, at most maxParts adjacent
// units ("1 day 1 hour"). Zero gives "0 minutes"; a negative count is the
// text of its magnitude with a leading "-".
std::string DurationText(long long minutes, int maxParts);

// Reads "<number> <unit>" pairs (units containing week, day or hour; anything
// else counts as minutes) and a final bare number as minutes. The result is
// the total in whole minutes, saturated to the int range; empty text gives 0.
int ParseDuration(const std::string& text);
