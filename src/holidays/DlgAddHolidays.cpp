/*
 * Builds the country picker in code and reads the holidays table in the constructor, showing an
 * error line when that fails. It then fills the list and preselects a country. Choose runs the
 * dialog modally and, on OK, moves the countries and holiday objects read into the caller's table.
 */
#include "holidays/DlgAddHolidays.h"

#include "foundation/XFile.h"
#include "foundation/XSystem.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDlgAddHolidays::CDlgAddHolidays(QWidget* parent, const std::string& tablePath) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgAddHolidays"));
    setWindowTitle(QStringLiteral("Add Holidays to Calendar"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Country:"), this);
    label->setObjectName(QStringLiteral("countryLabel"));
    m_pCountries = new QListWidget(this);
    m_pCountries->setObjectName(QStringLiteral("countryList"));
    label->setBuddy(m_pCountries);
    layout->addWidget(label);
    layout->addWidget(m_pCountries);
    // A table that cannot be read is said so, not shown as a world without holidays.
    m_pError = new QLabel(this);
    m_pError->setObjectName(QStringLiteral("errorLabel"));
    m_pError->setWordWrap(true);
    m_pError->hide();
    layout->addWidget(m_pError);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click on a country accepts the dialog, the same as OK.
    connect(m_pCountries, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    // An explicit path is used as given; only an empty one is searched for among the data files.
    const std::string path = tablePath.empty() ? CXSystem::FindDataFile(kTableName) : tablePath;
    // Cleared first, so an error left by an earlier file call is not reported for this read.
    CXFile::ClearLastError();
    if (path.empty()) {
        m_sReadError = std::string("the holidays table '") + kTableName + "' is not among the program's data";
    } else if (!m_Table.Read(path)) {
        // Prefers CXFile's own error text; the generic message is used only when the read failed
        // without one.
        m_sReadError = CXFile::LastError().empty() ? "'" + path + "': it cannot be read" : CXFile::LastError();
    }
    if (!m_sReadError.empty()) {
        m_pError->setText(QStringLiteral("Cannot read the holidays table: ") + QString::fromStdString(m_sReadError));
        m_pError->setAccessibleName(m_pError->text());
        m_pError->show();
    }
    // Filled even after an error, so any countries the table did yield can still be picked.
    for (const std::string& country : m_Table.GetCountries())
        m_pCountries->addItem(QString::fromStdString(country));
    // "United States" when there (found by its beginning), else the first.
    int selected = m_pCountries->count() > 0 ? 0 : -1;
    for (int i = 0; i < m_pCountries->count(); ++i)
        if (m_pCountries->item(i)->text().startsWith(QStringLiteral("United States"), Qt::CaseInsensitive)) {
            selected = i;
            break;
        }
    if (selected >= 0)
        m_pCountries->setCurrentRow(selected);
    setAccessibleName(windowTitle());
    label->setAccessibleName(QStringLiteral("Country:"));
    m_pCountries->setAccessibleName(QStringLiteral("Country:"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
}

std::string CDlgAddHolidays::SelectedCountry() const
{
    const QListWidgetItem* item = m_pCountries->currentItem();
    // Empty when no row is current.
    return item != nullptr ? item->text().toStdString() : std::string();
}

bool CDlgAddHolidays::Choose(QWidget* parent, CHolidayFile& table, std::string& country, const std::string& tablePath)
{
    CDlgAddHolidays dialog(parent, tablePath);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    country = dialog.SelectedCountry();
    // The holiday objects are handed over, not copied. The caller's list is emptied with
    // RemoveAll(true) and filled with the dialog's pointers. Then the dialog's list is emptied
    // with RemoveAll(false) before the dialog goes out of scope.
    table.m_Countries = dialog.m_Table.m_Countries;
    table.m_Holidays.RemoveAll(true);
    for (CPublicHoliday* h : dialog.m_Table.m_Holidays)
        table.m_Holidays.Add(h);
    dialog.m_Table.m_Holidays.RemoveAll(false);
    return true;
}
