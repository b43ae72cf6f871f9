#pragma once
// A frame that draws a picture from the data folder scaled into its
// rectangle (the About box and the start-up dialogs). A picture that cannot
// be read leaves the frame empty and is written to the log.

#include <QFrame>
#include <QImage>

class CPictureFrame : public QFrame
{
public:
    // relativePath: below the data folder, e.g. "Images/KS13128a.jpg".
    CPictureFrame(const char* relativePath, QSize size, QWidget* parent = nullptr);

    bool HasPicture() const { return !m_picture.isNull(); }
    const QImage& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};
