// Seconds a run spends in each of its stages, summed over the steps, for the
// summary's debug lines (QZVDEBUG above 0) and the benchmark.
#pragma once

#include <array>
#include <chrono>

namespace kolvex {

enum class Stage { Input, Elements, Elimination, BackSubstitution, Results, Output };
constexpr int kStages = 6;

class StageClock {
 public:
  // The time between its making and its end goes to the stage.
  class Span {
   public:
    Span(StageClock& clock, Stage stage) : clock_(clock), stage_(stage), t0_(std::chrono::steady_clock::now()) {}
    ~Span() { clock_.add(stage_, std::chrono::steady_clock::now() - t0_); }
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;

   private:
    StageClock& clock_;
    Stage stage_;
    std::chrono::steady_clock::time_point t0_;
  };

  void add(Stage stage, std::chrono::steady_clock::duration d) {
    seconds_[static_cast<std::size_t>(stage)] += std::chrono::duration<double>(d).count();
  }
  double seconds(Stage stage) const { return seconds_[static_cast<std::size_t>(stage)]; }
  // The stage's name as the summary line gives it.
  static const char* name(Stage stage) {
    static const char* const names[kStages] = {"input and checks", "element loop", "elimination",
                                               "back-substitution", "results", "output"};
    return names[static_cast<std::size_t>(stage)];
  }

 private:
  std::array<double, kStages> seconds_{};
};

}  // namespace kolvex
