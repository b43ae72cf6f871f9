#include "dialogs/TimeParser.h"

#include "planner/Duration.h"

#include <QRegularExpression>

#include <algorithm>

namespace timeparse {

std::optional<int> ParseTime(const QString& text)
{
    static const QRegularExpression withColon(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    static const QRegularExpression fourDigits(QStringLiteral("^(\\d{2})(\\d{2})$"));
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch match = withColon.match(trimmed);
    if (!match.hasMatch())
        match = fourDigits.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        return std::nullopt;
    return hours * 60 + minutes;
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
