#pragma once
// The page cache of a view: an off-screen picture of the paper as last
// drawn. Plain repaints and scrolling copy it; the page is drawn into it
// again only when it is stale (no surface yet, its content out of date, or a
// resize waiting for a rebuild). On a high-density screen the surface has
// device pixels (size x device pixel ratio), so the copy is sharp.

#include <QImage>

class CPlannerPageBase
{
public:
    CPlannerPageBase() = default;
    virtual ~CPlannerPageBase();
    CPlannerPageBase(const CPlannerPageBase&) = delete;
    CPlannerPageBase& operator=(const CPlannerPageBase&) = delete;

    // Sizes the cache in window pixels at ratio device pixels each. Nothing
    // happens when nothing changed; otherwise the size is kept and, when
    // both sides are positive, a new surface is made and the cache is
    // stale. True when the size or ratio changed.
    bool Resize(int width, int height, double ratio = 1.0);
    bool IsStale() const { return m_surface.isNull() || m_bStale || m_bResizePending; }
    void MarkStale(bool on) { m_bStale = on; }
    void SetResizePending(bool on) { m_bResizePending = on; }
    bool IsResizePending() const { return m_bResizePending; }

    // Window pixels; -1 until first sized.
    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    double Ratio() const { return m_dRatio; }
    // The surface (device pixels, its device pixel ratio set); null until sized.
    QImage& Surface() { return m_surface; }
    const QImage& Surface() const { return m_surface; }

protected:
    // Releases any old surface, then makes one of Width() x Height() window
    // pixels at Ratio().
    virtual void CreateSurface();
    virtual void ReleaseSurface();

private:
    QImage m_surface;
    int m_iWidth = -1;
    int m_iHeight = -1;
    double m_dRatio = 1.0;
    bool m_bStale = true;
    bool m_bResizePending = false;
};
