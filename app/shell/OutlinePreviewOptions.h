#pragma once

#include "QZVObject.h"

// Which parts of the outline smoothing's result the view shows.
class OutlinePreviewOptions : public QZVObject {
public:
    OutlinePreviewOptions() { SetDefaults(); }
    // The unsmoothed outline on, the other four off.
    void SetDefaults()
    {
        m_originalOutline = true;
        m_endPoints = m_lines = m_arcs = m_bsplines = false;
    }

    bool m_originalOutline = true;
    bool m_endPoints = false;
    bool m_lines = false;
    bool m_arcs = false;
    bool m_bsplines = false;
};
