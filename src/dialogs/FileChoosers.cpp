/*
 * Both choosers take the same path: the start folder comes from the current value or from a
 * fallback folder setting, the prompt service shows an open-file dialog with the converted filter,
 * and a chosen path with no extension gets the chooser's default one. The icon chooser then
 * rewrites the path through the settings table, and refuses it with a warning when it cannot be
 * written into a category line.
 */
#include "dialogs/FileChoosers.h"

#include "dialogs/NameCheck.h"
#include "dialogs/PromptService.h"
#include "foundation/XSysVar.h"

#include <QFileInfo>

namespace choosers {

namespace {

constexpr const char* kTitle = "Open";

QString WithExtension(const QString& path, const char* extension)
{
    // Only a path with no suffix at all is extended: "/pics/logo" becomes "/pics/logo.jpg", while
    // "/pics/logo.png" is returned as it is.
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + QLatin1String(extension);
}

std::optional<QString> Choose(QWidget* parent, CXSysVar& vars, const QString& current, const char* fallbackSetting,
                              const QString& filter, const char* extension)
{
    std::optional<QString> chosen =
        prompt::CPromptService::Instance().OpenFile(parent, QString::fromLatin1(kTitle),
                                                    StartFolder(vars, current, fallbackSetting),
                                                    prompt::QtFilter(filter), QString::fromLatin1(extension));
    // A cancelled dialog and an empty chosen path both count as no choice.
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return WithExtension(*chosen, extension);
}

} // namespace

QString LogoFilter()
{
    return QStringLiteral("Image Files (%1)|%2|All Files (*.*)|*.*||")
        .arg(QStringLiteral("bmp,gif,jpg,png,mng,tga,pcx,wbmp,wmf,j2k,jbg,j2c,pgx,pnm,ras"),
             QStringLiteral("*.bmp;*.gif;*.jpg;*.png;*.mng;*.tga;*.pcx;*.wbmp;*.wmf;*.j2k;*.jbg;*.j2c;*.pgx;*.pnm;*.ras"));
}

QString IconFilter()
{
    return QStringLiteral("Image Files (ico,gif,jpg,png)|*.ico;*.gif;*.jpg;*.png;*.tif|All Files (*.*)|*.*||");
}

QString StartFolder(CXSysVar& vars, const QString& current, const char* fallbackSetting)
{
    // With no current value, the fallback setting is expanded as a reference, for example
    // "LogoDir" as "$(LogoDir)".
    if (current.isEmpty())
        return QString::fromStdString(vars.ExpandPath(std::string("$(") + fallbackSetting + ")"));
    const QString expanded = QString::fromStdString(vars.ExpandPath(current.toStdString()));
    const qsizetype slash = expanded.lastIndexOf(QLatin1Char('/'));
    // Keeps everything up to and including the last slash, so "/home/u/pics/a.jpg" gives
    // "/home/u/pics/". A path with no slash gives an empty folder.
    return slash < 0 ? QString() : expanded.left(slash + 1);
}

std::optional<QString> ChooseLogo(QWidget* parent, CXSysVar& vars, const QString& current)
{
    return Choose(parent, vars, current, "LogoDir", LogoFilter(), kLogoExtension);
}

std::optional<QString> ChooseIcon(QWidget* parent, CXSysVar& vars, const QString& current)
{
    std::optional<QString> chosen = Choose(parent, vars, current, "IconDir", IconFilter(), kIconExtension);
    if (!chosen)
        return std::nullopt;
    // The refusal check runs on the contracted path, because that is the form that gets stored.
    const QString path = QString::fromStdString(vars.Contract(chosen->toStdString(), "IconDir"));
    // The path is written bare into the category's line.
    if (!namecheck::Accept(parent, namecheck::IconPathRefusal(path)))
        return std::nullopt;
    return path;
}

} // namespace choosers
