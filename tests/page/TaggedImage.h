#pragma once

// A picture of a size and nothing else, for page tests. The kind of icon
// made of it shows in its width: 100, plus 10 when grey, plus the
// brightness; so a recorded drawing says which one was drawn.

#include "page/PlannerDC.h"

#include <memory>

class TaggedImage : public IPageImage
{
public:
    TaggedImage(int w, int h) : m_w(w), m_h(h) {}
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    std::unique_ptr<IPageImage> Resampled(int w, int h) const override { return std::make_unique<TaggedImage>(w, h); }
    std::unique_ptr<IPageImage> AsIcon(bool grey, int brightness) const override
    {
        return std::make_unique<TaggedImage>(100 + (grey ? 10 : 0) + brightness, m_h);
    }
    std::unique_ptr<IPageImage> Copy() const override { return std::make_unique<TaggedImage>(*this); }

private:
    int m_w, m_h;
};
