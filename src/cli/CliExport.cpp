// tavora-cli export: draws one view of a planner through Qt and writes it as
// PDF, SVG or a picture, without a display.

#include "cli/CliCommands.h"
#include "cli/CliSupport.h"
#include "page/PlannerPage.h"
#include "page/qt/PageExport.h"
#include "page/qt/PageImage.h"
#include "page/qt/QtPlannerDC.h"
#include "planner/PlannerProperties.h"
#include "planner/PlannerTemplate.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace cli {

namespace {

constexpr int kDefaultDpi = 150;
constexpr int kMaxDpi = 600;

// Any lstat failure other than ENOENT, such as EACCES on a parent folder, counts as existing, so
// such a name is refused without --force. lstat does not follow links, so a dangling symbolic link
// also counts as existing.
bool PathExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

} // namespace

// The options and the output name are checked before the planner is opened, so a usage mistake or
// an existing output file fails without reading the planner. The page is drawn into bytes in
// memory and written only after drawing succeeds.
int CmdExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Arguments a(args, {"view", "first-day", "today", "dpi"}, {"force"});
    if (a.Help()) {
        out << HelpText("export");
        return kOk;
    }
    if (a.Positional().size() != 2)
        throw UsageError("export takes a planner file and an output file (see 'tavora-cli export --help')");
    const std::string path = a.Positional()[0];
    std::string outPath = a.Positional()[1];
    const bool force = a.Has("force");

    int dpi = kDefaultDpi;
    if (a.Has("dpi")) {
        const std::string v = a.Get("dpi");
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        // The whole value must be a decimal number from 10 to kMaxDpi: "150" passes, while "",
        // "150x" and "5" throw. The dpi is used only for SVG and pictures, never passed to
        // RenderPdf.
        if (v.empty() || *end != '\0' || n < 10 || n > kMaxDpi)
            throw UsageError("--dpi takes a number from 10 to " + std::to_string(kMaxDpi));
        dpi = static_cast<int>(n);
    }
    const CPlannerTime today =
        a.Has("today") ? ParseDateArgument(a.Get("today"), "--today") : CPlannerTime::GetCurrentTime();

    // A name without an extension is a JPEG picture; it gets its extension
    // before anything looks at what exists under that name.
    std::string ext = pageimage::Extension(outPath);
    if (ext.empty()) {
        // Adding ".jpg" to "" or "out/" would name ".jpg" inside a folder, so these names are
        // refused here.
        if (outPath.empty() || outPath.back() == '/')
            throw UsageError("'" + outPath + "' names a folder, not a file");
        outPath += ".jpg";
        ext = "jpg";
    }
    // Any extension that is not pdf or svg and is neither read-only nor unknown stays
    // Kind::Picture, and its ext later selects the encoder.
    enum class Kind { Pdf, Svg, Picture } kind = Kind::Picture;
    if (ext == "pdf")
        kind = Kind::Pdf;
    else if (ext == "svg")
        kind = Kind::Svg;
    else if (pageimage::FormatSupport(ext) == pageimage::Support::ReadOnly)
        throw UserError("'" + outPath + "': " + pageimage::FormatName(ext) +
                        " pictures can be read but not written (use .pdf, .svg or one of " + pageimage::WritableList() +
                        ")");
    else if (pageimage::FormatSupport(ext) == pageimage::Support::Unknown)
        throw UserError("'" + outPath + "': '." + ext + "' names no format tavora-cli exports (use .pdf, .svg or one of " +
                        pageimage::WritableList() + ")");
    // WriteFileSafely is given force again, so this early check only avoids a costly render; it
    // does not decide by itself whether a file is replaced.
    if (!force && PathExists(outPath))
        throw UserError("'" + outPath + "' exists (use --force to replace it)");

    auto p = OpenPlannerFile(path);
    int viewIndex = ChoosePageView(a, *p, path, today);
    CPlannerSet* view = p->props.GetView(viewIndex);
    // Landscape is kept when the view's layout is not in the planner's layout list.
    bool landscape = true;
    const int layout = CPlannerTemplate::FindIndex(p->props.m_LayoutList, view->GetLayout());
    if (layout >= 0)
        landscape = p->props.m_LayoutList.GetAt(layout)->m_bLandscape != 0;

    pageexport::CHeadlessGui gui;
    CPageImageLoader loader;
    // Each call builds a fresh CPlannerPage for the DC and paper it is given. All calls share one
    // loader, so LastError reflects picture loading across renders. On a Qt DC the device scale is
    // the inverse of the DC's own scale.
    auto draw = [&](CPlannerDC& dc, const CPageRect& paper, const CPageRect& printArea, int divisor) {
        CPlannerPage page;
        page.SetContext(&p->props, &p->data, &viewIndex);
        page.SetToday(today);
        page.SetImageLoader(&loader);
        if (auto* q = dynamic_cast<CQtPlannerDC*>(&dc))
            page.SetDeviceScale(static_cast<float>(1.0 / q->ScaleX()), static_cast<float>(1.0 / q->ScaleY()));
        page.Build(dc, paper, printArea, divisor);
        page.Draw(dc);
    };

    QByteArray bytes;
    std::string error;
    const std::string title = view->m_sName;
    if (kind == Kind::Pdf) {
        // Always Qt's own PDF writer: a file was asked for, and a PDF print
        // queue (the window's Save as PDF) puts its files where it likes.
        if (!pageexport::RenderPdf(landscape, title, draw, bytes, error))
            throw UserError("'" + outPath + "': " + error);
    } else {
        // For SVG and pictures the sheet comes from these printer metrics in the chosen
        // orientation; PDF gets only the orientation.
        CPrinterDetails printer;
        printer.ReadPrinterMetrics(landscape, true);
        if (kind == Kind::Svg) {
            if (!pageexport::RenderSvg(printer, dpi, title, draw, bytes, error))
                throw UserError("'" + outPath + "': " + error);
        } else {
            const QImage image = pageexport::RenderPicture(printer, dpi, draw);
            if (image.isNull())
                throw UserError("'" + outPath + "': not enough memory for a picture of the page");
            if (!pageimage::Encode(image, ext, bytes, error))
                throw UserError("'" + outPath + "': " + error);
        }
    }
    if (!pageimage::WriteFileSafely(outPath, bytes, force, error))
        throw UserError(error);
    // A picture that failed to load only produces a warning, printed after the file has been
    // written.
    if (!loader.LastError().empty())
        err << "tavora-cli: warning: " << loader.LastError() << "\n";
    err << "Wrote " << outPath << "\n";
    return kOk;
}

} // namespace cli
