// Every control of every dialog here has an object name and an accessible
// name, and every dialog is named after its class. With TAVORA_DIALOG_GRABS
// naming a folder, each window is also saved there as a PNG to look at.

#include "dialogs/AboutDlg.h"
#include "dialogs/DlgCancelFullScreen.h"
#include "dialogs/DlgCombine.h"
#include "dialogs/DlgEditCategory.h"
#include "dialogs/DlgEditText.h"
#include "dialogs/DlgLogo.h"
#include "dialogs/DlgMargins.h"
#include "dialogs/DlgSelectTheme.h"
#include "dialogs/DlgSplash.h"
#include "dialogs/DlgTips.h"
#include "dialogs/DlgWait.h"
#include "dialogs/HtmlInfo.h"
#include "dialogs/PictureFrame.h"
#include "foundation/XSysVar.h"

#include "DialogTestSupport.h"
#include "common/HeadlessWidgets.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// The widget kinds counted as controls; CPictureFrame is matched with dynamic_cast.
bool IsControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QProgressBar*>(w) ||
           dynamic_cast<const CPictureFrame*>(w) != nullptr;
}

// A control's own parts (a spin box's line edit) are not controls of the dialog.
bool InsideAControl(const QWidget* w, const QWidget* dialog)
{
    // Walks parents up to, not including, the dialog; a spin box's inner line edit has the spin
    // box as parent, so it returns true and is skipped.
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != dialog; p = p->parentWidget())
        if (IsControl(p))
            return true;
    return false;
}

} // namespace

TEST(DialogNames, EveryControlHasAnObjectAndAnAccessibleName)
{
    dialogtest::ScopedEnv data("TAVORA_DATA_DIR", dialogtest::SourceDataDir());
    HtmlInfo info;
    // Stops the whole test with the loader's error when the shipped data cannot be loaded, since
    // CDlgTips is built from it.
    ASSERT_TRUE(info.LoadShipped()) << info.LastError();
    CXSysVar vars;
    vars.Set("LogoDir", "/home/u/Tavora/Logos/");
    const char* grabs = std::getenv("TAVORA_DIALOG_GRABS");

    // Each maker builds a fresh dialog; the ones capturing by reference use info and vars, which
    // outlive the loop.
    const std::vector<std::function<QDialog*()>> makers = {
        [&] { return new CDlgTips(info); },
        [] { return new CDlgSplash; },
        [] { return new CAboutDlg; },
        [&] { return new CDlgLogo(QStringLiteral("Left"), 1.5, QStringLiteral("/home/u/Tavora/Logos/firm.png"), vars); },
        [] { return new CDlgMargins(567, 567, 567, 850); },
        [] { return new CDlgEditText(QStringLiteral("Centre Title"), QStringLiteral("Year Planner 2027")); },
        [] { return new CDlgEditCategory(QStringLiteral("Work")); },
        [] { return new CDlgCombine({QStringLiteral("Work"), QStringLiteral("Office")}); },
        [] {
            return new CDlgSelectTheme(QStringLiteral("The planner <b>Home</b> has no theme named <b>Ocean</b>. "
                                                      "Choose the theme to use instead:"),
                                       {QStringLiteral("Default"), QStringLiteral("Pastel")});
        },
        [] { return new CDlgCancelFullScreen; },
        [] { return new CDlgWait; },
    };
    for (const auto& make : makers) {
        QPointer<QDialog> dialog = make();
        // Keeps a dialog closed while shown from deleting itself, so the delete at the end is the
        // only one.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        const QString className = QString::fromLatin1(dialog->metaObject()->className());
        SCOPED_TRACE(className.toStdString());
        // An ASSERT here ends the test at the first dialog whose class lacks the prefix; the
        // object name must be the class name without it, so CDlgWait must be named "DlgWait".
        ASSERT_TRUE(className.startsWith(QLatin1Char('C')));
        EXPECT_EQ(dialog->objectName(), className.mid(1));
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        // findChildren is recursive, so nested layouts and group boxes are searched too.
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            if (!IsControl(w) || InsideAControl(w, dialog))
                continue;
            // The message gives the class and accessible name so the unnamed control can be found.
            EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className() << " '"
                                                    << w->accessibleName().toStdString() << "'";
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
        // Grabs only when the variable is set and non-empty; the dialog is shown and events pumped
        // so it is laid out before being saved as objectName.png in that folder.
        if (grabs != nullptr && *grabs != '\0') {
            dialog->show();
            dialogtest::Pump();
            dialog->grab().save(QString::fromLocal8Bit(grabs) + QLatin1Char('/') + dialog->objectName() +
                                QStringLiteral(".png"));
        }
        delete dialog.data();
    }
}
