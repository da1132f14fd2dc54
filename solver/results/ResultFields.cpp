/*
 * Formats numbers into fixed-width fields and keeps account of those that could not be written
 * properly. Each formatter builds its text, tests it with fits and passes a bad one to failed,
 * which still returns the text, so callers must watch the failure count. Only the first failure is
 * described, which makes the order of formatting and merging matter.
 */
#include "results/ResultFields.h"

#include <cmath>
#include <cstdio>

namespace kolvex {

namespace {

std::string shown(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0.0 ? "Infinity" : "-Infinity";
  char number[40];
  std::snprintf(number, sizeof number, "%.6g", value);
  return number;
}

}  // namespace

// The number formatters fill a field with asterisks when the value is too wide, so an asterisk is
// the sign of overflow.
bool ResultFields::fits(const std::string& field, bool finite) {
  return finite && field.find('*') == std::string::npos;
}

std::string ResultFields::failed(std::string field, bool finite, const std::string& value, int w,
                                 const char* quantity) {
  if (failures_++ == 0) {
    first_ = std::string("the ") + quantity;
    if (kind_ != nullptr) first_ += std::string(" of ") + kind_ + " " + std::to_string(label_);
    first_ += finite ? ", " + value + ", does not fit its " + std::to_string(w) + " columns"
                     : " is no number (" + value + ")";
  }
  return field;
}

// Call it in output order: a failure already held here stays the first one.
void ResultFields::merge(const ResultFields& later) {
  if (later.kind_ != nullptr) {
    kind_ = later.kind_;
    label_ = later.label_;
  }
  if (failures_ == 0) first_ = later.first_;
  failures_ += later.failures_;
}

// The value is put into words only for a field that failed.
std::string ResultFields::F(double value, int w, int d, const char* quantity) {
  std::string field = fmtF(value, w, d);
  if (fits(field, std::isfinite(value))) return field;
  return failed(std::move(field), std::isfinite(value), shown(value), w, quantity);
}

std::string ResultFields::wideF(double value, int w, int d, const char* quantity) {
  // Widening goes one column at a time, up to 40. With w = 10 and d = 3, 12345678.5 needs 12
  // columns and ends as 12345678.500.
  std::string field = fmtF(value, w, d);
  while (std::isfinite(value) && field.find('*') != std::string::npos && w < 40) field = fmtF(value, ++w, d);
  if (fits(field, std::isfinite(value))) return field;
  return failed(std::move(field), std::isfinite(value), shown(value), w, quantity);
}

std::string ResultFields::D(double value, int w, int d, const char* quantity) {
  // Below the field's smallest exponent a value is written as zero, as it rounds.
  if (std::fabs(value) < 1e-99) value = 0.0;
  std::string field = fmtE(value, w, d, 'D');
  if (fits(field, std::isfinite(value))) return field;
  return failed(std::move(field), std::isfinite(value), shown(value), w, quantity);
}

std::string ResultFields::I(long value, int w, const char* quantity) {
  std::string field = fmtI(value, w);
  if (fits(field, true)) return field;
  return failed(std::move(field), true, std::to_string(value), w, quantity);
}

}  // namespace kolvex
