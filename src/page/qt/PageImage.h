#pragma once

// The image layer: pictures read and written by file extension.
//
// Qt's image plugins carry PNG, JPEG, BMP, TIFF, PPM/PGM/PBM, WBMP (and read
// GIF and TGA); JPEG 2000 (".jp2" in its box format, ".j2k" and ".j2c" as a
// bare code stream) goes through OpenJPEG. Every failure comes back as a
// message naming the file and the reason; a format that can only be read is
// refused before anything is written.

#include "page/PlannerDC.h"

#include <QByteArray>
#include <QImage>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

class CPageImage : public IPageImage
{
public:
    CPageImage() = default;
    explicit CPageImage(QImage image) : m_image(std::move(image)) {}

    int Width() const override { return m_image.width(); }
    int Height() const override { return m_image.height(); }
    // Smooth resampling; null for a size below one pixel.
    std::unique_ptr<IPageImage> Resampled(int w, int h) const override;

    const QImage& Image() const { return m_image; }
    // The largest copy that fits w x h with the picture's proportions.
    std::unique_ptr<CPageImage> Fitted(int w, int h) const;
    // Turns the picture into shades of grey (luminance), keeping its alpha.
    void ToGrey();
    // The colour that shows what lies beneath when drawn transparent.
    void SetTransparentColour(uint32_t colour) { m_transparent = colour; }
    void ClearTransparentColour() { m_transparent.reset(); }
    bool HasTransparentColour() const { return m_transparent.has_value(); }
    uint32_t TransparentColour() const { return m_transparent.value_or(0); }
    // A copy in which every pixel of the transparent colour is see-through.
    QImage WithTransparency() const;
    std::unique_ptr<IPageImage> AsIcon(bool grey, int brightness) const override;
    // Shared pixels (icons of one picture share them) and the same transparency.
    bool SamePicture(const IPageImage& other) const override;
    std::unique_ptr<IPageImage> Copy() const override { return std::make_unique<CPageImage>(*this); }
    // The pixels of AsIcon.
    static QImage IconPixels(const QImage& image, bool grey, int brightness);

private:
    QImage m_image;
    std::optional<uint32_t> m_transparent;
};

namespace pageimage {

// The lower-case extension of a file name without its dot; empty when the
// last component has none (a dot in a folder name does not count, nor does a
// leading dot of a hidden file).
std::string Extension(const std::string& path);

enum class Support { Writable, ReadOnly, Unknown };
// What the image layer can do with an extension (lower case, no dot).
Support FormatSupport(const std::string& extension);
// Upper-case name of a format for messages ("GIF", "JPEG 2000").
std::string FormatName(const std::string& extension);
// The extensions that can be written, for help texts: ".bmp, .jpg, ...".
std::string WritableList();

// Decodes bytes in the format the extension names; null and error on failure.
std::unique_ptr<CPageImage> Decode(const QByteArray& bytes, const std::string& extension, std::string& error);
// Reads a picture file by its extension; null and error ("'<path>': reason").
std::unique_ptr<CPageImage> Load(const std::string& path, std::string& error);
// Encodes a picture in the format the extension names; false and error
// (the reason alone) for a format that cannot be written or a failed encoder.
bool Encode(const QImage& image, const std::string& extension, QByteArray& out, std::string& error);
// Writes bytes to path through a temporary file in the same folder that
// takes path's name only once everything is on disk; without replace an
// existing path is never replaced, also one that appears meanwhile. A
// failure leaves path as it was and sets error ("'<path>': reason").
bool WriteFileSafely(const std::string& path, const QByteArray& bytes, bool replace, std::string& error);
// Encode then WriteFileSafely.
bool Save(const QImage& image, const std::string& path, bool replace, std::string& error);

// JPEG 2000 through OpenJPEG; codestream: bare code stream instead of the JP2 box format.
std::unique_ptr<CPageImage> DecodeJpeg2000(const QByteArray& bytes, bool codestream, std::string& error);
bool EncodeJpeg2000(const QImage& image, bool codestream, QByteArray& out, std::string& error);

} // namespace pageimage

// The page's picture reader (logos, category and event icons): remembers the
// last failure's message; a file that cannot be read gives null. A file read
// before and unchanged since (same file, size and time) is not decoded again:
// a page asks for the same icon for every event that shows it, and the
// pictures handed out then share their pixels, so a PDF holds each once.
class CPageImageLoader : public IPageImageLoader
{
public:
    std::unique_ptr<IPageImage> Load(const std::string& path) override;
    // Made once per picture read and kind of icon, and shared like the pictures.
    std::unique_ptr<IPageImage> LoadIcon(const std::string& path, bool grey, int brightness) override;
    const std::string& LastError() const { return m_sLastError; }

private:
    struct CIcon
    {
        qint64 source = 0;  // the cache key of the picture it was made from
        QImage image;
    };
    std::map<std::tuple<std::string, bool, int>, CIcon> m_icons;
    struct CRead
    {
        unsigned long long device = 0, inode = 0;
        long long size = 0, seconds = 0, nanoseconds = 0;
        QImage image;
    };
    std::string m_sLastError;
    std::map<std::string, CRead> m_read;
    std::map<std::string, std::string> m_missing;  // files not there when last asked for, and why
};
