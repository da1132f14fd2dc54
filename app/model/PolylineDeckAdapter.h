#pragma once

#include "QZVZviBasicBCWriter.h"

// Turns the part model's polylines into deck lines and back: a vertex point
// carries flag 1, a traced point 0; the closed and traced flags pack into the
// deck line's flag word (1 closed, 2 traced).
class PolylineDeckAdapter : public ZviLineAdapter {
public:
    ZviLine ToDeck(const QZVObject* line) const override;
    QZVObject* FromDeck(const ZviLine& line) const override;
};
