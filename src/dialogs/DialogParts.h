#pragma once
// Small pieces the dialogs share: the OK/Cancel row, the length edit and the
// screen-centring of modeless windows.

#include <functional>

class QDialog;
class QDialogButtonBox;
class QDoubleSpinBox;
class QString;
class QWidget;

namespace dialogparts {

// "OK" and "Cancel" (objects okButton and cancelButton) wired to accept and
// reject.
QDialogButtonBox* OkCancel(QDialog* dialog);

// A length edit: a number with two decimals and its unit, " cm".
QDoubleSpinBox* LengthEdit(QWidget* parent, const QString& objectName, double maximum);

// Puts a window in the middle of the screen it is on (the primary screen
// when it is on none yet).
void CentreOnScreen(QWidget* window);

// Runs a small dialog that a page opens (names, margins, themes) modally:
// exec(), or the runner a test sets, which answers in the user's place.
// An empty runner brings exec() back.
int RunModal(QDialog& dialog);
void SetModalRunner(std::function<int(QDialog&)> runner);

} // namespace dialogparts
