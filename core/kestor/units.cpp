// The units table: per physical quantity the internal unit of the solver and
// the units a user may choose for display, each with its factor from the
// internal unit. Strain is held as true strain and shown either as true strain
// or as engineering strain in per cent.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "UnitFactors.h"
#include "kestor.h"

namespace {

struct Unit {
  const char* name;
  double perInternal;  // display value = internal value * perInternal
};

using namespace kestor;

const Unit kLength[] = {{"in", 1.0},
                        {"mm", kMillimetresPerInch},
                        {"cm", kCentimetresPerInch},
                        {"m", kMetresPerInch},
                        {"ft", kFeetPerInch}};
const Unit kStress[] = {{"psi", 1.0},
                        {"ksi", 0.001},
                        {"MPa", kMegapascalsPerPsi},
                        {"N/mm2", kMegapascalsPerPsi},
                        {"kPa", kPascalsPerPsi * 1e-3},
                        {"Pa", kPascalsPerPsi},
                        {"bar", kPascalsPerPsi * 1e-5}};
const Unit kForce[] = {{"lbf", 1.0},
                       {"N", kNewtonsPerPoundForce},
                       {"kN", kNewtonsPerPoundForce * 1e-3},
                       {"kgf", kKilogramsPerPound}};
const Unit kEnergy[] = {{"in.lb", 1.0},
                        {"J", kJoulesPerInchPound},
                        {"N.mm", kJoulesPerInchPound * 1e3},
                        {"ft.lb", kFeetPerInch}};
const Unit kStrain[] = {{"true", 1.0}, {"%", 1.0}};  // per cent is converted by formula

struct Row {
  const char* name;
  const Unit* units;
  std::size_t count;
  std::size_t selected;
};

Row gRows[GF_UNITS_ROWS] = {
    {"length", kLength, std::size(kLength), 0}, {"stress", kStress, std::size(kStress), 0},
    {"force", kForce, std::size(kForce), 0},     {"energy", kEnergy, std::size(kEnergy), 0},
    {"strain", kStrain, std::size(kStrain), 0},
};

Row* rowOf(int row) {
  if (row < 1 || row > GF_UNITS_ROWS) {
    gfLog("units table: no row %d\n", row);
    return nullptr;
  }
  return &gRows[row - 1];
}

bool percentStrain(int row) {
  return row == GF_UNITS_STRAIN && gRows[row - 1].selected == 1;
}

}  // namespace

int gfSelectUnit(int row, const char* unitName) {
  Row* r = rowOf(row);
  if (r == nullptr) return 1;
  if (unitName == nullptr) {
    r->selected = 0;
    return 0;
  }
  for (std::size_t i = 0; i < r->count; ++i) {
    if (std::strcmp(r->units[i].name, unitName) == 0) {
      r->selected = i;
      return 0;
    }
  }
  gfLog("units table: unknown %s unit '%s'\n", r->name, unitName);
  return 1;
}

// Reads the keys "units-<row name>" of the user configuration.
void gfSelectUnitsFromConfig() {
  for (int row = 1; row <= GF_UNITS_ROWS; ++row) {
    std::string key = std::string("units-") + gRows[row - 1].name;
    if (const char* value = gfGetUserConfig(key.c_str())) gfSelectUnit(row, value);
  }
}

double gfConvertToInternal(double value, int row) {
  Row* r = rowOf(row);
  if (r == nullptr) return value;
  if (percentStrain(row)) return value <= -99.0 ? -5.0 : std::log(1.0 + value / 100.0);
  return value / r->units[r->selected].perInternal;
}

double gfConvertFromInternal(double value, int row) {
  Row* r = rowOf(row);
  if (r == nullptr) return value;
  if (percentStrain(row)) return (std::exp(value) - 1.0) * 100.0;
  return value * r->units[r->selected].perInternal;
}

const char* gfUnitRowName(int row) {
  return row >= 1 && row <= GF_UNITS_ROWS ? gRows[row - 1].name : "";
}

const char* gfUnitName(int row) {
  return row >= 1 && row <= GF_UNITS_ROWS ? gRows[row - 1].units[gRows[row - 1].selected].name : "";
}
