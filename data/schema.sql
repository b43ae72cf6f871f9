-- Tables of a database planner. "ID" is the row counter kept by each record;
-- yes/no columns hold -1 for true; date-time columns hold "YYYY-MM-DD HH:MM:SS".
PRAGMA application_id = 1414938689; -- 'TVPA'
PRAGMA user_version = 1;

CREATE TABLE "Theme" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "ThemeName" TEXT, "ThemeList" TEXT, "CategoryList" TEXT, "GrayIcons" INTEGER
);

CREATE TABLE "Layout" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "LayoutName" TEXT, "PlannerView" INTEGER, "MonthsAsColumns" INTEGER, "Landscape" INTEGER,
  "LockAspectRatio" INTEGER, "NumMonths" INTEGER, "StartDay" INTEGER, "DayHidden" TEXT,
  "WeekendDay" TEXT, "KeyPosition" INTEGER, "MarginLeft" INTEGER, "MarginRight" INTEGER,
  "MarginTop" INTEGER, "MarginBottom" INTEGER, "ForceNewLine" INTEGER, "ClipText" INTEGER,
  "WordWrap" INTEGER, "ClipRow" INTEGER, "DayNoSuffix" TEXT, "IsBlankLine" INTEGER,
  "DisplayTime" INTEGER, "24HourFormat" INTEGER
);

CREATE TABLE "Categories" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "CategoryName" TEXT, "IconFile" TEXT, "Style" INTEGER, "ShowOnKey" INTEGER
);

CREATE TABLE "Profile" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "ProfileName" TEXT, "CategoryList" TEXT, "DefaultCategory" TEXT
);

CREATE TABLE "Planner" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "PlannerName" TEXT, "Title" TEXT, "Footer" TEXT, "Theme" TEXT, "Layout" TEXT,
  "ShadeElapsed" INTEGER, "FontScale" REAL, "ManualFirstDay" TEXT, "AutoFirstDay" INTEGER,
  "Profile" TEXT, "EnableImages" INTEGER, "EnableLabelStyles" INTEGER, "GreyShade" INTEGER,
  "ZoomPercent" INTEGER, "ZoomState" INTEGER, "LogoLeft" TEXT, "LogoLeftHeight" REAL,
  "LogoRight" TEXT, "LogoRightHeight" REAL, "IndicateToday" INTEGER
);

CREATE TABLE "Events" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "dateStart" TEXT, "dateEnd" TEXT, "PatternStartDate" TEXT, "PatternEndDate" TEXT,
  "RecurrenceStartTime" TEXT, "RecurrenceEndTime" TEXT, "dateCreationTime" TEXT,
  "dateLastModificationTime" TEXT, "ReminderDismissedUntil" TEXT,
  "Subject" TEXT, "ShortText" TEXT, "Location" TEXT, "BillingInformation" TEXT,
  "CategoryList" TEXT, "Companies" TEXT, "Mileage" TEXT, "ReminderSoundFile" TEXT,
  "Resources" TEXT, "IconName" TEXT, "Body" TEXT,
  "DayOfMonth" INTEGER, "MonthOfYear" INTEGER, "DayOfWeekMask" INTEGER,
  "RecurrenceDuration" INTEGER, "Interval" INTEGER, "Occurrences" INTEGER, "Instance" INTEGER,
  "RecurrenceType" INTEGER, "Duration" INTEGER, "ReminderMinutesBeforeStart" INTEGER,
  "IsRecurring" INTEGER, "IsAllDayEvent" INTEGER, "NoEndDate" INTEGER, "Regenerate" INTEGER,
  "ReminderPlaySound" INTEGER, "ReminderSet" INTEGER, "DisplayAs" INTEGER, "BlockSize" INTEGER,
  "Style" INTEGER, "Priority" INTEGER, "TextStyleSource" INTEGER, "ForceBlock" INTEGER,
  "ImageStyleSource" INTEGER
);

CREATE TABLE "PublicHolidays" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "HolidayDate" TEXT, "HolidayName" TEXT, "Country" TEXT
);

-- The planner's own flags: one row.
CREATE TABLE "Main" (
  "RemindersEnabled" INTEGER
);

CREATE TABLE "Info" (
  "ModCount" INTEGER
);
