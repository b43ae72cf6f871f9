// The image layer: names to formats, reading with reasons, and the picture
// operations the page uses.

#include "page/qt/PageImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Only the last path component counts, and the result is lower-cased. "page.PNG" gives "png", a
// dot in a folder name as in "/a/v1.2/page" gives nothing, a leading dot alone as in ".hidden" is
// no extension, and a trailing dot or slash gives "".
TEST(ImageLayer, TheExtensionComesFromTheFileNameAlone)
{
    struct Case {
        const char* path;
        const char* ext;
    };
    const Case cases[] = {
        {"page.PNG", "png"},      {"/a/b/page.tar.j2c", "j2c"}, {"/a/v1.2/page", ""},
        {"/a/b/.hidden", ""},     {"name.", ""},                {"dir.d/", ""},
        {"/a/b/.hidden.jp2", "jp2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageimage::Extension(c.path), c.ext) << c.path;
}

// Each extension is streamed into its failure, so a format that moves to another group fails by
// name.
TEST(ImageLayer, FormatsAreWritableReadOnlyOrUnknown)
{
    using pageimage::Support;
    for (const char* ext : {"png", "jpg", "jpeg", "bmp", "tif", "tiff", "ppm", "pgm", "pbm", "pnm", "wbmp", "jp2", "j2k", "j2c"})
        EXPECT_EQ(pageimage::FormatSupport(ext), Support::Writable) << ext;
    for (const char* ext : {"gif", "tga", "pcx", "mng", "wmf", "jbg", "pgx", "ras"})
        EXPECT_EQ(pageimage::FormatSupport(ext), Support::ReadOnly) << ext;
    for (const char* ext : {"", "doc", "svgz"})
        EXPECT_EQ(pageimage::FormatSupport(ext), Support::Unknown) << ext;
    // A read-only format is refused by name, before any bytes are made.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::white);
    QByteArray out;
    std::string error;
    // "gif" is ReadOnly, so Encode returns false, puts GIF in capitals into the error and leaves
    // out empty.
    EXPECT_FALSE(pageimage::Encode(img, "gif", out, error));
    EXPECT_NE(error.find("GIF"), std::string::npos) << error;
    EXPECT_TRUE(out.isEmpty());
}

// Each test gets a fresh folder, and TearDown removes it along with everything written inside.
class ImageFiles : public ::testing::Test
{
protected:
    fs::path dir;
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place and creates the folder, so the template has to be a
        // writable char array.
        char tmpl[] = "/tmp/tavora-images-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
};

// Four ways a read can fail, each with its own reason text: a missing file, non-PNG bytes under a
// .png name, an extension that maps to no format, and a folder named like a picture. Each message
// must also contain the path it refers to.
TEST_F(ImageFiles, AFileThatCannotBeReadNamesItselfAndTheReason)
{
    std::ofstream(dir / "broken.png") << "not a png";
    std::ofstream(dir / "picture.xyz") << "whatever";
    // The folder ends in .png, so the extension passes and only the folder check can refuse it.
    fs::create_directories(dir / "folder.png");
    struct Case {
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "missing.png", "No such file or directory"},
        {dir / "broken.png", "not a readable PNG picture"},
        {dir / "picture.xyz", "names no picture format"},
        {dir / "folder.png", "folder"},
    };
    // One loader serves every case, so its LastError must match the free function's message for
    // the latest failure, word for word.
    CPageImageLoader loader;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(pageimage::Load(c.path.string(), error)) << c.path;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(loader.Load(c.path.string()));
        EXPECT_EQ(loader.LastError(), error);
    }
}

// Every file under data/Icons must load, and halving each side by integer division must keep that
// exact width. The count ensures an empty or wrong folder cannot pass.
TEST_F(ImageFiles, ShippedIconsLoadAndResample)
{
    const fs::path icons = fs::path(TAVORA_SOURCE_DIR) / "data" / "Icons";
    int count = 0;
    CPageImageLoader loader;
    for (const auto& e : fs::directory_iterator(icons)) {
        auto img = loader.Load(e.path().string());
        ASSERT_TRUE(img) << loader.LastError();
        ++count;
        auto half = img->Resampled(img->Width() / 2, img->Height() / 2);
        ASSERT_TRUE(half);
        EXPECT_EQ(half->Width(), img->Width() / 2);
    }
    EXPECT_GT(count, 10);
}

TEST(ImageLayer, GreyFitAndTransparency)
{
    QImage src(40, 20, QImage::Format_RGB32);
    src.fill(qRgb(200, 50, 10));
    // Only pixel (0, 0) is green, so it alone should become see-through.
    src.setPixel(0, 0, qRgb(0, 255, 0));
    CPageImage img(src);
    img.SetTransparentColour(PageRGB(0, 255, 0));
    const QImage see = img.WithTransparency();
    EXPECT_EQ(qAlpha(see.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(see.pixel(1, 0)), 255);

    // A 40 by 20 picture fitted into 10 by 10 is scaled by 10/40 = 0.25, giving 10 by 5, and the
    // fitted copy keeps the transparent colour.
    auto fitted = img.Fitted(10, 10);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->Width(), 10);
    EXPECT_EQ(fitted->Height(), 5);  // proportions kept
    EXPECT_TRUE(fitted->HasTransparentColour());

    // ToGrey works in place, setting all three channels of each pixel to its qGray value.
    img.ToGrey();
    const QRgb p = img.Image().pixel(5, 5);
    EXPECT_EQ(qRed(p), qGray(qRgb(200, 50, 10)));
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
    // The transparent colour turns grey with the picture, so it still matches.
    EXPECT_EQ(qAlpha(img.WithTransparency().pixel(0, 0)), 0);
}

} // namespace

// An event's icon: white is see-through; grey when asked; lighter by the
// brightness, limited to white; other pixels keep their alpha.
TEST(ImageLayer, IconPixels)
{
    // White should vanish, the opaque orange-red shows grey and brightness, and the
    // half-transparent yellow checks that alpha 128 survives.
    QImage src(3, 1, QImage::Format_ARGB32);
    src.setPixel(0, 0, qRgba(255, 255, 255, 255));
    src.setPixel(1, 0, qRgba(200, 50, 10, 255));
    src.setPixel(2, 0, qRgba(250, 240, 100, 128));
    const int g1 = qGray(qRgb(200, 50, 10)), g2 = qGray(qRgb(250, 240, 100));
    struct Case
    {
        bool grey;
        int brightness;
        QRgb second, third;
    };
    // Brightness is added per channel and clamped. Without grey, 80 turns (200, 50, 10) into (255,
    // 130, 90) and (250, 240, 100) into (255, 255, 180). With grey, qGray gives g1 = 95 and g2 =
    // 221, so g1 + 80 = 175 but g2 + 80 clamps to 255.
    const Case cases[] = {
        {false, 0, qRgba(200, 50, 10, 255), qRgba(250, 240, 100, 128)},
        {true, 0, qRgba(g1, g1, g1, 255), qRgba(g2, g2, g2, 128)},
        {true, 80, qRgba(g1 + 80, g1 + 80, g1 + 80, 255), qRgba(255, 255, 255, 128)},
        {false, 80, qRgba(255, 130, 90, 255), qRgba(255, 255, 180, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "grey " << c.grey << " brightness " << c.brightness);
        // The cast relies on AsIcon of a CPageImage returning a CPageImage.
        auto icon = CPageImage(src).AsIcon(c.grey, c.brightness);
        ASSERT_TRUE(icon);
        const QImage& img = static_cast<CPageImage*>(icon.get())->Image();
        // The white pixel is see-through in every case, including when it is greyed or brightened.
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
        EXPECT_EQ(img.pixel(1, 0), c.second);
        EXPECT_EQ(img.pixel(2, 0), c.third);
    }
}

// The loader makes each kind of icon once per picture read: the icons it
// hands out share their pixels (a PDF holds each once), and a changed file
// is read and made again.
TEST_F(ImageFiles, IconsAreMadeOncePerPictureAndKind)
{
    // LoadIcon reads by path, so the picture is saved to a real file first.
    QImage src(4, 4, QImage::Format_RGB32);
    src.fill(qRgb(10, 100, 200));
    const std::string path = (dir / "icon.png").string();
    ASSERT_TRUE(src.save(QString::fromStdString(path)));
    CPageImageLoader loader;
    auto pixels = [](const std::unique_ptr<IPageImage>& i) { return static_cast<CPageImage*>(i.get())->Image(); };
    auto a = loader.LoadIcon(path, false, 0), b = loader.LoadIcon(path, false, 0), grey = loader.LoadIcon(path, true, 0);
    ASSERT_TRUE(a && b && grey);
    // Equal cache keys mean a and b share one set of pixels, so the second request reused the
    // first icon; the grey kind is built separately.
    EXPECT_EQ(pixels(a).cacheKey(), pixels(b).cacheKey());
    EXPECT_NE(pixels(a).cacheKey(), pixels(grey).cacheKey());
    EXPECT_EQ(qRed(pixels(grey).pixel(0, 0)), qGray(qRgb(10, 100, 200)));
    // Which is how the page knows two labels draw the same icon.
    EXPECT_TRUE(a->SamePicture(*b));
    EXPECT_TRUE(a->Copy()->SamePicture(*a));
    EXPECT_FALSE(a->SamePicture(*grey));
    // The pixels are the same but a transparent colour is set, so transparency counts toward
    // whether two pictures are the same.
    CPageImage keyed(pixels(a));
    keyed.SetTransparentColour(0xffffff);
    EXPECT_FALSE(a->SamePicture(keyed));

    src.fill(qRgb(200, 0, 0));
    ASSERT_TRUE(src.save(QString::fromStdString(path)));
    // Same size, so make sure the time differs.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    auto c = loader.LoadIcon(path, false, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(pixels(c).pixel(0, 0), qRgb(200, 0, 0));
    EXPECT_FALSE(a->SamePicture(*c));
    // A missing file gives a null icon.
    EXPECT_FALSE(loader.LoadIcon((dir / "missing.png").string(), false, 0));
}

// A missing file fails with the same message every time it is asked for,
// and is read once it is there.
TEST_F(ImageFiles, AMissingFileFailsAlikeUntilItAppears)
{
    // The error for a file that does not exist yet is kept so it can be compared later.
    const std::string path = (dir / "later.png").string();
    CPageImageLoader loader;
    EXPECT_FALSE(loader.Load(path));
    const std::string first = loader.LastError();
    EXPECT_NE(first.find("No such file or directory"), std::string::npos) << first;
    // A different missing file in between changes LastError, yet asking for the first file again
    // must give back exactly the first message.
    EXPECT_FALSE(loader.Load((dir / "other.png").string()));
    EXPECT_FALSE(loader.Load(path));
    EXPECT_EQ(loader.LastError(), first);
    QImage src(2, 2, QImage::Format_RGB32);
    src.fill(Qt::red);
    // Once the file exists, the same loader reads it, so the earlier failure was not stored as
    // final.
    ASSERT_TRUE(src.save(QString::fromStdString(path)));
    auto img = loader.Load(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->Width(), 2);
}
