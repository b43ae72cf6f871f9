#pragma once
// The logo and icon choosers: open-file dialogs through the prompt service.
// They take the settings table from the caller (the application passes its
// own), so dialogs need nothing of the application.

#include <QString>

#include <optional>

class CXSysVar;
class QWidget;

namespace choosers {

// The filters in the program's "|" form; the prompt service gets them
// converted with prompt::QtFilter.
QString LogoFilter();
QString IconFilter();
inline constexpr const char* kLogoExtension = "jpg";
inline constexpr const char* kIconExtension = "ico";

// The folder a chooser starts in: the folder of the current value, expanded,
// or the expanded fallback folder setting when the value is empty.
QString StartFolder(CXSysVar& vars, const QString& current, const char* fallbackSetting);

// Chooses a logo picture starting from the current logo path (which may hold
// references such as "$(LogoDir)"); falls back to LogoDir. The chosen path,
// with ".jpg" appended when it has no extension, or nothing when cancelled.
std::optional<QString> ChooseLogo(QWidget* parent, CXSysVar& vars, const QString& current);
// As ChooseLogo with IconDir and ".ico"; the expanded IconDir in the chosen
// path is then written as "$(IconDir)".
std::optional<QString> ChooseIcon(QWidget* parent, CXSysVar& vars, const QString& current);

} // namespace choosers
