/*
 * Copies points without their place in a list: next, prev and normal keep their defaults, so a
 * copy must be linked anew.
 */
#include "ModelPoint.h"

ModelPoint::ModelPoint() = default;

ModelPoint::ModelPoint(const ModelPoint& other)
    : QZVObject(other),
      id(other.id),
      x(other.x),
      y(other.y),
      z(other.z),
      u(other.u),
      v(other.v),
      tag(other.tag),
      work{other.work[0], other.work[1], other.work[2]},
      flag(other.flag) {}

ModelPoint::~ModelPoint() = default;

ModelPoint* model_point_copy(const ModelPoint* point) {
    return point ? new ModelPoint(*point) : nullptr;
}
