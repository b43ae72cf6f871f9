// tavora-cli export: the PDF, SVG and picture files it writes, what they
// show, and that a failed export is a failure that leaves every file as it
// was.

#include "CliRunner.h"
#include "page/qt/PageExport.h"
#include "page/qt/PageImage.h"

#include "common/HeadlessGui.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

int Lines(const std::string& text)
{
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// Runs a shell command line and returns what it printed; rc gets its exit code.
std::string Shell(const std::string& command, int* rc = nullptr)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = pclose(p);
    if (rc)
        *rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The names in a folder, for "nothing else was left behind".
std::vector<std::string> Names(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Export : public ::testing::Test
{
protected:
    fs::path dir;
    fs::path home;
    fs::path family;  // the example family planner, with no events

    void SetUp() override
    {
        char tmpl[] = "/tmp/tavora-export-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        home = dir / "home";
        fs::create_directories(home);
        fs::create_directories(dir / "in");
        const fs::path examples = fs::path(TAVORA_SOURCE_DIR) / "data" / "Examples";
        fs::copy_file(examples / "Family.tv", dir / "in" / "Family.tv");
        // The cells are probed where events would lie; the page keeps its
        // layout with an events file that has none.
        WriteFile(dir / "in" / "Family.dat", "$Format=1\r\n$Section=Data\r\n");
        family = dir / "in" / "Family.tv";
        fs::create_directories(dir / "out");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    CliResult Run(const std::vector<std::string>& args) { return RunCli(args, home.string()); }
};

TEST_F(Export, PdfIsOneA4PageInTheLayoutsOrientationWithUprightText)
{
    struct Case {
        const char* view;
        const char* size;  // pdfinfo's page size
        std::vector<std::string> inOrder;
    };
    const Case cases[] = {
        // 12 Month Planner, landscape, months across the page.
        {"0", "842 x 595 pts (A4)", {"The Wilson Family", "Home, school and holidays", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov"}},
        // 6 Month Calendar, portrait, month names turned to read up the page.
        {"1", "595 x 842 pts (A4)", {"The Next Six Months", "January", "February", "March", "April", "May", "June"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        const fs::path out = dir / "out" / ("view" + std::string(c.view) + ".pdf");
        CliResult r = Run({"export", family.string(), out.string(), "--view", c.view, "--today", "2027-01-13",
                           "--first-day", "2027-01-01"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "Wrote " + out.string() + "\n");
        int rc = -1;
        const std::string info = Shell("pdfinfo " + Quote(out.string()) + " 2>&1", &rc);
        ASSERT_EQ(rc, 0) << "pdfinfo (poppler-utils, installed by scripts/setup) failed: " << info;
        EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
        EXPECT_NE(info.find("Page size:       " + std::string(c.size)), std::string::npos) << info;
        const std::string text = Shell("pdftotext -raw " + Quote(out.string()) + " - 2>&1", &rc);
        ASSERT_EQ(rc, 0) << text;
        size_t at = 0;
        for (const std::string& word : c.inOrder) {
            const size_t found = text.find(word, at);
            ASSERT_NE(found, std::string::npos) << "'" << word << "' missing or out of order in:\n" << text;
            at = found + word.size();
        }
    }
}

// The page of the same view as `tavora-cli page` lays it out: cells by date.
struct Cell {
    int left, top, right, bottom;
    std::string fill;
};
std::map<std::string, Cell> CellsFromPageDump(const std::string& dump)
{
    std::map<std::string, Cell> cells;
    const std::regex day(R"re("class":"CDayObject".*"date":"([0-9-]+)","rect":\[(-?\d+),(-?\d+),(-?\d+),(-?\d+)\].*"fill":"(#[0-9A-F]{6})")re");
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (line.find("\"pass\":0") != std::string::npos && std::regex_search(line, m, day))
            cells[m[1]] = Cell {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), m[6]};
    }
    return cells;
}

TEST_F(Export, PngShowsTheThemesFillsAtTheCellsOfThePageAndTodaysEllipse)
{
    const std::string today = "2027-02-10";  // a Wednesday of an even month (odd ones are lighter)
    const int dpi = 100;
    // Page units at D = 10 are 10 twips; the picture starts at the
    // printable area's top-left corner, the page's origin.
    const double s = 10.0 * dpi / 1440.0;
    CliResult page = Run({"page", family.string(), "--view", "0", "--today", today, "--first-day", "2027-01-01"});
    ASSERT_EQ(page.exitCode, 0) << page.err;
    const auto cells = CellsFromPageDump(page.out);
    ASSERT_GT(cells.size(), 300u);

    for (bool indicate : {true, false}) {
        SCOPED_TRACE(indicate ? "IndicateToday on" : "IndicateToday off");
        std::string tv = ReadFile(dir / "in" / "Family.tv");
        if (!indicate) {
            // The first view's record ends with its IndicateToday flag.
            const size_t at = tv.find("Year Planner,");
            const size_t end = tv.find("\r\n", at);
            ASSERT_EQ(tv.substr(end - 2, 2), ",1");
            tv[end - 1] = '0';
        }
        WriteFile(dir / "in" / "Probe.tv", tv);
        const fs::path out = dir / "out" / (indicate ? "on.png" : "off.png");
        CliResult r = Run({"export", (dir / "in" / "Probe.tv").string(), out.string(), "--view", "0", "--today", today,
                           "--first-day", "2027-01-01", "--dpi", std::to_string(dpi)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        QImage img(QString::fromStdString(out.string()));
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), static_cast<int>(std::lround(1606 * s)));
        EXPECT_EQ(img.height(), static_cast<int>(std::lround(1151 * s)));

        // Labels flow from a cell's upper left; its lower right corner,
        // just inside the outline, shows the cell's own fill.
        auto centre = [&](const Cell& c) {
            return img.pixelColor(static_cast<int>(std::max(c.left, c.right) * s) - 3,
                                  static_cast<int>(-std::min(c.top, c.bottom) * s) - 3);
        };
        // Meadow: Weekend back 0xdef2e6, Date back 0xf5fcf8 (0xBBGGRR).
        const Cell sat = cells.at("2027-02-13"), wed = cells.at("2027-02-17");
        EXPECT_EQ(sat.fill, "#E6F2DE");
        EXPECT_EQ(wed.fill, "#F8FCF5");
        EXPECT_EQ(centre(sat).name(QColor::HexRgb).toUpper().toStdString(), sat.fill);
        EXPECT_EQ(centre(wed).name(QColor::HexRgb).toUpper().toStdString(), wed.fill);

        // Today's ellipse: red (200, 0, 0) around the day number in the
        // cell's upper left corner, and nowhere in another cell's.
        auto redIn = [&](const Cell& c) {
            int red = 0;
            const int x0 = static_cast<int>(c.left * s), x1 = static_cast<int>(c.right * s);
            const int y0 = static_cast<int>(-c.top * s), y1 = static_cast<int>(-c.bottom * s);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const QColor p = img.pixelColor(x, y);
                    red += p.red() > 150 && p.green() < 90 && p.blue() < 90;
                }
            return red;
        };
        if (indicate)
            EXPECT_GT(redIn(cells.at(today)), 5);
        else
            EXPECT_EQ(redIn(cells.at(today)), 0);
        EXPECT_EQ(redIn(cells.at("2027-03-11")), 0);
    }
}

// Every picture extension goes the same way through export: the page drawn,
// encoded by extension, written. The encoders of all of them are checked on
// one exported page here; whole exports cover one of each family of writer.
TEST_F(Export, EveryPictureFormatReadsBackAtThePagesSizeOrIsRefusedWithoutAFile)
{
    const int dpi = 40;
    const int w = static_cast<int>(std::lround(1606 * 10.0 * dpi / 1440)), h = static_cast<int>(std::lround(1151 * 10.0 * dpi / 1440));
    for (const char* ext : {"png", "tif", "pnm", "j2k"}) {
        SCOPED_TRACE(ext);
        const fs::path out = dir / "out" / (std::string("page.") + ext);
        CliResult r = Run({"export", family.string(), out.string(), "--dpi", std::to_string(dpi), "--today", "2027-01-13"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string error;
        auto img = pageimage::Load(out.string(), error);
        ASSERT_TRUE(img) << error;
        EXPECT_EQ(img->Width(), w);
        EXPECT_EQ(img->Height(), h);
        if (std::string(ext) == "pnm") {
            EXPECT_EQ(ReadFile(out).substr(0, 2), "P6");  // PNM as colour PPM
        }
    }
    std::string error;
    auto page = pageimage::Load((dir / "out" / "page.png").string(), error);
    ASSERT_TRUE(page) << error;
    for (const char* ext : {"png", "jpg", "jpeg", "bmp", "tif", "tiff", "ppm", "pgm", "pbm", "pnm", "wbmp", "jp2", "j2k", "j2c"}) {
        SCOPED_TRACE(ext);
        QByteArray bytes;
        ASSERT_TRUE(pageimage::Encode(page->Image(), ext, bytes, error)) << error;
        auto back = pageimage::Decode(bytes, ext, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->Width(), w);
        EXPECT_EQ(back->Height(), h);
    }

    const auto before = Names(dir / "out");
    for (const char* ext : {"gif", "pcx", "xyz"}) {
        SCOPED_TRACE(ext);
        const fs::path out = dir / "out" / (std::string("page.") + ext);
        CliResult r = Run({"export", family.string(), out.string(), "--dpi", std::to_string(dpi)});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(out.string()), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    EXPECT_EQ(Names(dir / "out"), before);
    for (const char* ext : {"gif", "tga", "pcx", "mng", "wmf", "jbg", "pgx", "ras", "xyz"}) {
        SCOPED_TRACE(ext);
        QByteArray bytes;
        EXPECT_FALSE(pageimage::Encode(page->Image(), ext, bytes, error));
        EXPECT_TRUE(bytes.isEmpty());
        const bool named = error.find(pageimage::FormatName(ext)) != std::string::npos ||
                           error.find("'." + std::string(ext) + "'") != std::string::npos;
        EXPECT_TRUE(named) << error;
    }
}

TEST_F(Export, JpegTwoThousandRoundTripsThroughOpenJpegExactly)
{
    QImage src(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            src.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x * y) % 256));
    for (const char* ext : {"jp2", "j2k", "j2c"}) {
        SCOPED_TRACE(ext);
        QByteArray bytes;
        std::string error;
        ASSERT_TRUE(pageimage::Encode(src, ext, bytes, error)) << error;
        // The box format starts with its signature box, a code stream with SOC and SIZ.
        if (std::string(ext) == "jp2")
            EXPECT_EQ(bytes.mid(4, 4), QByteArray("jP  "));
        else
            EXPECT_EQ(bytes.left(4), QByteArray("\xff\x4f\xff\x51", 4));
        auto back = pageimage::Decode(bytes, ext, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->Image().convertToFormat(QImage::Format_RGB32), src);
    }
    std::string error;
    EXPECT_FALSE(pageimage::Decode(QByteArray("not a picture at all"), "jp2", error));
    EXPECT_NE(error.find("JPEG 2000"), std::string::npos) << error;
}

TEST_F(Export, ANameWithoutExtensionBecomesJpegBeforeTheOverwriteCheck)
{
    // The dot in the folder's name is no extension of the file's.
    fs::create_directories(dir / "out" / "v1.2");
    const fs::path name = dir / "out" / "v1.2" / "wall";
    CliResult r = Run({"export", family.string(), name.string(), "--dpi", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(name));
    ASSERT_TRUE(fs::exists(name.string() + ".jpg"));
    EXPECT_EQ(ReadFile(name.string() + ".jpg").substr(0, 3), "\xff\xd8\xff");

    WriteFile(name.string() + ".jpg", "keep me");
    r = Run({"export", family.string(), name.string(), "--dpi", "30"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(name.string() + ".jpg"), "keep me");
    r = Run({"export", family.string(), name.string(), "--dpi", "30", "--force"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(name.string() + ".jpg").substr(0, 3), "\xff\xd8\xff");
}

TEST_F(Export, AFailedExportSaysWhyInOneLineAndLeavesTheOldFile)
{
    WriteFile(dir / "out" / "old.pdf", "old pdf");
    WriteFile(dir / "out" / "old.png", "old png");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {"existing file", {(dir / "out" / "old.pdf").string()}, "exists"},
        {"existing picture", {(dir / "out" / "old.png").string(), "--dpi", "30"}, "exists"},
        {"missing folder", {(dir / "nowhere" / "page.pdf").string()}, "No such file or directory"},
        {"missing planner", {(dir / "out" / "new.pdf").string()}, "None.tv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Names(dir / "out");
        std::vector<std::string> args = {"export", std::string(c.what) == "missing planner" ? (dir / "in" / "None.tv").string() : family.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliResult r = Run(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_EQ(Names(dir / "out"), before);
    }
    EXPECT_EQ(ReadFile(dir / "out" / "old.pdf"), "old pdf");
    EXPECT_EQ(ReadFile(dir / "out" / "old.png"), "old png");
}

// A read-only file system and a full one, each mounted in a mount namespace
// of its own so nothing outside the test sees them (needs root, as CI is).
TEST_F(Export, ReadOnlyAndFullDisksFailWithTheirReasonAndKeepTheOldFile)
{
    // Mounting needs root and a system that grants it mount namespaces;
    // where it has none, the test cannot make its file systems.
    int probe = -1;
    const std::string why = Shell("unshare -m sh -c 'mount -t tmpfs tmpfs /mnt' 2>&1", &probe);
    if (probe != 0)
        GTEST_SKIP() << "no mount namespace for this test here: " << why;
    struct Case {
        const char* what;
        const char* options;
        const char* reason;
    };
    const Case cases[] = {
        {"read-only", "ro,size=1m", "Read-only file system"},
        {"full", "size=48k", "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path mnt = dir / (std::string("mnt-") + c.what);
        fs::create_directories(mnt);
        // The old file is put there before a read-only remount.
        const std::string script =
            "set -e; mount -t tmpfs -o size=1m tmpfs " + Quote(mnt.string()) + "; printf 'old page' > " +
            Quote((mnt / "page.png").string()) + "; mount -o remount," + c.options + " " + Quote(mnt.string()) +
            "; set +e; HOME=" + Quote(home.string()) + " " + Quote(TAVORA_CLI) + " export " + Quote(family.string()) +
            " " + Quote((mnt / "page.png").string()) + " --force --dpi 150 2>&1; echo \"rc=$?\"; cat " +
            Quote((mnt / "page.png").string()) + "; echo; ls -A " + Quote(mnt.string());
        int rc = -1;
        const std::string out = Shell("unshare -m sh -c " + Quote(script) + " 2>&1", &rc);
        ASSERT_EQ(rc, 0) << "unshare and mount (util-linux, root) failed: " << out;
        std::istringstream lines(out);
        std::string message, code, old, listing, more;
        std::getline(lines, message);
        std::getline(lines, code);
        std::getline(lines, old);
        std::getline(lines, listing);
        EXPECT_EQ(code, "rc=1") << out;
        EXPECT_NE(message.find(c.reason), std::string::npos) << out;
        EXPECT_NE(message.find("page.png"), std::string::npos) << out;
        EXPECT_EQ(old, "old page") << out;
        EXPECT_EQ(listing, "page.png") << out;  // no temporary file left behind
        EXPECT_FALSE(std::getline(lines, more)) << out;
    }
}

TEST_F(Export, SvgIsAVectorPageOfTheSameSize)
{
    const fs::path out = dir / "out" / "page.svg";
    CliResult r = Run({"export", family.string(), out.string(), "--dpi", "72", "--today", "2027-01-13", "--first-day", "2027-01-01"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string svg = ReadFile(out);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 803 576\""), std::string::npos) << svg.substr(0, 600);
    EXPECT_NE(svg.find(">The Wilson Family<"), std::string::npos);
    EXPECT_NE(svg.find(">Jan<"), std::string::npos);
}

TEST_F(Export, BadArgumentsAreUsageErrors)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             {"export", "only-one.tv"},
             {"export", "a.tv", "b.png", "--dpi", "0"},
             {"export", "a.tv", "b.png", "--dpi", "601"},
             {"export", "a.tv", "b.png", "--today", "yesterday"},
         }) {
        CliResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_EQ(Lines(r.err), 1) << r.err;
    }
}

} // namespace
