/*
 * Holds page pictures as a QImage plus an optional colour key for transparency, and moves them to
 * and from bytes and files. A table of extensions decides the format. Most formats go through Qt's
 * image reader and writer, JPEG 2000 goes through OpenJPEG over in-memory streams, and the rest
 * are only named and refused. Load reads the whole file before decoding. Save encodes into memory
 * before writing anything. CPageImageLoader sits in front of Load: it reuses a decoded picture
 * while the file's identity, size and time are unchanged, repeats the error for a file that is
 * still missing, and keeps icon conversions per path, greyness and brightness.
 */
#include "page/qt/PageImage.h"

#include "foundation/SafeReplace.h"
#include "foundation/XFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <openjpeg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// --- CPageImage

std::unique_ptr<IPageImage> CPageImage::Resampled(int w, int h) const
{
    // Stretches to exactly w by h, ignoring the aspect ratio. Non-positive sizes or an empty
    // picture give null. The colour key is copied over because scaling does not carry it.
    if (w <= 0 || h <= 0 || m_image.isNull())
        return nullptr;
    auto out = std::make_unique<CPageImage>(m_image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    out->m_transparent = m_transparent;
    return out;
}

std::unique_ptr<CPageImage> CPageImage::Fitted(int w, int h) const
{
    if (w <= 0 || h <= 0 || m_image.isNull())
        return nullptr;
    // Keeps the aspect ratio, so only one side need reach its bound: 200 x 100 fitted into 100 x
    // 100 gives 100 x 50.
    auto out = std::make_unique<CPageImage>(m_image.scaled(w, h, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    out->m_transparent = m_transparent;
    return out;
}

void CPageImage::ToGrey()
{
    if (m_image.isNull())
        return;
    // ARGB32 makes every pixel one QRgb, so each scan line can be walked as an array of them.
    QImage img = m_image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    m_image = img;
    if (m_transparent) {
        const uint32_t c = *m_transparent;
        // The key holds red in its low byte. It is greyed with the same qGray so it still matches
        // the greyed pixels: pure red gives 255 * 11 / 32 = 87, a key of (87, 87, 87).
        const int g = qGray(qRgb(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff));
        m_transparent = PageRGB(g, g, g);
    }
}

QImage CPageImage::WithTransparency() const
{
    if (!m_transparent)
        return m_image;
    // Only red, green and blue are compared, whatever the alpha. Every pixel of the key colour
    // becomes 0, which is fully transparent.
    QImage img = m_image.convertToFormat(QImage::Format_ARGB32);
    const uint32_t c = *m_transparent;
    const QRgb key = qRgb(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xffffff) == (key & 0xffffff))
                line[x] = 0;
    }
    return img;
}

QImage CPageImage::IconPixels(const QImage& image, bool grey, int brightness)
{
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    // Brightness is added to each channel and clamped: 230 + 40 gives 255, and 20 - 40 gives 0.
    auto light = [brightness](int v) { return std::clamp(v + brightness, 0, 255); };
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // White is the icon's transparent colour.
            if ((c & 0xffffff) == 0xffffff) {
                line[x] = 0;
                continue;
            }
            // White is tested on the pixel as it came, before greying and lightening, so a colour
            // brightened to white stays opaque.
            int r = qRed(c), g = qGreen(c), b = qBlue(c);
            if (grey)
                r = g = b = qGray(c);
            line[x] = qRgba(light(r), light(g), light(b), qAlpha(c));
        }
    }
    return img;
}

bool CPageImage::SamePicture(const IPageImage& other) const
{
    if (this == &other)
        return true;
    const auto* o = dynamic_cast<const CPageImage*>(&other);
    // Two pictures match when they share Qt image data (equal cache keys) and have the same colour
    // key. A null picture matches only itself, and a picture of another class never matches.
    return o && !m_image.isNull() && m_image.cacheKey() == o->m_image.cacheKey() && m_transparent == o->m_transparent;
}

std::unique_ptr<IPageImage> CPageImage::AsIcon(bool grey, int brightness) const
{
    if (m_image.isNull())
        return nullptr;
    // The icon gets no colour key, since IconPixels has already turned white into alpha.
    return std::make_unique<CPageImage>(IconPixels(m_image, grey, brightness));
}

namespace pageimage {

namespace {

// One row per lower-case extension. Several extensions may share a Qt format and a name.
struct FormatRow {
    const char* ext;
    const char* qtFormat;  // nullptr: OpenJPEG, or a format that cannot be read here
    const char* name;
    bool writable;
};

// The picture formats the planner offers. Those marked read-only are read
// where a plugin exists and are never written.
const FormatRow kFormats[] = {
    {"png", "png", "PNG", true},
    {"jpg", "jpeg", "JPEG", true},
    {"jpeg", "jpeg", "JPEG", true},
    {"jpe", "jpeg", "JPEG", true},
    {"bmp", "bmp", "BMP", true},
    {"dib", "bmp", "BMP", true},
    {"tif", "tiff", "TIFF", true},
    {"tiff", "tiff", "TIFF", true},
    {"ppm", "ppm", "PPM", true},
    {"pgm", "pgm", "PGM", true},
    {"pbm", "pbm", "PBM", true},
    {"pnm", "ppm", "PNM", true},  // written as PPM, the PNM form that keeps colour
    {"wbmp", "wbmp", "WBMP", true},
    {"jp2", nullptr, "JPEG 2000", true},
    {"j2k", nullptr, "JPEG 2000", true},
    {"j2c", nullptr, "JPEG 2000", true},
    {"gif", "gif", "GIF", false},
    {"tga", "tga", "TGA", false},
    {"ico", "ico", "ICO", false},
    {"pcx", nullptr, "PCX", false},
    {"mng", nullptr, "MNG", false},
    {"wmf", nullptr, "WMF", false},
    {"jbg", nullptr, "JBIG", false},
    {"pgx", nullptr, "PGX", false},
    {"ras", nullptr, "Sun raster", false},
};

// An exact match, so the extension must already be lower case, as Extension makes it.
const FormatRow* Find(const std::string& ext)
{
    for (const FormatRow& r : kFormats)
        if (ext == r.ext)
            return &r;
    return nullptr;
}

bool IsJpeg2000(const std::string& ext) { return ext == "jp2" || ext == "j2k" || ext == "j2c"; }

// --- OpenJPEG streams over memory

struct MemStream {
    // The array is the caller's and must outlive the stream. pos is where the next read or write
    // starts.
    QByteArray* data;
    qint64 pos = 0;
};

OPJ_SIZE_T MemRead(void* buffer, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<MemStream*>(user);
    const qint64 left = s->data->size() - s->pos;
    // (OPJ_SIZE_T)-1 is how a read callback tells OpenJPEG that the stream has ended.
    if (left <= 0)
        return static_cast<OPJ_SIZE_T>(-1);
    const qint64 take = std::min<qint64>(left, static_cast<qint64>(n));
    std::memcpy(buffer, s->data->constData() + s->pos, static_cast<size_t>(take));
    s->pos += take;
    return static_cast<OPJ_SIZE_T>(take);
}

OPJ_SIZE_T MemWrite(void* buffer, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<MemStream*>(user);
    const qint64 end = s->pos + static_cast<qint64>(n);
    // A write past the end grows the array. A write after a seek back overwrites in place.
    if (end > s->data->size())
        s->data->resize(end);
    std::memcpy(s->data->data() + s->pos, buffer, n);
    s->pos = end;
    return n;
}

OPJ_OFF_T MemSkip(OPJ_OFF_T n, void* user)
{
    auto* s = static_cast<MemStream*>(user);
    // The position is clamped at 0 but may pass the end, where the next read reports end of
    // stream.
    s->pos += n;
    if (s->pos < 0)
        s->pos = 0;
    return n;
}

OPJ_BOOL MemSeek(OPJ_OFF_T n, void* user)
{
    auto* s = static_cast<MemStream*>(user);
    if (n < 0)
        return OPJ_FALSE;
    s->pos = n;
    return OPJ_TRUE;
}

void KeepMessage(const char* msg, void* user)
{
    auto* text = static_cast<std::string*>(user);
    // Only the first error is kept, with its trailing line breaks removed, so it fits inside the
    // parentheses of the error text.
    if (text->empty() && msg) {
        *text = msg;
        while (!text->empty() && (text->back() == '\n' || text->back() == '\r'))
            text->pop_back();
    }
}
void Ignore(const char*, void*) {}

// Frees whatever has been set, on every return path, image first and codec last.
struct CodecGuard {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ~CodecGuard()
    {
        if (image)
            opj_image_destroy(image);
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
    }
};

opj_stream_t* MakeStream(MemStream& m, bool input)
{
    // Data moves in 64 KiB chunks. No free function is given because the MemStream belongs to the
    // caller. The length is the array's size, which is the whole input when reading.
    opj_stream_t* s = opj_stream_create(64 * 1024, input ? OPJ_TRUE : OPJ_FALSE);
    if (!s)
        return nullptr;
    opj_stream_set_user_data(s, &m, nullptr);
    opj_stream_set_user_data_length(s, static_cast<OPJ_UINT64>(m.data->size()));
    if (input)
        opj_stream_set_read_function(s, MemRead);
    else
        opj_stream_set_write_function(s, MemWrite);
    opj_stream_set_skip_function(s, MemSkip);
    opj_stream_set_seek_function(s, MemSeek);
    return s;
}

// Reads one component at picture pixel (x, y) as a value from 0 to 255. A component subsampled by
// dx, dy is read at x / dx, clamped to its last sample. Signed values are raised by half their
// range, wider values are shifted down and narrower ones stretched: 12-bit 4095 gives 255, 4-bit 7
// gives 7 * 255 / 15 = 119, and signed 8-bit -128 gives 0.
int Sample(const opj_image_comp_t& c, int x, int y)
{
    const int cx = std::min<int>(x / std::max<OPJ_UINT32>(c.dx, 1), static_cast<int>(c.w) - 1);
    const int cy = std::min<int>(y / std::max<OPJ_UINT32>(c.dy, 1), static_cast<int>(c.h) - 1);
    int v = c.data[static_cast<size_t>(cy) * c.w + cx];
    if (c.sgnd)
        v += 1 << (c.prec - 1);
    if (c.prec > 8)
        v >>= (c.prec - 8);
    else if (c.prec < 8)
        v = v * 255 / ((1 << c.prec) - 1);
    return std::clamp(v, 0, 255);
}

} // namespace

std::unique_ptr<CPageImage> DecodeJpeg2000(const QByteArray& bytes, bool codestream, std::string& error)
{
    QByteArray data = bytes;
    MemStream m {&data};
    CodecGuard g;
    std::string message;
    // codestream selects a bare J2K codestream; otherwise the JP2 file format is expected.
    g.codec = opj_create_decompress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    g.stream = MakeStream(m, true);
    if (!g.codec || !g.stream) {
        error = "out of memory";
        return nullptr;
    }
    opj_set_error_handler(g.codec, KeepMessage, &message);
    opj_set_warning_handler(g.codec, Ignore, nullptr);
    opj_set_info_handler(g.codec, Ignore, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    // Each step runs only if the one before it succeeded. The first error OpenJPEG reported is
    // added to the message.
    if (!opj_setup_decoder(g.codec, &params) || !opj_read_header(g.stream, g.codec, &g.image) ||
        !opj_decode(g.codec, g.stream, g.image) || !opj_end_decompress(g.codec, g.stream)) {
        error = "not a readable JPEG 2000 picture" + (message.empty() ? std::string() : " (" + message + ")");
        return nullptr;
    }
    const opj_image_t* im = g.image;
    if (im->numcomps < 1 || !im->comps[0].data || im->x1 <= im->x0 || im->y1 <= im->y0) {
        error = "the JPEG 2000 picture holds no image";
        return nullptr;
    }
    // The size is component 0 times its subsampling. It is capped at 400 million pixels before
    // anything is allocated.
    const int w = static_cast<int>(im->comps[0].w * std::max<OPJ_UINT32>(im->comps[0].dx, 1));
    const int h = static_cast<int>(im->comps[0].h * std::max<OPJ_UINT32>(im->comps[0].dy, 1));
    if (w <= 0 || h <= 0 || static_cast<qint64>(w) * h > 400LL * 1000 * 1000) {
        error = "the JPEG 2000 picture is too large";
        return nullptr;
    }
    // A precision of 1 to 31 keeps the shifts in Sample within an int.
    for (OPJ_UINT32 i = 0; i < im->numcomps; ++i)
        if (!im->comps[i].data || im->comps[i].prec < 1 || im->comps[i].prec > 31) {
            error = "the JPEG 2000 picture has a component this program cannot show";
            return nullptr;
        }
    // One component is grey, two are grey and alpha, three are RGB, and four or more are RGBA with
    // the fourth as alpha. Any further components are not read.
    const bool colour = im->numcomps >= 3;
    const bool alpha = im->numcomps == 2 || im->numcomps >= 4;
    QImage out(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull()) {
        error = "out of memory";
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int r = Sample(im->comps[0], x, y);
            const int gg = colour ? Sample(im->comps[1], x, y) : r;
            const int b = colour ? Sample(im->comps[2], x, y) : r;
            const int a = alpha ? Sample(im->comps[colour ? 3 : 1], x, y) : 255;
            line[x] = qRgba(r, gg, b, a);
        }
    }
    return std::make_unique<CPageImage>(std::move(out));
}

bool EncodeJpeg2000(const QImage& image, bool codestream, QByteArray& out, std::string& error)
{
    if (image.isNull()) {
        error = "there is no picture to write";
        return false;
    }
    // RGB32 drops any alpha, so three unsigned 8-bit components at full resolution are written.
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    const int w = src.width(), h = src.height();
    opj_image_cmptparm_t parm[3];
    std::memset(parm, 0, sizeof parm);
    for (auto& p : parm) {
        p.dx = p.dy = 1;
        p.w = static_cast<OPJ_UINT32>(w);
        p.h = static_cast<OPJ_UINT32>(h);
        p.prec = 8;
        p.sgnd = 0;
    }
    CodecGuard g;
    g.image = opj_image_create(3, parm, OPJ_CLRSPC_SRGB);
    if (!g.image) {
        error = "out of memory";
        return false;
    }
    g.image->x0 = g.image->y0 = 0;
    g.image->x1 = static_cast<OPJ_UINT32>(w);
    g.image->y1 = static_cast<OPJ_UINT32>(h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            g.image->comps[0].data[i] = qRed(line[x]);
            g.image->comps[1].data[i] = qGreen(line[x]);
            g.image->comps[2].data[i] = qBlue(line[x]);
        }
    }
    opj_cparameters_t params;
    opj_set_default_encoder_parameters(&params);
    // Lossless: one layer, reversible wavelet, no rate limit.
    params.tcp_numlayers = 1;
    params.tcp_rates[0] = 0;
    params.cp_disto_alloc = 1;
    // Turns on the colour transform across the three components.
    params.tcp_mct = 1;
    // Each resolution halves the picture; a small one allows fewer.
    int levels = 1;
    // One level, plus one for each halving of the shorter side while it is at least 2, up to 6. A
    // shorter side of 20 gives 5 (20, 10, 5, 2), 32 or more gives 6, and 1 gives 1.
    for (int side = std::min(w, h); side >= 2 && levels < 6; side /= 2)
        ++levels;
    params.numresolution = levels;
    std::string message;
    g.codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    QByteArray data;
    MemStream m {&data};
    g.stream = MakeStream(m, false);
    if (!g.codec || !g.stream) {
        error = "out of memory";
        return false;
    }
    opj_set_error_handler(g.codec, KeepMessage, &message);
    opj_set_warning_handler(g.codec, Ignore, nullptr);
    opj_set_info_handler(g.codec, Ignore, nullptr);
    if (!opj_setup_encoder(g.codec, &params, g.image) || !opj_start_compress(g.codec, g.image, g.stream) ||
        !opj_encode(g.codec, g.stream) || !opj_end_compress(g.codec, g.stream)) {
        error = "the JPEG 2000 encoder failed" + (message.empty() ? std::string() : " (" + message + ")");
        return false;
    }
    out = data;
    return true;
}

std::string Extension(const std::string& path)
{
    // Only the last path part is examined, so a dot in a folder name is not taken as an extension.
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // No dot, a leading dot as in '.png', or a trailing dot gives an empty extension. Otherwise it
    // is the text after the last dot, lower-cased: 'Photo.Tar.PNG' gives 'png'.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return std::string();
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

Support FormatSupport(const std::string& extension)
{
    const FormatRow* r = Find(extension);
    if (!r)
        return Support::Unknown;
    return r->writable ? Support::Writable : Support::ReadOnly;
}

std::string FormatName(const std::string& extension)
{
    const FormatRow* r = Find(extension);
    if (r)
        return r->name;
    // An unknown extension is named by its upper-case form: 'xyz' gives 'XYZ'.
    std::string up = extension;
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return up;
}

std::string WritableList()
{
    // Listed in table order with the aliases included: '.png, .jpg, .jpeg' and so on.
    std::string s;
    for (const FormatRow& r : kFormats)
        if (r.writable)
            s += (s.empty() ? "." : ", .") + std::string(r.ext);
    return s;
}

std::unique_ptr<CPageImage> Decode(const QByteArray& bytes, const std::string& extension, std::string& error)
{
    // JPEG 2000 rows have no Qt format, so they are handled first. Only 'jp2' is the file format;
    // 'j2k' and 'j2c' are bare codestreams.
    if (IsJpeg2000(extension))
        return DecodeJpeg2000(bytes, extension != "jp2", error);
    const FormatRow* r = Find(extension);
    if (!r) {
        error = extension.empty() ? "the name has no extension that names a picture format"
                                  : "'." + extension + "' names no picture format this program reads";
        return nullptr;
    }
    // A row without a Qt format, or whose Qt plugin is not installed, cannot be read.
    if (!r->qtFormat || !QImageReader::supportedImageFormats().contains(r->qtFormat)) {
        error = FormatName(extension) + " pictures cannot be read by this program";
        return nullptr;
    }
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // Qt's PNM reader takes every kind (P1 to P6), whichever of the letters
    // the extension says.
    QImageReader reader(&buffer, QByteArray(r->qtFormat));
    // The extension decides the format, so content in some other format fails instead of being
    // detected.
    reader.setAutoDetectImageFormat(false);
    QImage img = reader.read();
    if (img.isNull()) {
        error = "not a readable " + FormatName(extension) + " picture" +
                (reader.errorString().isEmpty() ? std::string() : " (" + reader.errorString().toStdString() + ")");
        return nullptr;
    }
    return std::make_unique<CPageImage>(std::move(img));
}

std::unique_ptr<CPageImage> Load(const std::string& path, std::string& error)
{
    const int fd = CXFile::OpenRegularFile(path);
    if (fd < 0) {
        error = CXFile::LastError();
        return nullptr;
    }
    QByteArray bytes;
    char buf[65536];
    // Reads to the end of the file in 64 KiB chunks and retries reads interrupted by a signal. On
    // a read error the descriptor is closed before returning.
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "'" + path + "': " + std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<qsizetype>(n));
    }
    ::close(fd);
    std::string why;
    auto img = Decode(bytes, Extension(path), why);
    if (!img)
        error = "'" + path + "': " + why;
    return img;
}

bool Encode(const QImage& image, const std::string& extension, QByteArray& out, std::string& error)
{
    // The checks run in this order: a known extension, a writable one, a picture, then the
    // encoder.
    const FormatRow* r = Find(extension);
    if (!r) {
        error = extension.empty() ? "no picture format named (use one of " + WritableList() + ")"
                                  : "'." + extension + "' names no picture format this program writes (use one of " +
                                        WritableList() + ")";
        return false;
    }
    if (!r->writable) {
        error = FormatName(extension) + " pictures can be read but not written (use one of " + WritableList() + ")";
        return false;
    }
    if (image.isNull()) {
        error = "there is no picture to write";
        return false;
    }
    if (IsJpeg2000(extension))
        return EncodeJpeg2000(image, extension != "jp2", out, error);
    // A writable row can still lack its Qt plugin at run time.
    if (!QImageWriter::supportedImageFormats().contains(r->qtFormat)) {
        error = "the " + FormatName(extension) + " writer is not installed (the Qt image format plugins)";
        return false;
    }
    // QBuffer grows by each write's size only.
    out.reserve(std::max<qsizetype>(out.size(), image.sizeInBytes() / 2));
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, r->qtFormat);
    // JPEG is written at quality 90; other formats keep the writer's default.
    if (std::string(r->qtFormat) == "jpeg")
        writer.setQuality(90);
    if (!writer.write(image)) {
        error = "the " + FormatName(extension) + " writer failed (" + writer.errorString().toStdString() + ")";
        return false;
    }
    return true;
}

bool WriteFileSafely(const std::string& path, const QByteArray& bytes, bool replace, std::string& error)
{
    CSafeReplace out(path);
    if (!out.Open() || !out.Write(bytes.constData(), static_cast<size_t>(bytes.size()))) {
        error = CXFile::LastError();
        return false;
    }
    // Commit is used when replacing is allowed, and CommitNew otherwise. If CommitNew fails and
    // the path exists, the error says so and points at --force.
    if (replace ? out.Commit() : out.CommitNew())
        return true;
    error = !replace && CXFile::FileExists(path) ? "'" + path + "': it exists (use --force to replace it)"
                                                 : CXFile::LastError();
    return false;
}

bool Save(const QImage& image, const std::string& path, bool replace, std::string& error)
{
    QByteArray bytes;
    std::string why;
    // Encoding into memory first means a failed encode never reaches the file.
    if (!Encode(image, Extension(path), bytes, why)) {
        error = "'" + path + "': " + why;
        return false;
    }
    return WriteFileSafely(path, bytes, replace, error);
}

} // namespace pageimage

std::unique_ptr<IPageImage> CPageImageLoader::Load(const std::string& path)
{
    // stat sorts the path three ways: absent (ENOENT), a regular file, or anything else, which is
    // read each time and never remembered.
    struct stat st {};
    const bool found = ::stat(path.c_str(), &st) == 0;
    const bool absent = !found && errno == ENOENT;
    const bool known = found && S_ISREG(st.st_mode);
    // A file that is still not there fails as it did: a page asks for a
    // missing icon once for every event that shows it.
    if (absent) {
        // The remembered error is used only while the path is still absent. Once the file appears,
        // it is read again.
        auto gone = m_missing.find(path);
        if (gone != m_missing.end()) {
            m_sLastError = gone->second;
            return nullptr;
        }
    }
    if (known) {
        auto it = m_read.find(path);
        if (it != m_read.end()) {
            const CRead& r = it->second;
            // The cached picture is reused only when device, inode, size and modification time to
            // the nanosecond all match. Otherwise the entry is dropped and the file is read again.
            if (r.device == st.st_dev && r.inode == st.st_ino && r.size == st.st_size &&
                r.seconds == st.st_mtim.tv_sec && r.nanoseconds == st.st_mtim.tv_nsec)
                return std::make_unique<CPageImage>(r.image);
            m_read.erase(it);
        }
    }
    std::string error;
    auto img = pageimage::Load(path, error);
    if (!img) {
        m_sLastError = error;
        // Only a missing file is remembered as failing. Other failures are tried again on the next
        // call.
        if (absent)
            m_missing[path] = error;
        return nullptr;
    }
    // Remembered as the file was before it was read: a change while reading
    // shows as a different time next time.
    if (known)
        m_read[path] = CRead {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                              static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                              static_cast<long long>(st.st_mtim.tv_nsec), img->Image()};
    return img;
}

std::unique_ptr<IPageImage> CPageImageLoader::LoadIcon(const std::string& path, bool grey, int brightness)
{
    // A failed read, or a picture of another class, is returned as it came.
    std::unique_ptr<IPageImage> read = Load(path);
    auto* picture = dynamic_cast<CPageImage*>(read.get());
    if (!picture || picture->Image().isNull())
        return read;
    // One entry per path, greyness and brightness. A cached read hands back the same image data,
    // so its cache key matches and the stored icon is reused.
    CIcon& icon = m_icons[{path, grey, brightness}];
    // A picture read again (the file changed) has another key.
    if (icon.image.isNull() || icon.source != picture->Image().cacheKey())
        icon = CIcon {picture->Image().cacheKey(), CPageImage::IconPixels(picture->Image(), grey, brightness)};
    return std::make_unique<CPageImage>(icon.image);
}
