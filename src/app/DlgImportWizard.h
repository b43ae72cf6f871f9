#pragma once
// "Tavora: Import from Outlook Wizard": the first page names the calendar
// file to import (an iCalendar file exported from the user's calendar
// program), the second chooses how its events come in.

#include <QWizard>

#include <string>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CDlgImportWizard : public QWizard
{
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Tavora: Import from Outlook Wizard";
    static constexpr const char* kFilter = "Calendar Files (*.ics)|*.ics|All Files (*.*)|*.*||";
    enum Page { PAGE_INTRODUCTION = 0, PAGE_TRANSFER_MODE = 1 };

    // file: the calendar file shown at first (the one used last time).
    explicit CDlgImportWizard(const std::string& file, QWidget* parent = nullptr);

    std::string GetFile() const;
    void SetFile(const std::string& file);
    // 0 replace all, 1 synchronise, 2 active categories only (not offered).
    int GetMode() const;
    void SetMode(int mode);

    QLineEdit* FileEdit() const { return m_pFile; }
    QPushButton* BrowseButton() const { return m_pBrowse; }
    QRadioButton* ModeButton(int mode) const;

private:
    void OnBrowse();

    QLineEdit* m_pFile;
    QPushButton* m_pBrowse;
    QButtonGroup* m_pModes;
};
