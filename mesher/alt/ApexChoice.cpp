#include "alt/ApexChoice.h"

namespace pellum::alt {

void choose_front_apex(const FrontApexContext&, const FrontSegmentData&, ApexChoice& choice) {
  choice = ApexChoice{};
}

void choose_apex_at_second_ideal_point(const FrontApexContext&, const FrontSegmentData&, double,
                                       double, ApexChoice& choice) {
  choice.kind = ApexKind::None;
}

void choose_apex_by_wider_search(const FrontApexContext&, const FrontSegmentData&,
                                 ApexChoice& choice) {
  choice.kind = ApexKind::None;
}

}  // namespace pellum::alt
