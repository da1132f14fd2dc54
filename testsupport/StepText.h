#pragma once

#include <string>

namespace testsupport {

// One instance of a STEP file's text damaged as the damage sweep damages it:
// dropped, or overwritten with asterisks.
struct StepDamage {
    std::string text;  // the file with the instance damaged; empty when none fits
    long label = 0;    // the instance damaged (#label)
    long referrer = 0; // the first other instance that names it
};

// The first instance of the entity ("VECTOR") whose first referrer is of the
// entity referredBy (any when empty), dropped or overwritten with asterisks.
StepDamage DamageStepInstance(const std::string& step, const std::string& entity, bool stars = false,
                              const std::string& referredBy = "");

}  // namespace testsupport
