#pragma once

#include "QZVObject.h"

#include <cstdint>

// A point of a curve (free curve, trim loop or display curve) or a free point
// of the surface model. Points of one curve form an intrusive doubly linked list.
class ModelPoint : public QZVObject {
public:
    ModelPoint();
    // Copies id, position, parameters, tag, first work triple and flag; the
    // second work triple (the cached normal) and the links start empty.
    ModelPoint(const ModelPoint& other);
    ModelPoint& operator=(const ModelPoint&) = delete;
    ~ModelPoint() override;

    int32_t id = -1;
    float x = 0.0f, y = 0.0f, z = 0.0f;  // model-space position
    float u = 0.0f, v = 0.0f;            // parameters on the owning surface
    int32_t tag = 0;
    int32_t work[3] = {0, 0, 0};
    float normal[3] = {0.0f, 0.0f, 0.0f};  // cached unit surface normal, 0 until computed
    int32_t flag = 0;
    ModelPoint* next = nullptr;
    ModelPoint* prev = nullptr;
};

// A new point with the source's id, position, parameters, tag, work triple and flag.
ModelPoint* model_point_copy(const ModelPoint* point);
