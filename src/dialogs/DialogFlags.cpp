#include "dialogs/DialogFlags.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

bool g_dialogTips = true;
bool g_showTipsAtStartup = true;

namespace dialogtips {

namespace {

// Swallows the tool tip request of the controls it watches while the flag
// is off, so switching the flag needs no walk over open dialogs.
class CToolTipGate : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && !g_dialogTips) {
            QToolTip::hideText();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

CToolTipGate* Gate()
{
    // One gate for the application; it goes with the application object.
    static QPointer<CToolTipGate> gate;
    if (gate.isNull())
        gate = new CToolTipGate(QCoreApplication::instance());
    return gate.data();
}

} // namespace

void SetToolTip(QWidget* control, const QString& tip)
{
    if (control == nullptr)
        return;
    control->setToolTip(tip);
    control->removeEventFilter(Gate());
    control->installEventFilter(Gate());
}

} // namespace dialogtips
