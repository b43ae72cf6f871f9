#!/usr/bin/env python3
"""Writes the public holidays table data/AllHolidays.txt from rules kept here.

Usage:
    tools/make_holidays.py [--first YEAR] [--last YEAR] [--output PATH]
    tools/make_holidays.py --check            verify the rules against known dates
    tools/make_holidays.py --compare PATH     fail when PATH differs from a fresh table

The table has one holiday per line: country, date ("YYYY/MM/DD") and holiday
name, separated by one tab, lines ending with CR LF, sorted by country, date and
name. Nothing is quoted; names hold no tab, comma, double quote or parenthesis
other than a balanced "(observed)" / "(substitute day)" suffix, so the line can
also be stored as a comma-separated record. The default range is fixed
(2021 to 2041) rather than taken from the clock, so that the committed table is
reproducible; pass --first/--last to make another range.

Which holidays are listed:
  * Countries with regional calendars get the holidays that apply nationwide:
    - Australia: the holidays common to every state and territory (no King's
      Birthday, Labour Day or Easter Saturday, whose dates or existence vary).
      Anzac Day gets no substitute day, as that too varies by state.
    - Canada: the federal general holidays of the Canada Labour Code (which
      include Victoria Day, Thanksgiving, Remembrance Day, Boxing Day and the
      National Day for Truth and Reconciliation, but not Easter Monday).
    - Germany: the nine nationwide holidays only.
    - Spain: the national holidays (fiestas nacionales), without Maundy
      Thursday, which one region does not keep, and without the Monday
      transfers that each region decides for itself.
    - France: the national jours feries (Good Friday and 26 December, kept
      only in Alsace-Moselle, are left out).
    - United Kingdom: the bank holidays of England and Wales, the calendar most
      UK users mean by "bank holidays".
    - New Zealand: the national holidays; regional anniversary days are left out.
    - United States: the federal holidays.
  * Holidays made by law within the range: Juneteenth (US, from 2021), the
    National Day for Truth and Reconciliation (Canada, from 2021), St Brigid's
    Day (Ireland, from 2023), Matariki (New Zealand, from 2022, on the dates
    the law lists), and the one-off days of 2022 and 2023 (UK jubilee, state
    funeral and coronation; Ireland's 18 March 2022; Australia's and New
    Zealand's days of mourning for Queen Elizabeth II in 2022).
  * Observed days. The actual day keeps its line and the day off gets a second
    line named "<holiday> (observed)" or "<holiday> (substitute day)":
    - United States: Saturday holidays are observed on the Friday before,
      Sunday holidays on the Monday after (which can put New Year's Day
      observed on 31 December of the year before).
    - United Kingdom, Canada, Australia, New Zealand: a fixed-date holiday on a
      weekend moves to the next weekday that is not already a holiday (so
      Christmas on Saturday and Boxing Day on Sunday give Monday and Tuesday).
      New Zealand's Waitangi Day and Anzac Day move to the following Monday
      even when it is Easter Monday (Anzac Day 2038), as their law says.
    - Ireland, Germany, France and Spain have no nationwide substitute days.

Easter is computed with the anonymous Gregorian algorithm. Standard library only.
"""

import argparse
import datetime
import difflib
import os
import sys
import tempfile

FIRST_YEAR = 2021  # five years before 2026
LAST_YEAR = 2041   # fifteen years after 2026

# The rules below hold from 2021; Matariki dates are fixed by law through 2052.
EARLIEST_SUPPORTED = 2021
LATEST_SUPPORTED = 2052

MON, TUE, WED, THU, FRI, SAT, SUN = range(7)

OBSERVED = "observed"
SUBSTITUTE = "substitute day"

# Te Kahui o Matariki Public Holiday Act 2022, Schedule: always a Friday.
MATARIKI = {
    2022: (6, 24), 2023: (7, 14), 2024: (6, 28), 2025: (6, 20), 2026: (7, 10),
    2027: (6, 25), 2028: (7, 14), 2029: (7, 6), 2030: (6, 21), 2031: (7, 11),
    2032: (7, 2), 2033: (6, 24), 2034: (7, 7), 2035: (6, 29), 2036: (7, 18),
    2037: (7, 10), 2038: (6, 25), 2039: (7, 15), 2040: (7, 6), 2041: (7, 19),
    2042: (7, 11), 2043: (7, 3), 2044: (6, 24), 2045: (7, 7), 2046: (6, 29),
    2047: (7, 19), 2048: (7, 3), 2049: (6, 25), 2050: (7, 15), 2051: (6, 30),
    2052: (6, 21),
}


def easter_sunday(year):
    """Gregorian Easter Sunday (anonymous Gregorian algorithm)."""
    a = year % 19
    b, c = divmod(year, 100)
    d, e = divmod(b, 4)
    f = (b + 8) // 25
    g = (b - f + 1) // 3
    h = (19 * a + b - d - g + 15) % 30
    i, k = divmod(c, 4)
    l = (32 + 2 * e + 2 * i - h - k) % 7
    m = (a + 11 * h + 22 * l) // 451
    month, day = divmod(h + l - 7 * m + 114, 31)
    return datetime.date(year, month, day + 1)


def nth_weekday(year, month, weekday, n):
    """The n-th given weekday of the month; n = -1 gives the last one."""
    if n > 0:
        first = datetime.date(year, month, 1)
        offset = (weekday - first.weekday()) % 7
        return first + datetime.timedelta(days=offset + 7 * (n - 1))
    if month == 12:
        last = datetime.date(year, 12, 31)
    else:
        last = datetime.date(year, month + 1, 1) - datetime.timedelta(days=1)
    return last - datetime.timedelta(days=(last.weekday() - weekday) % 7)


def weekday_before(day, weekday):
    """The last given weekday strictly before the day."""
    back = (day.weekday() - weekday) % 7 or 7
    return day - datetime.timedelta(days=back)


def d(year, month, day):
    return datetime.date(year, month, day)


def days(n):
    return datetime.timedelta(days=n)


# Each country rule returns (date, name, moves) for one year; moves is True for
# holidays that get an observed or substitute day when they fall on a weekend,
# MONDAY_ONLY for those whose law names the following Monday even when that
# Monday is already a holiday.
MONDAY_ONLY = "monday"

def united_states(y):
    h = [
        (d(y, 1, 1), "New Year's Day", True),
        (nth_weekday(y, 1, MON, 3), "Martin Luther King Jr. Day", False),
        (nth_weekday(y, 2, MON, 3), "Presidents' Day", False),
        (nth_weekday(y, 5, MON, -1), "Memorial Day", False),
        (d(y, 7, 4), "Independence Day", True),
        (nth_weekday(y, 9, MON, 1), "Labor Day", False),
        (nth_weekday(y, 10, MON, 2), "Columbus Day", False),
        (d(y, 11, 11), "Veterans Day", True),
        (nth_weekday(y, 11, THU, 4), "Thanksgiving Day", False),
        (d(y, 12, 25), "Christmas Day", True),
    ]
    if y >= 2021:
        h.append((d(y, 6, 19), "Juneteenth", True))
    return h


def united_kingdom(y):
    e = easter_sunday(y)
    h = [
        (d(y, 1, 1), "New Year's Day", True),
        (e - days(2), "Good Friday", False),
        (e + days(1), "Easter Monday", False),
        (nth_weekday(y, 5, MON, 1), "Early May bank holiday", False),
        (nth_weekday(y, 8, MON, -1), "Summer bank holiday", False),
        (d(y, 12, 25), "Christmas Day", True),
        (d(y, 12, 26), "Boxing Day", True),
    ]
    if y == 2022:
        # The late May holiday moved to Thursday 2 June for the Platinum Jubilee.
        h += [
            (d(2022, 6, 2), "Spring bank holiday", False),
            (d(2022, 6, 3), "Platinum Jubilee bank holiday", False),
            (d(2022, 9, 19), "Bank Holiday for the State Funeral of Queen Elizabeth II", False),
        ]
    else:
        h.append((nth_weekday(y, 5, MON, -1), "Spring bank holiday", False))
    if y == 2023:
        h.append((d(2023, 5, 8), "Bank holiday for the coronation of King Charles III", False))
    return h


def ireland(y):
    e = easter_sunday(y)
    h = [
        (d(y, 1, 1), "New Year's Day", False),
        (d(y, 3, 17), "St Patrick's Day", False),
        (e + days(1), "Easter Monday", False),
        (nth_weekday(y, 5, MON, 1), "May Bank Holiday", False),
        (nth_weekday(y, 6, MON, 1), "June Bank Holiday", False),
        (nth_weekday(y, 8, MON, 1), "August Bank Holiday", False),
        (nth_weekday(y, 10, MON, -1), "October Bank Holiday", False),
        (d(y, 12, 25), "Christmas Day", False),
        (d(y, 12, 26), "St Stephen's Day", False),
    ]
    if y >= 2023:
        # The first Monday of February, or 1 February itself when that is a Friday.
        first = d(y, 2, 1)
        brigid = first if first.weekday() == FRI else nth_weekday(y, 2, MON, 1)
        h.append((brigid, "St Brigid's Day", False))
    if y == 2022:
        h.append((d(2022, 3, 18), "Once-off Public Holiday", False))
    return h


def canada(y):
    e = easter_sunday(y)
    h = [
        (d(y, 1, 1), "New Year's Day", True),
        (e - days(2), "Good Friday", False),
        # The Monday before 25 May.
        (weekday_before(d(y, 5, 25), MON), "Victoria Day", False),
        (d(y, 7, 1), "Canada Day", True),
        (nth_weekday(y, 9, MON, 1), "Labour Day", False),
        (nth_weekday(y, 10, MON, 2), "Thanksgiving", False),
        (d(y, 11, 11), "Remembrance Day", True),
        (d(y, 12, 25), "Christmas Day", True),
        (d(y, 12, 26), "Boxing Day", True),
    ]
    if y >= 2021:
        h.append((d(y, 9, 30), "National Day for Truth and Reconciliation", True))
    return h


def australia(y):
    e = easter_sunday(y)
    h = [
        (d(y, 1, 1), "New Year's Day", True),
        (d(y, 1, 26), "Australia Day", True),
        (e - days(2), "Good Friday", False),
        (e + days(1), "Easter Monday", False),
        (d(y, 4, 25), "Anzac Day", False),
        (d(y, 12, 25), "Christmas Day", True),
        (d(y, 12, 26), "Boxing Day", True),
    ]
    if y == 2022:
        h.append((d(2022, 9, 22), "National Day of Mourning for Queen Elizabeth II", False))
    return h


def new_zealand(y):
    e = easter_sunday(y)
    h = [
        (d(y, 1, 1), "New Year's Day", True),
        (d(y, 1, 2), "Day after New Year's Day", True),
        (d(y, 2, 6), "Waitangi Day", MONDAY_ONLY),
        (e - days(2), "Good Friday", False),
        (e + days(1), "Easter Monday", False),
        (d(y, 4, 25), "Anzac Day", MONDAY_ONLY),
        (nth_weekday(y, 6, MON, 1), "King's Birthday" if y >= 2023 else "Queen's Birthday", False),
        (nth_weekday(y, 10, MON, 4), "Labour Day", False),
        (d(y, 12, 25), "Christmas Day", True),
        (d(y, 12, 26), "Boxing Day", True),
    ]
    if y in MATARIKI:
        h.append((d(y, *MATARIKI[y]), "Matariki", False))
    if y == 2022:
        h.append((d(2022, 9, 26), "Queen Elizabeth II Memorial Day", False))
    return h


def germany(y):
    e = easter_sunday(y)
    return [
        (d(y, 1, 1), "New Year's Day", False),
        (e - days(2), "Good Friday", False),
        (e + days(1), "Easter Monday", False),
        (d(y, 5, 1), "Labour Day", False),
        (e + days(39), "Ascension Day", False),
        (e + days(50), "Whit Monday", False),
        (d(y, 10, 3), "Day of German Unity", False),
        (d(y, 12, 25), "Christmas Day", False),
        (d(y, 12, 26), "Second Day of Christmas", False),
    ]


def france(y):
    e = easter_sunday(y)
    return [
        (d(y, 1, 1), "New Year's Day", False),
        (e + days(1), "Easter Monday", False),
        (d(y, 5, 1), "Labour Day", False),
        (d(y, 5, 8), "Victory in Europe Day", False),
        (e + days(39), "Ascension Day", False),
        (e + days(50), "Whit Monday", False),
        (d(y, 7, 14), "Bastille Day", False),
        (d(y, 8, 15), "Assumption Day", False),
        (d(y, 11, 1), "All Saints' Day", False),
        (d(y, 11, 11), "Armistice Day", False),
        (d(y, 12, 25), "Christmas Day", False),
    ]


def spain(y):
    e = easter_sunday(y)
    return [
        (d(y, 1, 1), "New Year's Day", False),
        (d(y, 1, 6), "Epiphany", False),
        (e - days(2), "Good Friday", False),
        (d(y, 5, 1), "Labour Day", False),
        (d(y, 8, 15), "Assumption Day", False),
        (d(y, 10, 12), "National Day of Spain", False),
        (d(y, 11, 1), "All Saints' Day", False),
        (d(y, 12, 6), "Constitution Day", False),
        (d(y, 12, 8), "Immaculate Conception", False),
        (d(y, 12, 25), "Christmas Day", False),
    ]


def observe_us(holidays):
    """Saturday holidays on the Friday before, Sunday ones on the Monday after."""
    extra = []
    for day, name, moves in holidays:
        if moves and day.weekday() == SAT:
            extra.append((day - days(1), name + " (" + OBSERVED + ")"))
        elif moves and day.weekday() == SUN:
            extra.append((day + days(1), name + " (" + OBSERVED + ")"))
    return extra


def next_free_weekday(label):
    def observe(holidays):
        """Weekend holidays move, in date order, to the next free weekday."""
        taken = {day for day, _, _ in holidays}
        extra = []
        for day, name, moves in sorted(holidays):
            if not moves or day.weekday() < SAT:
                continue
            sub = day + days(1)
            if moves == MONDAY_ONLY:
                sub = day + days(7 - day.weekday())
            else:
                while sub.weekday() >= SAT or sub in taken:
                    sub += days(1)
            taken.add(sub)
            extra.append((sub, name + " (" + label + ")"))
        return extra
    return observe


def no_observance(holidays):
    return []


COUNTRIES = [
    ("Australia", australia, next_free_weekday(SUBSTITUTE)),
    ("Canada", canada, next_free_weekday(OBSERVED)),
    ("France", france, no_observance),
    ("Germany", germany, no_observance),
    ("Ireland", ireland, no_observance),
    ("New Zealand", new_zealand, next_free_weekday(OBSERVED)),
    ("Spain", spain, no_observance),
    ("United Kingdom", united_kingdom, next_free_weekday(SUBSTITUTE)),
    ("United States", united_states, observe_us),
]


def build_rows(first, last):
    """Sorted (country, date, name) rows whose date lies within the years."""
    lo, hi = d(first, 1, 1), d(last, 12, 31)
    rows = set()
    for country, rule, observe in COUNTRIES:
        # A neighbouring year can put an observed day inside the range.
        for year in range(first - 1, last + 2):
            holidays = rule(year)
            dated = [(day, name) for day, name, _ in holidays] + observe(holidays)
            for day, name in dated:
                if lo <= day <= hi:
                    rows.add((country, day, name))
    return sorted(rows)


def format_table(rows):
    return "".join("%s\t%s\t%s\r\n" % (c, day.strftime("%Y/%m/%d"), n) for c, day, n in rows)


def write_atomically(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix="t1", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        # mkstemp makes the file private; shipped data is readable by all.
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(tmp, 0o666 & ~umask)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


# ---------------------------------------------------------------- self-check

KNOWN_EASTER = {
    2021: (4, 4), 2022: (4, 17), 2023: (4, 9), 2024: (3, 31), 2025: (4, 20),
    2026: (4, 5), 2027: (3, 28), 2035: (3, 25), 2038: (4, 25),
    # Outside the table but good tests of the computus's edge terms.
    1818: (3, 22), 1943: (4, 25), 2000: (4, 23), 2285: (3, 22),
}

# (country, date, name) lines that must be in the default table.
KNOWN_PRESENT = [
    ("United States", "2026/11/26", "Thanksgiving Day"),
    ("United States", "2024/01/15", "Martin Luther King Jr. Day"),
    ("United States", "2024/05/27", "Memorial Day"),
    ("United States", "2021/06/18", "Juneteenth (observed)"),
    ("United States", "2021/12/31", "New Year's Day (observed)"),
    ("United States", "2026/07/03", "Independence Day (observed)"),
    ("United States", "2022/12/26", "Christmas Day (observed)"),
    ("United States", "2023/11/10", "Veterans Day (observed)"),
    ("United Kingdom", "2022/06/02", "Spring bank holiday"),
    ("United Kingdom", "2022/06/03", "Platinum Jubilee bank holiday"),
    ("United Kingdom", "2022/09/19", "Bank Holiday for the State Funeral of Queen Elizabeth II"),
    ("United Kingdom", "2023/05/08", "Bank holiday for the coronation of King Charles III"),
    ("United Kingdom", "2021/12/27", "Christmas Day (substitute day)"),
    ("United Kingdom", "2021/12/28", "Boxing Day (substitute day)"),
    ("United Kingdom", "2022/12/27", "Christmas Day (substitute day)"),
    ("United Kingdom", "2022/01/03", "New Year's Day (substitute day)"),
    ("United Kingdom", "2026/12/28", "Boxing Day (substitute day)"),
    ("United Kingdom", "2025/08/25", "Summer bank holiday"),
    ("Ireland", "2023/02/06", "St Brigid's Day"),
    ("Ireland", "2025/02/03", "St Brigid's Day"),
    ("Ireland", "2030/02/01", "St Brigid's Day"),
    ("Ireland", "2022/03/18", "Once-off Public Holiday"),
    ("Ireland", "2025/10/27", "October Bank Holiday"),
    ("Canada", "2024/05/20", "Victoria Day"),
    ("Canada", "2025/05/19", "Victoria Day"),
    ("Canada", "2021/09/30", "National Day for Truth and Reconciliation"),
    ("Canada", "2023/07/03", "Canada Day (observed)"),
    ("Canada", "2026/10/12", "Thanksgiving"),
    ("Australia", "2025/01/27", "Australia Day (substitute day)"),
    ("Australia", "2022/09/22", "National Day of Mourning for Queen Elizabeth II"),
    ("New Zealand", "2022/06/24", "Matariki"),
    ("New Zealand", "2025/06/20", "Matariki"),
    ("New Zealand", "2022/06/06", "Queen's Birthday"),
    ("New Zealand", "2023/06/05", "King's Birthday"),
    ("New Zealand", "2022/02/07", "Waitangi Day (observed)"),
    ("New Zealand", "2022/01/03", "New Year's Day (observed)"),
    ("New Zealand", "2022/01/04", "Day after New Year's Day (observed)"),
    ("New Zealand", "2023/01/03", "New Year's Day (observed)"),
    ("New Zealand", "2022/09/26", "Queen Elizabeth II Memorial Day"),
    ("New Zealand", "2025/10/27", "Labour Day"),
    ("New Zealand", "2038/04/26", "Anzac Day (observed)"),
    ("Germany", "2024/05/09", "Ascension Day"),
    ("Germany", "2024/05/20", "Whit Monday"),
    ("Germany", "2026/10/03", "Day of German Unity"),
    ("France", "2026/05/14", "Ascension Day"),
    ("France", "2026/05/25", "Whit Monday"),
    ("Spain", "2026/04/03", "Good Friday"),
    ("Spain", "2026/10/12", "National Day of Spain"),
]

# Lines that a plausible but wrong rule would produce.
KNOWN_ABSENT = [
    ("United Kingdom", "2022/05/30", "Spring bank holiday"),     # moved to 2 June
    ("Ireland", "2022/02/07", "St Brigid's Day"),                # first kept in 2023
    ("Ireland", "2024/03/18", "St Patrick's Day (observed)"),    # no substitute days
    ("Australia", "2026/04/27", "Anzac Day (substitute day)"),   # varies by state
    ("Canada", "2021/04/05", "Easter Monday"),                   # not a federal holiday
    ("New Zealand", "2023/06/05", "Queen's Birthday"),           # King's from 2023
    ("New Zealand", "2038/04/27", "Anzac Day (observed)"),       # Monday only
]


def run_check():
    failures = []

    def fail(message):
        failures.append(message)

    for year, (month, day) in KNOWN_EASTER.items():
        got = easter_sunday(year)
        if got != d(year, month, day):
            fail("Easter %d: got %s, expected %04d-%02d-%02d" % (year, got, year, month, day))

    for year, (month, day) in MATARIKI.items():
        if d(year, month, day).weekday() != FRI:
            fail("Matariki %d: %02d-%02d is not a Friday" % (year, month, day))

    rows = build_rows(FIRST_YEAR, LAST_YEAR)
    table = {(c, day.strftime("%Y/%m/%d"), n) for c, day, n in rows}
    for line in KNOWN_PRESENT:
        if line not in table:
            fail("missing: %s" % "\t".join(line))
    for line in KNOWN_ABSENT:
        if line in table:
            fail("unexpected: %s" % "\t".join(line))

    # Every country in every year, with plausible counts and safe texts.
    per_year = {}
    for country, day, name in rows:
        per_year[(country, day.year)] = per_year.get((country, day.year), 0) + 1
        for text in (country, name):
            if any(ch in text for ch in '\t,"\r\n') or text != text.strip():
                fail("unsafe text %r" % text)
        if "(" in name and not (name.endswith(" (" + OBSERVED + ")")
                                or name.endswith(" (" + SUBSTITUTE + ")")):
            fail("unexpected parenthesis in %r" % name)
        if name.endswith(")") and day.weekday() >= SAT:
            fail("%s %s falls on a weekend: %s" % (country, day, name))
    for country, _, _ in COUNTRIES:
        for year in range(FIRST_YEAR, LAST_YEAR + 1):
            count = per_year.get((country, year), 0)
            if not 7 <= count <= 16:
                fail("%s %d has %d holidays" % (country, year, count))

    # The range is honoured, including observed days from neighbouring years.
    narrow = build_rows(2022, 2022)
    if any(day.year != 2022 for _, day, _ in narrow):
        fail("a one-year table holds days of other years")
    if ("United States", d(2021, 12, 31), "New Year's Day (observed)") not in build_rows(2021, 2021):
        fail("a one-year table lacks the observed day of next year's holiday")

    text = format_table(rows)
    if not text.endswith("\r\n") or "\n" in text.replace("\r\n", ""):
        fail("line ends are not CR LF throughout")

    for message in failures:
        print("FAIL: " + message, file=sys.stderr)
    if failures:
        return 1
    print("make_holidays: %d known facts and %d lines checked" % (
        len(KNOWN_EASTER) + len(KNOWN_PRESENT) + len(KNOWN_ABSENT), len(rows)))
    return 0


def run_compare(path):
    fresh = format_table(build_rows(FIRST_YEAR, LAST_YEAR))
    try:
        with open(path, encoding="utf-8", newline="") as f:
            stored = f.read()
    except (OSError, UnicodeDecodeError) as error:
        print("FAIL: cannot read %s: %s" % (path, error), file=sys.stderr)
        return 1
    if stored == fresh:
        return 0
    diff = difflib.unified_diff(stored.splitlines(True), fresh.splitlines(True),
                                path, "fresh table", n=0)
    sys.stderr.writelines(line.replace("\r\n", "\n") for line in list(diff)[:40])
    print("FAIL: %s differs from the rules; run tools/make_holidays.py" % path, file=sys.stderr)
    return 1


def main(argv):
    default_output = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                  os.pardir, "data", "AllHolidays.txt")
    parser = argparse.ArgumentParser(description="Write the public holidays table.")
    parser.add_argument("--first", type=int, default=FIRST_YEAR, help="first year (%(default)s)")
    parser.add_argument("--last", type=int, default=LAST_YEAR, help="last year (%(default)s)")
    parser.add_argument("--output", default=os.path.normpath(default_output),
                        help="table to write (%(default)s); - for standard output")
    parser.add_argument("--check", action="store_true", help="verify the rules against known dates")
    parser.add_argument("--compare", metavar="PATH",
                        help="fail when PATH differs from a fresh default table")
    args = parser.parse_args(argv)

    if args.check:
        return run_check()
    if args.compare:
        return run_compare(args.compare)
    if not EARLIEST_SUPPORTED <= args.first <= args.last <= LATEST_SUPPORTED:
        parser.error("years must satisfy %d <= first <= last <= %d"
                     % (EARLIEST_SUPPORTED, LATEST_SUPPORTED))
    text = format_table(build_rows(args.first, args.last))
    if args.output == "-":
        sys.stdout.buffer.write(text.encode("utf-8"))
    else:
        write_atomically(args.output, text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
