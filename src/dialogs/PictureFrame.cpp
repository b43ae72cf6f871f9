/*
 * Loads a data-folder picture once, at construction, and paints it scaled into the contents
 * rectangle; a failed load is logged and leaves nothing drawn.
 */
#include "dialogs/PictureFrame.h"

#include "foundation/Log.h"
#include "foundation/XSystem.h"
#include "page/qt/PageImage.h"

#include <QPainter>

CPictureFrame::CPictureFrame(const char* relativePath, QSize size, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFixedSize(size);
    const std::string path = CXSystem::FindDataFile(relativePath);
    std::string error;
    // An empty path means the file was not found, so no load is tried and the log names the
    // relative path rather than a loader error.
    std::unique_ptr<CPageImage> picture = path.empty() ? nullptr : pageimage::Load(path, error);
    if (picture)
        m_picture = picture->Image();
    else
        CLog::Instance().Write("Error: picture: %s\n",
                               path.empty() ? (std::string(relativePath) + " not found").c_str() : error.c_str());
}

void CPictureFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(contentsRect(), m_picture);
}
