// The mild steel of the generated test parts (deck values in psi and inch).
#pragma once

#include "QZVMaterial.h"

namespace kolvex::test {

inline void set_test_steel(QZVMaterial& steel, double thickness) {
  steel.m_modulusE = 30.0e6;
  steel.m_poisson = 0.3;
  steel.m_yieldStress = 21755.0;
  steel.m_n = 0.22;
  steel.m_r = 1.65;
  steel.m_K = 78000.0;
  steel.m_thickness = thickness;
  steel.m_friction = 0.1;
}

}  // namespace kolvex::test
