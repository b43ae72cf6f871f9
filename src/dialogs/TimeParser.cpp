#include "dialogs/TimeParser.h"

#include "planner/Duration.h"

#include <QRegularExpression>

#include <algorithm>

namespace timeparse {

namespace {

// Digits only; an empty text reads as 0.
std::optional<int> Number(QStringView text)
{
    int value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

std::optional<int> ParseTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QStringView t(trimmed);
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    QStringView hours, minutes, rest;
    if (const qsizetype colon = t.indexOf(QLatin1Char(':')); colon >= 0) {
        // Hours before the colon, minutes in the two characters after it.
        hours = t.left(colon);
        minutes = t.mid(colon + 1).left(2);
        rest = t.mid(colon + 1).mid(2);
    } else if (t.size() == 4 && std::all_of(t.begin(), t.end(), isDigit)) {
        // "hhmm": by position alone "0930" would read as 09:00.
        hours = t.left(2);
        minutes = t.mid(2);
    } else {
        // Hours in the first two characters, one separator, then the minutes.
        if (t.size() > 2 && isDigit(t[2]))
            return std::nullopt;
        hours = t.left(2);
        minutes = t.mid(3).left(2);
        rest = t.mid(3).mid(2);
    }
    // Anything that does not read is refused rather than taken as 0, which
    // would move the event without a word.
    const std::optional<int> h = Number(hours);
    const std::optional<int> m = Number(minutes);
    if (hours.isEmpty() || !rest.isEmpty() || !h || !m || *h > 23 || *m > 59)
        return std::nullopt;
    return *h * 60 + *m;
}

QString FormatTime(int minutes)
{
    minutes = std::clamp(minutes, 0, kMinutesPerDay - 1);
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> NormaliseTime(const QString& text)
{
    const std::optional<int> minutes = ParseTime(text);
    if (!minutes)
        return std::nullopt;
    return FormatTime(*minutes);
}

int GridSlot(int minutes)
{
    minutes = std::clamp(minutes, 0, kMinutesPerDay - 1);
    return minutes - minutes % kGridStepMinutes;
}

QStringList TimeList(int fromMinutes, int extra)
{
    QStringList list;
    for (int m = GridSlot(std::max(fromMinutes, 0)); m < kMinutesPerDay; m += kGridStepMinutes)
        list << FormatTime(m);
    if (extra >= 0 && extra < kMinutesPerDay) {
        const QString text = FormatTime(extra);
        if (!list.contains(text)) {
            // "hh:mm" texts sort as the times they stand for.
            const auto at = std::lower_bound(list.begin(), list.end(), text);
            list.insert(at, text);
        }
    }
    return list;
}

const QList<int>& LeadTimes()
{
    static const QList<int> minutes = {0,   5,   10,  15,  30,  60,   120,  180,  240,  300,   360,  420,
                                       480, 540, 600, 660, 720, 1080, 1440, 2880, 4320, 5760, 10080, 20160};
    return minutes;
}

QStringList LeadTimeTexts()
{
    QStringList texts;
    for (int m : LeadTimes())
        texts << DurationText(m);
    return texts;
}

int ParseDurationText(const QString& text)
{
    return ParseDuration(text.toStdString());
}

QString DurationText(long long minutes)
{
    return QString::fromStdString(::DurationText(minutes, 3));
}

QString BadTimeMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a time of day.\nPlease enter hours 0 to 23 and minutes 0 to 59, "
                          "such as 09:30 or 0930.")
        .arg(text);
}

} // namespace timeparse
