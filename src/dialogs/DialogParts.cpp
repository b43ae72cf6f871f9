/*
 * Supplies shared dialog helpers. RunModal and SetModalRunner share one static function object:
 * while it is empty, dialogs run through exec(). Once set, every RunModal call goes through it
 * instead.
 */
#include "dialogs/DialogParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace dialogparts {

namespace {
std::function<int(QDialog&)>& Runner()
{
    static std::function<int(QDialog&)> runner;
    return runner;
}
} // namespace

int RunModal(QDialog& dialog)
{
    // The runner is copied before the call, so a runner that replaces itself through
    // SetModalRunner does not destroy the function being run.
    const std::function<int(QDialog&)> runner = Runner();
    return runner ? runner(dialog) : dialog.exec();
}

void SetModalRunner(std::function<int(QDialog&)> runner)
{
    Runner() = std::move(runner);
}

QDialogButtonBox* OkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QDoubleSpinBox* LengthEdit(QWidget* parent, const QString& objectName, double maximum)
{
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(objectName);
    edit->setDecimals(2);
    edit->setRange(0.0, maximum);
    edit->setSingleStep(0.1);
    edit->setSuffix(QStringLiteral(" cm"));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// If no screen can be found, the window is left where it is.
void CentreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // The frame size is used so that the title bar is centred as well. For example, an available
    // area of 1920x1080 at the origin has its centre at (959,539). An 800x600 frame then moves to
    // (559,239).
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace dialogparts
