/*
 * Shows one rich-text tip at a time, taken from the info source by a process-wide index that
 * outlives the window, so reopening it shows the same tip. Next and Prev move that index with
 * wrap-around and then call ShowTip, which refills the label and refreshes its accessible
 * description. Close copies the check box into the shared show-at-start-up flag and then accepts.
 * The window is modeless and frees itself when closed.
 */
#include "dialogs/DlgTips.h"

#include "dialogs/Accessibility.h"
#include "dialogs/DialogFlags.h"
#include "dialogs/HtmlInfo.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Process-wide: closing and reopening the window keeps the tip.
int g_tipIndex = 0;

} // namespace

int CDlgTips::TipIndex()
{
    return g_tipIndex;
}

void CDlgTips::SetTipIndex(int index)
{
    // No range check is made here; ShowTip passes whatever index is stored straight to GetTip.
    g_tipIndex = index;
}

CDlgTips::CDlgTips(const HtmlInfo& info, QWidget* parent) : QDialog(parent), m_info(info)
{
    setObjectName(QStringLiteral("DlgTips"));
    setWindowTitle(QStringLiteral("Tips"));
    // The dialog is deleted once closed, so no raw pointer to it may be kept after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    m_pTip = new QLabel(this);
    m_pTip->setObjectName(QStringLiteral("tipLabel"));
    m_pTip->setTextFormat(Qt::RichText);
    m_pTip->setWordWrap(true);
    m_pTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pTip->setMargin(10);
    m_pTip->setMinimumSize(360, 130);
    m_pTip->setFrameShape(QFrame::StyledPanel);
    m_pTip->setAutoFillBackground(true);
    // The fill is forced to white with black text, whatever the style's palette, and
    // autoFillBackground makes the label paint it.
    QPalette white = m_pTip->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    m_pTip->setPalette(white);
    m_pTip->setAccessibleName(QStringLiteral("Tip"));

    auto* hint = new QLabel(QString::fromLatin1(kHint), this);
    hint->setObjectName(QStringLiteral("hintLabel"));
    hint->setTextFormat(Qt::RichText);
    hint->setWordWrap(true);
    // A throwaway document strips the HTML, so the accessible name reads the hint's text without
    // its bold tags.
    QTextDocument plain;
    plain.setHtml(hint->text());
    hint->setAccessibleName(plain.toPlainText());

    m_pShowAtStartup = new QCheckBox(QStringLiteral("Show tips at startup"), this);
    m_pShowAtStartup->setObjectName(QStringLiteral("showTipsAtStartupCheck"));
    m_pShowAtStartup->setChecked(g_showTipsAtStartup);

    auto* prev = new QPushButton(QStringLiteral("< Prev"), this);
    prev->setObjectName(QStringLiteral("prevButton"));
    prev->setAccessibleName(QStringLiteral("Previous Tip"));
    // Prev and Next never become the default button, so Enter always reaches Close.
    prev->setAutoDefault(false);
    auto* next = new QPushButton(QStringLiteral("Next >"), this);
    next->setObjectName(QStringLiteral("nextButton"));
    next->setAccessibleName(QStringLiteral("Next Tip"));
    next->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pShowAtStartup);
    buttons->addStretch(1);
    buttons->addWidget(prev);
    buttons->addWidget(next);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTip, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);

    connect(prev, &QPushButton::clicked, this, &CDlgTips::PrevTip);
    connect(next, &QPushButton::clicked, this, &CDlgTips::NextTip);
    connect(close, &QPushButton::clicked, this, &CDlgTips::CloseAndStore);

    // This has to run after m_pTip exists and before the controls are named, so the label already
    // holds the current tip.
    ShowTip();
    a11y::NameControls(this);
    resize(440, 270);
}

void CDlgTips::ShowTip()
{
    const std::string tip = m_info.GetTip(g_tipIndex);
    m_pTip->setText(QString::fromStdString(tip));
    QTextDocument plain;
    plain.setHtml(m_pTip->text());
    m_pTip->setAccessibleDescription(plain.toPlainText());
}

QString CDlgTips::TipText() const
{
    return m_pTip->text();
}

void CDlgTips::NextTip()
{
    // Wraps at the end: with 5 tips, index 4 becomes 5 and then 0. With no tips the index also
    // settles at 0.
    if (++g_tipIndex >= m_info.GetTipCount())
        g_tipIndex = 0;
    ShowTip();
}

// Wraps at the start: with 5 tips, index 0 becomes -1 and then 4.
void CDlgTips::PrevTip()
{
    // With no tips at all the index stays at 0 instead of going to -1.
    if (--g_tipIndex < 0)
        g_tipIndex = std::max(0, m_info.GetTipCount() - 1);
    ShowTip();
}

void CDlgTips::CloseAndStore()
{
    // This is the only place the flag is written; Escape or the title-bar close goes through
    // reject and leaves the flag unchanged.
    g_showTipsAtStartup = m_pShowAtStartup->isChecked();
    accept();
}
