#pragma once
// "Add Holidays to Calendar": the countries of the holidays table, one to
// pick. The table is read when the dialog opens; OK hands the chosen country
// and the table's holidays to the caller.

#include "planner/HolidayFile.h"

#include <QDialog>

#include <string>

class QLabel;
class QListWidget;

class CDlgAddHolidays : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* kTableName = "AllHolidays.txt";

    // tablePath: the holidays table; empty looks for it among the shipped data.
    explicit CDlgAddHolidays(QWidget* parent = nullptr, const std::string& tablePath = std::string());

    // The table as read (countries and holidays), and why it could not be
    // read (empty when it was).
    CHolidayFile& Table() { return m_Table; }
    const std::string& ReadError() const { return m_sReadError; }
    // The selected country, or empty.
    std::string SelectedCountry() const;
    QListWidget* CountryList() const { return m_pCountries; }
    QLabel* ErrorLabel() const { return m_pError; }

    // Runs the dialog; on OK country is the selected one and table the holidays.
    static bool Choose(QWidget* parent, CHolidayFile& table, std::string& country,
                       const std::string& tablePath = std::string());

private:
    CHolidayFile m_Table;
    std::string m_sReadError;
    QListWidget* m_pCountries;
    QLabel* m_pError;
};
