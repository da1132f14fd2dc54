/*
 * Defines the light's virtual destructor out of line; it has nothing to release.
 */
#include "LightSource.h"

LightSource::~LightSource() = default;
