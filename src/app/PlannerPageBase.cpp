/*
 * Keeps the page cache's size and surface in step: Resize stores the new window size and ratio
 * and, when both sides are positive, rebuilds the surface and marks the cache stale.
 */
#include "app/PlannerPageBase.h"

#include <cmath>

CPlannerPageBase::~CPlannerPageBase() { ReleaseSurface(); }

bool CPlannerPageBase::Resize(int width, int height, double ratio)
{
    if (ratio <= 0)
        ratio = 1.0;
    if (width == m_iWidth && height == m_iHeight && ratio == m_dRatio)
        return false;
    m_iWidth = width;
    m_iHeight = height;
    m_dRatio = ratio;
    if (width > 0 && height > 0) {
        CreateSurface();
        m_bStale = true;
    }
    return true;
}

void CPlannerPageBase::CreateSurface()
{
    ReleaseSurface();
    // Device pixels round to nearest: 301 window pixels at ratio 1.5 give lround(451.5) = 452.
    const int w = static_cast<int>(std::lround(m_iWidth * m_dRatio));
    const int h = static_cast<int>(std::lround(m_iHeight * m_dRatio));
    // Opaque: the paper is filled white before every draw.
    m_surface = QImage(w, h, QImage::Format_RGB32);
    if (!m_surface.isNull())
        m_surface.setDevicePixelRatio(m_dRatio);
}

void CPlannerPageBase::ReleaseSurface() { m_surface = QImage(); }
