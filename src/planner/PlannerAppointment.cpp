#include "planner/PlannerAppointment.h"

#include "planner/ADORecordset.h"
#include "planner/Duration.h"

#include "foundation/Assert.h"
#include "foundation/ExtendedObject.h"
#include "foundation/Log.h"
#include "foundation/StringParser.h"

#include <atomic>
#include <cctype>
#include <exception>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>

namespace {

std::atomic<int> g_lastBlockSize {0};
std::mutex g_iconFolderLock;
std::string g_iconFolder;

constexpr const char* kIconDirRef = "$(IconDir)";

// ---------------------------------------------------------------------------
// Field splitting. Same rules as CStringParser::Split with one separator, but
// the fields are views into the line: reading 100,000 events must not
// allocate per field.

// A field's place in the line. Plain data, so the array of 255 of them on
// the reader's stack costs nothing to set up.
struct FieldSpan
{
    const char* p;
    size_t n;
    operator std::string_view() const { return std::string_view(p, n); }
};

int SplitFields(std::string_view t, char sep, FieldSpan* out, int maxFields)
{
    const size_t n = t.size();
    const char* s = t.data();
    size_t i = 0;
    int count = 0;
    while (true) {
        while (i < n && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i >= n || s[i] == '\n' || s[i] == '\0')
            break;
        const size_t start = i;
        char closer = 0;
        bool endOfText = false;
        while (true) {
            if (i >= n) {
                endOfText = true;
                break;
            }
            const char c = s[i];
            if (c == '\n' || c == '\0') {
                endOfText = true;
                break;
            }
            if (closer) {
                if (c == closer)
                    closer = 0;
            } else if (c == sep) {
                break;
            } else if (c == '"') {
                closer = '"';
            } else if (c == '(') {
                closer = ')';
            }
            ++i;
        }
        out[count++] = FieldSpan {s + start, i - start};
        if (endOfText || count >= maxFields)
            break;
        ++i; // past the separator
    }
    return count;
}

// atoi on a view: leading white space, optional sign, digits; saturates.
int ViewToInt(std::string_view v)
{
    size_t i = 0;
    const size_t n = v.size();
    while (i < n && (v[i] == ' ' || (v[i] >= '\t' && v[i] <= '\r')))
        ++i;
    bool neg = false;
    if (i < n && (v[i] == '+' || v[i] == '-'))
        neg = v[i++] == '-';
    long long r = 0;
    while (i < n && v[i] >= '0' && v[i] <= '9') {
        r = r * 10 + (v[i] - '0');
        if (r > static_cast<long long>(INT_MAX) + 1) {
            r = static_cast<long long>(INT_MAX) + 1;
            break;
        }
        ++i;
    }
    if (neg)
        return static_cast<int>(-r);
    return r > INT_MAX ? INT_MAX : static_cast<int>(r);
}

int SaturatingSub(int a, int b)
{
    long long r = static_cast<long long>(a) - b;
    return r > INT_MAX ? INT_MAX : (r < INT_MIN ? INT_MIN : static_cast<int>(r));
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The program's own "%Y/%m/%d %H:%M:%S" is read directly; anything else goes
// through the general parser. False when the text is not a date.
bool ParseDateField(std::string_view v, CPlannerTime& out)
{
    const char* s = v.data();
    if (v.size() >= 19 && IsDigit(s[0]) && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]) && s[4] == '/' &&
        IsDigit(s[5]) && IsDigit(s[6]) && s[7] == '/' && IsDigit(s[8]) && IsDigit(s[9]) && s[10] == ' ' &&
        IsDigit(s[11]) && IsDigit(s[12]) && s[13] == ':' && IsDigit(s[14]) && IsDigit(s[15]) && s[16] == ':' &&
        IsDigit(s[17]) && IsDigit(s[18])) {
        size_t i = 19;
        while (i < v.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        if (i == v.size()) {
            auto two = [s](int k) { return (s[k] - '0') * 10 + (s[k + 1] - '0'); };
            const int year = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + two(2);
            return out.SetDateTime(year, two(5), two(8), two(11), two(14), two(17)) == 0;
        }
    }
    return out.ParseDateTime(std::string(v));
}

// ---------------------------------------------------------------------------
// Text fields other than Body. The line format has no escaping for them, so a
// double quote, a comma, a bracket or a line break used to shift or cut the
// fields. Only those characters are written as "\xNN", and a reader decodes
// only the codes written here, so older files read exactly as before and an
// older reader at worst shows the code literally.

bool IsCodedByte(int b)
{
    return b <= 0x20 || b == '"' || b == '(' || b == ',' || b == '/' || b == '\\';
}

// The byte a "\xNN" at s[i] stands for, or -1 when it is not one of ours.
int CodedByteAt(std::string_view s, size_t i)
{
    if (s.size() < 4 || i > s.size() - 4 || s[i] != '\\' || s[i + 1] != 'x')
        return -1;
    const int hi = HexDigitValue(s[i + 2]);
    const int lo = HexDigitValue(s[i + 3]);
    if (hi < 0 || lo < 0)
        return -1;
    const int b = hi * 16 + lo;
    return IsCodedByte(b) ? b : -1;
}

void DecodeText(std::string_view v, bool quoted, std::string& out)
{
    if (quoted) {
        if (!v.empty() && v.front() == '"')
            v.remove_prefix(1);
        if (!v.empty() && v.back() == '"')
            v.remove_suffix(1);
    }
    if (v.find('\\') == std::string_view::npos) {
        out.assign(v.data(), v.size());
        return;
    }
    out.clear();
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const int b = v[i] == '\\' ? CodedByteAt(v, i) : -1;
        if (b >= 0) {
            out += static_cast<char>(b);
            i += 3;
        } else {
            out += v[i];
        }
    }
}

const char kHex[] = "0123456789ABCDEF";

void AppendHex(std::string& out, unsigned char c)
{
    const char code[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    out.append(code, 4);
}

// 1: always coded; 2: coded only in bare fields; 3: depends on the neighbours.
struct TextCodeTable
{
    unsigned char kind[256] {};
    TextCodeTable()
    {
        for (int c = 0; c < 0x20; ++c)
            kind[c] = 1;
        // A tab inside quotes breaks nothing and is written as it is; only
        // a bare field, whose leading blanks the splitter drops, codes it.
        kind[static_cast<unsigned char>('\t')] = 2;
        kind[static_cast<unsigned char>('"')] = 1;
        kind[static_cast<unsigned char>(',')] = 2;
        kind[static_cast<unsigned char>('(')] = 2;
        kind[static_cast<unsigned char>(' ')] = 3;
        kind[static_cast<unsigned char>('/')] = 3;
        kind[static_cast<unsigned char>('\\')] = 3;
    }
};
const TextCodeTable kTextCodes;

void AppendText(std::string& out, const std::string& s, bool bare)
{
    const size_t n = s.size();
    const char* p = s.data();
    size_t i = 0;
    while (i < n) {
        // Copy the run of bytes that need no thought in one go.
        size_t run = i;
        while (run < n && kTextCodes.kind[static_cast<unsigned char>(p[run])] == 0)
            ++run;
        out.append(p + i, run - i);
        i = run;
        if (i >= n)
            break;
        const unsigned char c = static_cast<unsigned char>(p[i]);
        bool code = false;
        switch (kTextCodes.kind[c]) {
        case 1: code = true; break;
        case 2:
            // A "(" opens a bracketed part that runs to the next ")"; one
            // closed within the field (as in "$(IconDir)") is harmless.
            code = bare && (c != '(' || s.find(')', i + 1) == std::string::npos);
            break;
        default:
            if (c == ' ')
                code = bare && i == 0; // the splitter drops a field's leading blanks
            else if (c == '/')
                code = i > 0 && p[i - 1] == '/'; // "//" would start a comment
            else
                code = CodedByteAt(s, i) >= 0; // keep a literal "\xNN" literal
            break;
        }
        if (code)
            AppendHex(out, c);
        else
            out += static_cast<char>(c);
        ++i;
    }
}

// Body: the shared text escaping, except that a double quote is written as
// "\x22" (a backslash before a quote does not stop the field splitter from
// taking the quote as the end of the quoted part, so a comma after an odd
// quote split the Body), plus "\xNN" for the control characters the
// unescaping would otherwise drop (tabs and the like).
void AppendBody(std::string& out, const std::string& s)
{
    const size_t n = s.size();
    const char* p = s.data();
    for (size_t i = 0; i < n; ++i) {
        const char c = p[i];
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\x22"; break;
        case '/': out += "\\x2F"; break;
        case '\\': out += "\\\\"; break;
        case 'h':
        case 'H':
            if (i + 5 <= n && (p[i + 1] == 't' || p[i + 1] == 'T') && (p[i + 2] == 't' || p[i + 2] == 'T') &&
                (p[i + 3] == 'p' || p[i + 3] == 'P') && p[i + 4] == ':') {
                out += "\\h";
                i += 4;
            } else {
                out += c;
            }
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                AppendHex(out, static_cast<unsigned char>(c));
            else
                out += c;
            break;
        }
    }
}

void AppendInt(std::string& out, long long v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    *r.ptr++ = ',';
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

// "%Y/%m/%d %H:%M:%S,". The year always has four digits so that early years
// read back; a null date is an empty field, an invalid one "Invalid DateTime".
void AppendDate(std::string& out, const CPlannerTime& t)
{
    if (t.IsNull()) {
        out += ',';
        return;
    }
    char b[20];
    if (!t.FormatFixed(b, '/')) {
        out += "Invalid DateTime,";
        return;
    }
    b[19] = ',';
    out.append(b, 20);
}

void AppendQuoted(std::string& out, const std::string& s)
{
    out += '"';
    AppendText(out, s, false);
    out += "\",";
}

void AppendBare(std::string& out, const std::string& s)
{
    AppendText(out, s, true);
    out += ',';
}

int Flag(int v)
{
    return v != 0 ? 1 : 0;
}

} // namespace

// ---------------------------------------------------------------------------

CPlannerAppointment::CPlannerAppointment()
{
    m_BlockSize = g_lastBlockSize.load(std::memory_order_relaxed);
}

int CPlannerAppointment::GetLastBlockSize()
{
    return g_lastBlockSize.load(std::memory_order_relaxed);
}

void CPlannerAppointment::SetLastBlockSize(int size)
{
    g_lastBlockSize.store(size, std::memory_order_relaxed);
}

void CPlannerAppointment::SetIconFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_iconFolderLock);
    g_iconFolder = folder;
}

std::string CPlannerAppointment::GetIconFolder()
{
    std::lock_guard<std::mutex> lock(g_iconFolderLock);
    return g_iconFolder;
}

void CPlannerAppointment::ContractIconName(std::string& iconName)
{
    if (iconName.empty())
        return;
    std::lock_guard<std::mutex> lock(g_iconFolderLock);
    const std::string& folder = g_iconFolder;
    if (folder.empty() || folder.size() > iconName.size())
        return;
    for (size_t i = 0; i + folder.size() <= iconName.size(); ++i) {
        size_t k = 0;
        while (k < folder.size() &&
               std::tolower(static_cast<unsigned char>(iconName[i + k])) ==
                   std::tolower(static_cast<unsigned char>(folder[k])))
            ++k;
        if (k == folder.size()) {
            iconName.replace(i, folder.size(), kIconDirRef);
            return;
        }
    }
}

long long CPlannerAppointment::SpanMinutes(const CPlannerTimeSpan& span)
{
    if (span.GetStatus() != CPlannerTimeSpan::valid || !std::isfinite(span.m_span))
        return 0;
    double days = span.m_span;
    days += (days >= 0 ? 0.5 : -0.5) / 86400.0;
    double minutes = std::trunc(days * 1440.0);
    if (minutes > 9.0e18)
        return LLONG_MAX;
    if (minutes < -9.0e18)
        return LLONG_MIN;
    return static_cast<long long>(minutes);
}

void CPlannerAppointment::ResetFields()
{
    COutlookAppointment::ResetFields();
    m_iDayStep = 0;
    m_iPosX = m_iPosY = 0;
    m_iExtentX = m_iExtentY = 0;
    m_bSelected = 0;
    m_iPlacement = -1;
    m_SelectedOccurrence = CPlannerTime();
    m_ShortText.clear();
    m_IconName.clear();
    m_TextStyleSource = 0;
    m_ImageStyleSource = 0;
    m_DisplayAs = 0;
    m_ForceBlock = 0;
    m_BlockSize = g_lastBlockSize.load(std::memory_order_relaxed);
    m_Style = 17;
    m_Priority = -1;
}

CFileObject* CPlannerAppointment::Copy(const CFileObject* other)
{
    if (other == nullptr || other == this)
        return this;
    if (auto p = dynamic_cast<const CPlannerAppointment*>(other))
        *this = *p;
    else if (auto o = dynamic_cast<const COutlookAppointment*>(other))
        static_cast<COutlookAppointment&>(*this) = *o;
    else
        CopyBase(other);
    return this;
}

CFileObject* CPlannerAppointment::Clone() const
{
    auto* p = new CPlannerAppointment(*this);
    p->m_bSelected = 0;
    p->m_iPosX = p->m_iPosY = 0;
    p->m_iPlacement = -1;
    return p;
}

int CPlannerAppointment::CompareValues(const CFileObject* other) const
{
    if (CFileObject::CompareValues(other) != 0)
        return -1;
    auto o = dynamic_cast<const CPlannerAppointment*>(other);
    if (o == nullptr)
        return -1;
    const bool same = m_Subject == o->m_Subject && m_dateStart == o->m_dateStart && m_dateEnd == o->m_dateEnd &&
        m_Location == o->m_Location && m_IsRecurring == o->m_IsRecurring && m_IsAllDayEvent == o->m_IsAllDayEvent &&
        m_PatternStartDate == o->m_PatternStartDate && m_PatternEndDate == o->m_PatternEndDate &&
        m_DayOfMonth == o->m_DayOfMonth && m_MonthOfYear == o->m_MonthOfYear &&
        m_DayOfWeekMask == o->m_DayOfWeekMask && m_RecurrenceDuration == o->m_RecurrenceDuration &&
        m_Interval == o->m_Interval && m_NoEndDate == o->m_NoEndDate && m_Occurrences == o->m_Occurrences &&
        m_Regenerate == o->m_Regenerate && m_RecurrenceStartTime == o->m_RecurrenceStartTime &&
        m_RecurrenceEndTime == o->m_RecurrenceEndTime && m_Instance == o->m_Instance &&
        m_RecurrenceType == o->m_RecurrenceType && m_BillingInformation == o->m_BillingInformation &&
        m_Body == o->m_Body && m_CategoryList == o->m_CategoryList && m_Companies == o->m_Companies &&
        m_dateCreationTime == o->m_dateCreationTime && m_Duration == o->m_Duration &&
        m_dateLastModificationTime == o->m_dateLastModificationTime && m_Mileage == o->m_Mileage &&
        m_ReminderMinutesBeforeStart == o->m_ReminderMinutesBeforeStart &&
        m_ReminderPlaySound == o->m_ReminderPlaySound && m_ReminderSet == o->m_ReminderSet &&
        m_ReminderSoundFile == o->m_ReminderSoundFile && m_ReminderDismissedUntil == o->m_ReminderDismissedUntil &&
        m_Resources == o->m_Resources && m_ShortText == o->m_ShortText &&
        m_TextStyleSource == o->m_TextStyleSource && m_ImageStyleSource == o->m_ImageStyleSource &&
        m_IconName == o->m_IconName && m_DisplayAs == o->m_DisplayAs && m_BlockSize == o->m_BlockSize &&
        m_Style == o->m_Style && m_Priority == o->m_Priority && m_ForceBlock == o->m_ForceBlock;
    return same ? 0 : -1;
}

// ---------------------------------------------------------------------------
// Events line

void CPlannerAppointment::WriteLine(std::string& out, int flag) const
{
    (void)flag; // the current format is always written
    if (m_bDeleted || !m_dateStart.IsValid() || !m_dateEnd.IsValid())
        return;
    try {
        AppendDate(out, m_dateStart);
        AppendDate(out, m_dateEnd);
        AppendQuoted(out, m_Subject);
        AppendQuoted(out, m_ShortText);
        AppendQuoted(out, m_Location);
        AppendInt(out, m_IsRecurring);
        AppendInt(out, m_IsAllDayEvent);
        AppendDate(out, m_PatternStartDate);
        AppendDate(out, m_PatternEndDate);
        AppendInt(out, m_DayOfMonth);
        AppendInt(out, m_MonthOfYear);
        AppendInt(out, m_DayOfWeekMask);
        AppendInt(out, m_RecurrenceDuration);
        AppendInt(out, m_Interval);
        AppendInt(out, m_NoEndDate);
        AppendInt(out, m_Occurrences);
        AppendInt(out, m_Regenerate);
        AppendDate(out, m_RecurrenceStartTime);
        AppendDate(out, m_RecurrenceEndTime);
        AppendInt(out, m_Instance);
        AppendInt(out, m_RecurrenceType);
        AppendBare(out, m_BillingInformation);
        for (size_t i = 0; i < m_CategoryList.size(); ++i) {
            if (i > 0)
                out += '|';
            AppendText(out, m_CategoryList[i], true);
        }
        out += ',';
        AppendBare(out, m_Companies);
        AppendDate(out, m_dateCreationTime);
        AppendInt(out, m_Duration);
        AppendDate(out, m_dateLastModificationTime);
        AppendBare(out, m_Mileage);
        AppendInt(out, m_ReminderMinutesBeforeStart);
        AppendInt(out, m_ReminderPlaySound);
        AppendInt(out, m_ReminderSet);
        AppendQuoted(out, m_ReminderSoundFile);
        AppendBare(out, m_Resources);
        AppendBare(out, m_IconName);
        AppendInt(out, -1); // older text-style code
        AppendInt(out, m_DisplayAs);
        AppendInt(out, m_BlockSize);
        AppendInt(out, m_Style);
        AppendInt(out, -1); // older block style
        AppendInt(out, m_Priority);
        AppendDate(out, m_ReminderDismissedUntil);
        AppendInt(out, m_TextStyleSource);
        AppendInt(out, m_ForceBlock);
        AppendInt(out, m_ImageStyleSource);
        out += '"';
        AppendBody(out, m_Body);
        out += "\",";
        out += kPlannerLineEnd;
    } catch (const std::exception&) {
        CLog::Instance().Write("Error: %s %d\n", __FILE__, __LINE__);
    }
}

std::vector<std::pair<std::string, std::string>> CPlannerAppointment::UnreadableDates(const std::string& line,
                                                                                     int iFormat)
{
    // The same fields ReadFromLine reads as dates, split the same way.
    static const std::pair<int, const char*> dates[] = {
        {1, "start"}, {2, "end"}, {8, "pattern start"}, {9, "pattern end"}, {18, "recurrence start time"},
        {19, "recurrence end time"}, {25, "creation time"}, {27, "modification time"}};
    FieldSpan f[CStringParser::kMaxFields];
    const int n = SplitFields(line, ',', f, CStringParser::kMaxFields);
    const int shift = iFormat == 1 ? 0 : -1;
    std::vector<std::pair<std::string, std::string>> bad;
    for (const auto& [field, name] : dates) {
        const int at = field <= 3 ? field - 1 : field - 1 + shift;
        if (at >= n)
            continue;
        CPlannerTime t;
        const std::string_view text(f[at]);
        if (!ParseDateField(text, t))
            bad.emplace_back(name, std::string(text));
    }
    return bad;
}

bool CPlannerAppointment::ReadFromLine(const std::string& line, int iFormat)
{
    FieldSpan f[CStringParser::kMaxFields];
    const int n = SplitFields(line, ',', f, CStringParser::kMaxFields);
    if (n <= 2)
        return false;
    TV_ASSERT(iFormat==1); // any other format is read as the older one, without ShortText

    // Field numbers are those of the current format; older lines lack field 4.
    const int shift = iFormat == 1 ? 0 : -1;
    auto at = [&](int field) -> int { return field <= 3 ? field - 1 : field - 1 + shift; };
    auto has = [&](int field) { return (iFormat == 1 || field != 4) && at(field) < n; };
    auto text = [&](int field) { return std::string_view(f[at(field)]); };

    CPlannerTime now;
    bool haveNow = false;
    auto readDate = [&](int field, CPlannerTime& out) {
        if (!has(field))
            return;
        if (!ParseDateField(text(field), out)) {
            if (!haveNow) {
                now = CPlannerTime::GetCurrentTime();
                haveNow = true;
            }
            out = now;
        }
    };
    auto readInt = [&](int field, int32_t& out) {
        if (has(field))
            out = ViewToInt(text(field));
    };
    auto readFlag = [&](int field, int32_t& out) {
        if (has(field))
            out = Flag(ViewToInt(text(field)));
    };
    auto readQuoted = [&](int field, std::string& out) {
        if (has(field))
            DecodeText(text(field), true, out);
    };
    auto readBare = [&](int field, std::string& out) {
        if (has(field))
            DecodeText(text(field), false, out);
    };

    readDate(1, m_dateStart);
    readDate(2, m_dateEnd);
    readQuoted(3, m_Subject);
    readQuoted(4, m_ShortText);
    readQuoted(5, m_Location);
    readFlag(6, m_IsRecurring);
    readFlag(7, m_IsAllDayEvent);
    readDate(8, m_PatternStartDate);
    readDate(9, m_PatternEndDate);
    readInt(10, m_DayOfMonth);
    readInt(11, m_MonthOfYear);
    ClampPattern();
    readInt(12, m_DayOfWeekMask);
    readInt(13, m_RecurrenceDuration);
    readInt(14, m_Interval);
    readFlag(15, m_NoEndDate);
    readInt(16, m_Occurrences);
    readFlag(17, m_Regenerate);
    readDate(18, m_RecurrenceStartTime);
    readDate(19, m_RecurrenceEndTime);
    readInt(20, m_Instance);
    readInt(21, m_RecurrenceType);
    readBare(22, m_BillingInformation);
    if (has(23)) {
        FieldSpan parts[CStringParser::kMaxFields];
        const int count = SplitFields(text(23), '|', parts, CStringParser::kMaxFields);
        m_CategoryList.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            DecodeText(parts[i], false, m_CategoryList[static_cast<size_t>(i)]);
    }
    readBare(24, m_Companies);
    readDate(25, m_dateCreationTime);
    readInt(26, m_Duration);
    readDate(27, m_dateLastModificationTime);
    readBare(28, m_Mileage);
    readInt(29, m_ReminderMinutesBeforeStart);
    readFlag(30, m_ReminderPlaySound);
    readFlag(31, m_ReminderSet);
    readQuoted(32, m_ReminderSoundFile);
    readBare(33, m_Resources);
    readBare(34, m_IconName);
    ContractIconName(m_IconName);

    // Fields 35 to 39 meant other things in older versions: a text-style code
    // and a block style that were relative to the first category style (17).
    int c = 0;
    if (has(35)) {
        const int code = ViewToInt(text(35));
        if (code >= 0) {
            c = 17;
            m_TextStyleSource = IsBlock() ? 1 : (code == 2 ? 1 : 0);
        }
        readInt(36, m_DisplayAs);
        readInt(37, m_BlockSize);
    }
    int r = 17;
    if (has(38)) {
        m_Style = SaturatingSub(ViewToInt(text(38)), c);
        if (has(39))
            r = ViewToInt(text(39));
    }
    if (m_BlockSize == 1 && r != -1)
        m_Style = SaturatingSub(r, c);
    if (!IsBlock() && c != 0)
        m_Style = -1;

    readInt(40, m_Priority);
    readDate(41, m_ReminderDismissedUntil);
    readInt(42, m_TextStyleSource);
    readInt(43, m_ForceBlock);
    if (has(44))
        m_ImageStyleSource = ViewToInt(text(44));
    else
        m_ImageStyleSource = m_TextStyleSource;
    if (has(45)) {
        std::string_view body = text(45);
        if (!body.empty() && body.front() == '"')
            body.remove_prefix(1);
        if (!body.empty() && body.back() == '"')
            body.remove_suffix(1);
        UnescapeText(body, m_Body);
    }
    return m_dateStart.IsValid() && m_dateEnd.IsValid();
}

void CPlannerAppointment::ClampPattern()
{
    if (m_DayOfMonth <= 0)
        m_DayOfMonth = 1;
    else if (m_DayOfMonth >= 32)
        m_DayOfMonth = 31;
    if (m_MonthOfYear <= 0)
        m_MonthOfYear = 1;
    else if (m_MonthOfYear > 12)
        m_MonthOfYear = 12;
}

// ---------------------------------------------------------------------------
// Database row

bool CPlannerAppointment::SaveToRecordset(CADORecordset& rs) const
{
    if (m_bDeleted || !m_dateStart.IsValid() || !m_dateEnd.IsValid())
        return false;
    std::string categories;
    for (size_t i = 0; i < m_CategoryList.size(); ++i) {
        if (i > 0)
            categories += '|';
        categories += m_CategoryList[i];
    }
    rs.SetFieldValue("dateStart", m_dateStart);
    rs.SetFieldValue("dateEnd", m_dateEnd);
    rs.SetFieldValue("Subject", m_Subject);
    rs.SetFieldValue("ShortText", m_ShortText);
    rs.SetFieldValue("Location", m_Location);
    rs.SetYesNo("IsRecurring", m_IsRecurring != 0);
    rs.SetYesNo("IsAllDayEvent", m_IsAllDayEvent != 0);
    rs.SetFieldValue("PatternStartDate", m_PatternStartDate);
    rs.SetFieldValue("PatternEndDate", m_PatternEndDate);
    rs.SetFieldValue("DayOfMonth", m_DayOfMonth);
    rs.SetFieldValue("MonthOfYear", m_MonthOfYear);
    rs.SetFieldValue("DayOfWeekMask", m_DayOfWeekMask);
    rs.SetFieldValue("RecurrenceDuration", m_RecurrenceDuration);
    rs.SetFieldValue("Interval", m_Interval);
    rs.SetYesNo("NoEndDate", m_NoEndDate != 0);
    rs.SetFieldValue("Occurrences", m_Occurrences);
    rs.SetYesNo("Regenerate", m_Regenerate != 0);
    rs.SetFieldValue("RecurrenceStartTime", m_RecurrenceStartTime);
    rs.SetFieldValue("RecurrenceEndTime", m_RecurrenceEndTime);
    rs.SetFieldValue("Instance", m_Instance);
    rs.SetFieldValue("RecurrenceType", m_RecurrenceType);
    rs.SetFieldValue("BillingInformation", m_BillingInformation);
    rs.SetFieldValue("CategoryList", categories);
    rs.SetFieldValue("Companies", m_Companies);
    rs.SetFieldValue("dateCreationTime", m_dateCreationTime);
    rs.SetFieldValue("Duration", m_Duration);
    rs.SetFieldValue("dateLastModificationTime", m_dateLastModificationTime);
    rs.SetFieldValue("Mileage", m_Mileage);
    rs.SetFieldValue("ReminderMinutesBeforeStart", m_ReminderMinutesBeforeStart);
    rs.SetYesNo("ReminderPlaySound", m_ReminderPlaySound != 0);
    rs.SetYesNo("ReminderSet", m_ReminderSet != 0);
    rs.SetFieldValue("ReminderSoundFile", m_ReminderSoundFile);
    rs.SetFieldValue("Resources", m_Resources);
    rs.SetFieldValue("IconName", m_IconName);
    rs.SetFieldValue("DisplayAs", m_DisplayAs);
    rs.SetFieldValue("BlockSize", m_BlockSize);
    rs.SetFieldValue("Style", m_Style);
    rs.SetFieldValue("Priority", m_Priority);
    rs.SetFieldValue("ReminderDismissedUntil", m_ReminderDismissedUntil);
    rs.SetFieldValue("TextStyleSource", m_TextStyleSource);
    rs.SetYesNo("ForceBlock", m_ForceBlock != 0);
    rs.SetFieldValue("ImageStyleSource", m_ImageStyleSource);
    rs.SetFieldValue("Body", m_Body);
    return true;
}

bool CPlannerAppointment::LoadFromRecordset(CADORecordset& rs)
{
    long long id = m_lID;
    if (rs.GetFieldValue("ID", id, m_lID))
        m_lID = id;

    // A NULL or unreadable column keeps the field's current (initial) value,
    // except the two dates that decide whether the row is an event at all.
    auto date = [&rs](const char* column, CPlannerTime& out) {
        CPlannerTime t;
        if (rs.GetFieldValue(column, t))
            out = t;
    };
    auto number = [&rs](const char* column, int32_t& out) {
        int v = out;
        rs.GetFieldValue(column, v, out);
        out = v;
    };
    auto yesNo = [&rs](const char* column, int32_t& out) {
        int v = out;
        rs.GetYesNo(column, v, out);
        out = v;
    };
    auto textCol = [&rs](const char* column, std::string& out) {
        std::string v;
        if (rs.GetFieldValue(column, v))
            out = std::move(v);
    };

    rs.GetFieldValue("dateStart", m_dateStart);
    rs.GetFieldValue("dateEnd", m_dateEnd);
    textCol("Subject", m_Subject);
    textCol("ShortText", m_ShortText);
    textCol("Location", m_Location);
    yesNo("IsRecurring", m_IsRecurring);
    yesNo("IsAllDayEvent", m_IsAllDayEvent);
    date("PatternStartDate", m_PatternStartDate);
    date("PatternEndDate", m_PatternEndDate);
    number("DayOfMonth", m_DayOfMonth);
    number("MonthOfYear", m_MonthOfYear);
    number("DayOfWeekMask", m_DayOfWeekMask);
    number("RecurrenceDuration", m_RecurrenceDuration);
    number("Interval", m_Interval);
    yesNo("NoEndDate", m_NoEndDate);
    number("Occurrences", m_Occurrences);
    yesNo("Regenerate", m_Regenerate);
    date("RecurrenceStartTime", m_RecurrenceStartTime);
    date("RecurrenceEndTime", m_RecurrenceEndTime);
    number("Instance", m_Instance);
    number("RecurrenceType", m_RecurrenceType);
    textCol("BillingInformation", m_BillingInformation);
    std::string categories;
    if (rs.GetFieldValue("CategoryList", categories)) {
        FieldSpan parts[CStringParser::kMaxFields];
        const int count = SplitFields(categories, '|', parts, CStringParser::kMaxFields);
        m_CategoryList.clear();
        for (int i = 0; i < count; ++i)
            m_CategoryList.emplace_back(parts[i].p, parts[i].n);
    }
    textCol("Companies", m_Companies);
    date("dateCreationTime", m_dateCreationTime);
    number("Duration", m_Duration);
    date("dateLastModificationTime", m_dateLastModificationTime);
    textCol("Mileage", m_Mileage);
    number("ReminderMinutesBeforeStart", m_ReminderMinutesBeforeStart);
    yesNo("ReminderPlaySound", m_ReminderPlaySound);
    yesNo("ReminderSet", m_ReminderSet);
    textCol("ReminderSoundFile", m_ReminderSoundFile);
    textCol("Resources", m_Resources);
    textCol("IconName", m_IconName);
    number("DisplayAs", m_DisplayAs);
    number("BlockSize", m_BlockSize);
    number("Style", m_Style);
    number("Priority", m_Priority);
    date("ReminderDismissedUntil", m_ReminderDismissedUntil);
    number("TextStyleSource", m_TextStyleSource);
    yesNo("ForceBlock", m_ForceBlock);
    number("ImageStyleSource", m_ImageStyleSource);
    textCol("Body", m_Body);

    ClampPattern();
    ContractIconName(m_IconName);
    return m_dateStart.IsValid() && m_dateEnd.IsValid();
}

// ---------------------------------------------------------------------------
// Queries

bool CPlannerAppointment::IsSingleDay() const
{
    if (m_IsRecurring)
        return m_RecurrenceDuration <= 1440;
    if (!m_dateStart.IsValid() || !m_dateEnd.IsValid())
        return false;
    const long startDay = m_dateStart.DayNumber();
    if (m_dateEnd.DayNumber() == startDay)
        return true;
    // An event that ends at midnight still belongs to its first day.
    const CPlannerTime justBefore = m_dateEnd - CPlannerTimeSpan(0, 0, 0, 1);
    return justBefore.IsValid() && justBefore.DayNumber() == startDay;
}

bool CPlannerAppointment::IsBlock() const
{
    return m_ForceBlock != 0 || !IsSingleDay();
}

CPlannerTimeSpan CPlannerAppointment::GetDuration() const
{
    if (m_IsRecurring)
        return CPlannerTimeSpan(m_RecurrenceDuration / 1440.0);
    return m_dateEnd - m_dateStart;
}

CPlannerTime CPlannerAppointment::GetStartTime() const
{
    if (m_IsRecurring)
        return CPlannerTime::Combine(m_dateStart, m_RecurrenceStartTime);
    return m_dateStart;
}

CPlannerTime CPlannerAppointment::GetOccurrenceEnd(std::optional<CPlannerTime> occurrenceStart) const
{
    if (!m_IsRecurring || !occurrenceStart)
        return m_dateEnd;
    return *occurrenceStart + CPlannerTimeSpan((static_cast<double>(m_RecurrenceDuration) - 60.0) / 1440.0);
}

CPlannerTime CPlannerAppointment::GetNextStart(std::optional<CPlannerTime> from) const
{
    if (!m_IsRecurring)
        return m_dateStart;
    CAppointmentIterator iter(from ? *from : CPlannerTime::GetCurrentTime(), CPlannerTime(3000, 1, 1));
    CPlannerTime start, end;
    if (FirstOccurrence(iter, start, end))
        return start;
    return CPlannerTime(0.0);
}

CPlannerTime CPlannerAppointment::GetReminderTime(std::optional<CPlannerTime> from) const
{
    const CPlannerTime next = GetNextStart(from);
    if (!next.IsValid())
        return next;
    return next - CPlannerTimeSpan(m_ReminderMinutesBeforeStart / 1440.0);
}

int CPlannerAppointment::GetFlags() const
{
    return (m_IsRecurring ? 1 : 0) | (m_ReminderSet ? 2 : 0);
}

bool CPlannerAppointment::IsPublicHoliday() const
{
    return FindCategory("Public Holidays") >= 0;
}

int CPlannerAppointment::FindCategory(const std::string& name) const
{
    for (size_t i = 0; i < m_CategoryList.size(); ++i)
        if (EqualsNoCase(m_CategoryList[i], name))
            return static_cast<int>(i);
    return -1;
}

bool CPlannerAppointment::IsMovable() const
{
    if (!m_IsRecurring)
        return true;
    switch (m_RecurrenceType) {
    case 0:
    case 1:
    case 2:
    case 5: return true;
    case 3:
    case 6: return m_DayOfWeekMask == 0 && m_Instance == 0;
    default: return false;
    }
}

bool CPlannerAppointment::IsSelectedOn(const CPlannerTime& date, bool anyDate) const
{
    if (!m_bSelected)
        return false;
    if (anyDate)
        return true;
    int y1, m1, d1, h1, i1, s1, y2, m2, d2, h2, i2, s2;
    if (!m_SelectedOccurrence.GetParts(y1, m1, d1, h1, i1, s1) || !date.GetParts(y2, m2, d2, h2, i2, s2))
        return false;
    return y1 == y2 && m1 == m2 && d1 == d2;
}

std::string CPlannerAppointment::GetDueTimeText() const
{
    return GetDueTimeText(CPlannerTime::GetCurrentTime());
}

std::string CPlannerAppointment::GetDueTimeText(const CPlannerTime& now) const
{
    const CPlannerTime next = GetNextStart(now);
    const long long m = SpanMinutes(next - now);
    std::string text = DurationText(m < 0 ? (m == LLONG_MIN ? LLONG_MAX : -m) : m, 1);
    CLog::Instance().Write("DEBUG: GetDueTimeText=%s\n", text.c_str());
    if (m < 0)
        text += " overdue";
    return text;
}

// ---------------------------------------------------------------------------
// Mutators

bool CPlannerAppointment::AddCategory(const std::string& name)
{
    if (FindCategory(name) >= 0)
        return false;
    m_CategoryList.push_back(name);
    return true;
}

void CPlannerAppointment::InitRange(const CPlannerTime& start, std::optional<CPlannerTime> end)
{
    m_dateStart = start;
    m_dateEnd = end ? *end : start;
    if (m_dateStart > m_dateEnd)
        std::swap(m_dateStart, m_dateEnd);
    m_dateEnd.SetTimeOfDay(23, 59, 59);

    m_DayOfMonth = 0;
    m_MonthOfYear = 0;
    m_DayOfWeekMask = 0;
    m_RecurrenceDuration = 1440;
    m_Interval = 1;
    m_NoEndDate = 1;
    m_Occurrences = 10;
    m_Regenerate = 0;
    m_Instance = 1;
    m_RecurrenceType = 0;
    m_PatternStartDate = m_dateStart.DateOnly();
    m_DayOfMonth = m_dateStart.GetDay();
    m_MonthOfYear = m_dateStart.GetMonth();
    m_PatternEndDate = m_dateEnd;
    m_PatternEndDate.SetTimeOfDay(23, 59, 59);

    m_IsAllDayEvent = 1;
}

void CPlannerAppointment::SetStart(const CPlannerTime& time, std::optional<CPlannerTimeSpan> shift, bool keepLength)
{
    if (m_IsRecurring) {
        if (shift) {
            const CPlannerTime t = m_PatternStartDate - *shift;
            if (t > m_PatternEndDate)
                return;
            m_PatternStartDate = t;
            const long long grown = m_RecurrenceDuration + SpanMinutes(*shift);
            m_RecurrenceDuration = static_cast<int32_t>(grown > INT_MAX ? INT_MAX : (grown < INT_MIN ? INT_MIN : grown));
        } else {
            m_PatternStartDate = time;
            m_MonthOfYear = time.GetMonth();
            m_DayOfMonth = time.GetDay();
        }
        return;
    }
    if (keepLength) {
        const CPlannerTimeSpan length = m_dateEnd - m_dateStart;
        m_dateStart = time;
        m_dateEnd = time + length;
    } else if (time > m_dateEnd) {
        m_dateStart = m_dateEnd;
        SetEnd(time);
    } else {
        m_dateStart = time;
    }
}

void CPlannerAppointment::SetEnd(const CPlannerTime& time, std::optional<CPlannerTimeSpan> length)
{
    if (m_IsRecurring) {
        if (length) {
            const long long minutes = SpanMinutes(*length);
            m_RecurrenceDuration = static_cast<int32_t>(minutes > INT_MAX ? INT_MAX : (minutes < INT_MIN ? INT_MIN : minutes));
        }
        return;
    }
    if (time < m_dateStart) {
        m_dateEnd = m_dateStart;
        SetStart(time);
    } else {
        m_dateEnd = time;
    }
}

void CPlannerAppointment::ShiftBy(const CPlannerTimeSpan& span)
{
    if (m_IsRecurring) {
        m_PatternStartDate -= span;
        m_PatternEndDate -= span;
        if (m_PatternStartDate.IsValid()) {
            m_MonthOfYear = m_PatternStartDate.GetMonth();
            m_DayOfMonth = m_PatternStartDate.GetDay();
        }
        return;
    }
    SetStart(m_dateStart - span, std::nullopt, true);
}

void CPlannerAppointment::SetSelected(bool selected, const CPlannerTime& occurrenceDate)
{
    m_bSelected = selected ? 1 : 0;
    if (selected) {
        m_SelectedOccurrence = occurrenceDate;
    } else {
        m_iPosX = m_iPosY = 0;
        m_iPlacement = -1;
    }
}

void CPlannerAppointment::ResetReminder()
{
    ResetReminder(CPlannerTime::GetCurrentTime());
}

void CPlannerAppointment::ResetReminder(const CPlannerTime& now)
{
    m_ReminderDismissedUntil = now - CPlannerTimeSpan(1.0);
    m_bReminderShown = 0;
}

// ---------------------------------------------------------------------------
// Comparisons and sorting

int CPlannerAppointment::ComparePriority(const CPlannerAppointment* a, const CPlannerAppointment* b)
{
    if (a->m_Priority > b->m_Priority)
        return -1;
    if (a->m_Priority < b->m_Priority)
        return 1;
    return 0;
}

namespace {

int CompareTimes(const CPlannerTime& a, const CPlannerTime& b)
{
    if (a > b)
        return -1;
    if (a < b)
        return 1;
    return 0;
}

} // namespace

int CPlannerAppointment::CompareNextStart(const CPlannerAppointment* a, const CPlannerAppointment* b)
{
    const CPlannerTime now = CPlannerTime::GetCurrentTime();
    return CompareTimes(a->GetNextStart(now), b->GetNextStart(now));
}

int CPlannerAppointment::CompareForCell(const CPlannerAppointment* a, const CPlannerAppointment* b)
{
    if (a->IsSingleDay() && b->IsSingleDay())
        return ComparePriority(a, b);
    const CPlannerTimeSpan da = a->GetDuration();
    const CPlannerTimeSpan db = b->GetDuration();
    if (da.GetStatus() != CPlannerTimeSpan::valid || db.GetStatus() != CPlannerTimeSpan::valid)
        return 0;
    if (da.m_span > db.m_span)
        return 1;
    if (da.m_span < db.m_span)
        return -1;
    return 0;
}

void CPlannerAppointment::SortEvents(std::vector<CPlannerAppointment*>& events, bool ascending, int key)
{
    const int n = static_cast<int>(events.size());
    // Next starts are taken once, at one moment, so that the order is consistent.
    std::vector<CPlannerTime> starts;
    if (key == 1) {
        const CPlannerTime now = CPlannerTime::GetCurrentTime();
        starts.resize(events.size());
        for (int i = 0; i < n; ++i)
            if (events[static_cast<size_t>(i)])
                starts[static_cast<size_t>(i)] = events[static_cast<size_t>(i)]->GetNextStart(now);
    }
    const int outOfOrder = ascending ? -1 : 1;
    auto compare = [&](int i, int j) {
        const CPlannerAppointment* a = events[static_cast<size_t>(i)];
        const CPlannerAppointment* b = events[static_cast<size_t>(j)];
        if (a == nullptr || b == nullptr)
            return 0; // empty slots stay where they are
        if (key == 1)
            return CompareTimes(starts[static_cast<size_t>(i)], starts[static_cast<size_t>(j)]);
        return ComparePriority(a, b);
    };
    for (int gap = (n + 1) / 2; gap > 0; gap /= 2) {
        for (int j = gap; j < n; ++j) {
            // The chain below j is already in order, so the first pair in
            // order ends the pass.
            for (int i = j - gap; i >= 0; i -= gap) {
                if (compare(i, i + gap) != outOfOrder)
                    break;
                std::swap(events[static_cast<size_t>(i)], events[static_cast<size_t>(i + gap)]);
                if (key == 1)
                    std::swap(starts[static_cast<size_t>(i)], starts[static_cast<size_t>(i + gap)]);
            }
        }
    }
}

void CPlannerAppointment::SortEvents(CExtendedObArray& events, bool ascending, int key)
{
    std::vector<CPlannerAppointment*> list(static_cast<size_t>(events.GetSize()));
    for (int i = 0; i < events.GetSize(); ++i)
        list[static_cast<size_t>(i)] = dynamic_cast<CPlannerAppointment*>(events.GetAt(i));
    SortEvents(list, ascending, key);
    // Elements that are not events were left in place as empty slots.
    for (int i = 0; i < events.GetSize(); ++i)
        if (list[static_cast<size_t>(i)] != nullptr)
            events.SetAt(i, list[static_cast<size_t>(i)]);
}
