#pragma once

// Printer metrics for one page: the paper, the printable area and where that
// area sits on the paper, for landscape and for portrait, asked of the
// default printer once per orientation (until a refresh) or, without a
// printer, taken from the defaults below. Everything is kept in twips and
// handed out in page units of the current divisor D, like every other length
// of the page, so a page previewed without a printer is as large as one
// printed.

#include "page/PageTypes.h"

class QPageLayout;

struct CPrinterBlock
{
    CPageSize paper;      // twips
    CPageSize printable;  // twips
    CPagePoint offset;    // twips; the printable area's top-left from the paper's, y <= 0
    bool computed = false;
};

class CPrinterDetails
{
public:
    // The metrics stored when no printer can be asked (an A4 sheet with a
    // laser printer's margins), in twips.
    static CPrinterBlock DefaultBlock(bool landscape);
    // A printer's paper, printable area and offset in twips, from its page
    // layout; false when the layout is empty.
    static bool BlockFromLayout(const QPageLayout& layout, CPrinterBlock& block);

    CPrinterDetails();
    virtual ~CPrinterDetails() = default;

    // Fills the block of that orientation and makes it current; true when a
    // printer was asked. A block is read at most once until a refresh.
    bool ReadPrinterMetrics(bool landscape, bool refresh);
    void SetDivisor(int divisor) { m_iDivisor = divisor > 0 ? divisor : 1; }
    int GetDivisor() const { return m_iDivisor; }
    bool IsLandscapeCurrent() const { return m_bLandscape; }

    // Of the current orientation, in page units.
    CPageSize GetPaperSize() const;
    CPageSize GetPrintableSize() const;
    CPagePoint GetPrintableOffset() const;
    // The display's pixels; 0 x 0 without a display.
    CPageSize GetScreenSize() const { return m_screen; }

    // The sheet (the paper with a border of `border` page units around it),
    // the paper and the printable area on it.
    void PageSetup(int border);
    const CPageRect& Sheet() const { return m_rcSheet; }
    const CPageRect& Paper() const { return m_rcPaper; }
    const CPageRect& Printable() const { return m_rcPrintable; }
    // The border of the window's sheet: 432 / D hundredths of a millimetre,
    // as whole pixels of a display of dpi dots per inch, in twips.
    int SheetBorder(double dpi) const;
    // The rectangles a page is built in: paper and printable area moved so
    // the printable area's top-left corner is (0, 0). pdfMode puts the
    // paper's corner at (0, 0) instead for PDF printers that print from the
    // paper's edge.
    void GetDrawRects(CPageRect& paper, CPageRect& printArea, bool pdfMode = false) const;

    // Whether a printer of that name is installed (CUPS).
    static bool PrinterExists(const std::string& name);

    // Whether the print server answers at all, asked once per process with
    // a time limit (or again by CheckPrintServer). Qt's printer queries wait
    // on the server without one: a server that takes the connection and
    // never replies held the window's start for minutes. Without an answer
    // the page keeps default paper.
    static bool PrintServerAnswers();
    enum class PrintServer { Answers, Unreachable, Silent };
    // Asks the print server now, remembers the answer for PrintServerAnswers
    // and logs a server that does not answer; server: its name. Silent: it
    // took the connection, or let it wait, and gave no reply in time, so
    // Qt would wait on it; Unreachable: refused at once, as where there is
    // no print server at all, which Qt finds out at once as well.
    static PrintServer CheckPrintServer(std::string* server = nullptr);
    // The question put to server (a host, or a socket path) and port, each
    // step given at most seconds.
    static PrintServer AskPrintServer(const std::string& server, int port, double seconds);

protected:
    // Asks the default printer for its metrics in twips; false when there
    // is none. Tests replace it.
    virtual bool AskPrinter(bool landscape, CPrinterBlock& block);

private:
    const CPrinterBlock& Current() const { return m_bLandscape ? m_landscape : m_portrait; }

    CPrinterBlock m_landscape, m_portrait;
    bool m_bLandscape = false;
    int m_iDivisor = 10;
    CPageSize m_screen;
    CPageRect m_rcSheet, m_rcPaper, m_rcPrintable;
};
