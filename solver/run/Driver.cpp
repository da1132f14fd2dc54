#include "run/Driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/DeckRecords.h"
#include "kestor.h"
#include "base/RunFiles.h"
#include "binder/Binder.h"
#include "frontal/Interf.h"
#include "model/Checks.h"
#include "model/Input.h"
#include "results/BlankCheck.h"
#include "results/Results.h"
#include "run/ControlLine.h"

namespace kolvex {

namespace {

std::string twoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v % 100);
  return b;
}

void allocationFailure(Solver& s, int code) {
  report_failure(s, {" error in allocation of memory in main"}, " error =", code);
}

// First batch of model arrays, sized from the control line.
int allocateFirstBatch(Solver& s) {
  int code = 0;
  const long nelem = s.nelem, npoin = s.npoin, nvfix = s.nvfix;
  if (!(s.lnods.allocate(9, nelem) && s.lsign.allocate(nelem) && s.elreal.allocate(nelem) &&
        s.ppad.allocate(9, nelem)))
    code = 70;
  if (!s.props.allocate(static_cast<long>(s.nmats) + 1, 21, 1, 1, 0)) code = 71;
  if (!s.eload.allocate(s.nevab, nelem)) code = 72;
  if (!(s.ifpre.allocate(2 * npoin) && s.nodlab.allocate(npoin))) code = 73;
  if (s.ntrzon > 0 && !s.trzhead.allocate(2, s.ntrzon)) code = 76;
  if (s.ntabd > 0 && !s.ltabd.allocate(3, s.ntabd)) code = 77;
  if (!(s.nelnod.allocate(npoin) && s.kfrinc.allocate(nelem))) code = 78;
  if (!(s.nfront.allocate(nelem) && s.nnodel.allocate(nelem))) code = 79;
  if (nvfix != 0 && !s.nofix.allocate(nvfix)) code = 701;
  if (nvfix != 0 && !(s.presc.allocate(5, nvfix) && s.pcomp.allocate(2, nvfix))) code = 702;
  return code;
}

int allocateSecondBatch(Solver& s) {
  int code = 0;
  const long nelem = s.nelem;
  if (!(s.eloadSaved.allocate(s.nevab, nelem) && s.work.estif.allocate(s.nevab, s.nevab))) code = 706;
  if (!s.elang.allocate(nelem)) code = 707;
  if (!s.prior.allocate(3, 2, 9, nelem)) code = 708;
  if (!s.lnodt.allocate(nelem, 9)) code = 709;
  return code;
}

// The closing status lines of a successful run: written only once every other
// file is, so that no run says it completed over a file it could not write.
struct Completion {
  std::vector<std::pair<int, std::string>> lines;  // code and text of each status line
  std::string last;                                // the closing line, without console copy
};

// The run's end: the result files first, so that a failure to write them still
// reaches the status file and the summary; the summary last. "Error" reaches the
// console only once the summary stands: the desktop stops the run when it reads
// it, and the summary tells the user why. The closing lines of a successful run
// follow the files it wrote, so that no run says it completed over a file it
// could not write.
void errorExit(Solver& s, int& merror, const Completion& completion = {}) {
  release_scratch(s);
  // A failed run leaves the result file as it was.
  if (merror != 0) s.res.restart();
  close_run_files(s, merror);
  if (merror == 0 && !completion.lines.empty()) {
    for (const auto& [code, text] : completion.lines) status_line(s, 0, code, text, false);
    s.jad.line(completion.last);
  }
  if (merror != 0) {
    s.sum.free("merror=" + freeI(merror));
    s.jad.free("3 3001 Error");
  }
  if (!s.jad.close()) {
    const bool first = merror == 0;
    write_failure(s, s.jad, merror);
    if (first) s.sum.free("merror=" + freeI(merror));
  }
  // A failed run gives no figures: those of its steps, written as they passed,
  // go again, so that no reader takes them for the run's result.
  if (merror != 0) {
    for (auto span = s.summaryFigures.rbegin(); span != s.summaryFigures.rend(); ++span)
      s.sum.erase(span->first, span->second);
  }
  if (!s.sum.close()) {
    std::fprintf(stderr, "%s\n", s.sum.error().c_str());
    if (merror == 0) merror = kErrWriteFile;
  }
  if (merror != 0) {
    // The code itself, which the exit status cannot carry above 127.
    s.con.free("merror=" + freeI(merror));
    s.con.free("Error");
  } else {
    for (const auto& line : completion.lines) s.con.free(line.second);
  }
}

// Welded blanks, or in their place the records and separators of two blocks.
bool weldedBlanks(Solver& s, int& merror) {
  std::string record;
  if (s.nwelded != 0) {
    twbread(s, merror, 9, s.nelem);
    if (merror != 0) return false;
    read_deck_line(s, s.deck, s.dbg, 0, record, 1);
    return true;
  }
  const int pattern[] = {0, 1, 0, 1};
  for (int skip : pattern) {
    read_deck_line(s, s.deck, s.dbg, skip, record, 1);
    if (s.deckReadStatus != 0) break;
  }
  return true;
}

bool frictionBlock(Solver& s, int& merror) {
  std::string record;
  s.friction = 0.10000000149011612;
  read_deck_line(s, s.deck, s.dbg, 0, record, 1);
  if (s.deckReadStatus != 0) return true;  // the deck has ended: the default stays
  double mu = s.friction;
  FreeRead r(s, s.deck, "the friction block", true);
  r >> mu;
  if (!r) {
    merror = kErrFriction;
    s.dbg.free("Fatal error:  Friction table should not be empty");
    s.sum.free("Fatal error: Friction table should not be empty");
    return false;
  }
  if (mu < 0.0) {
    report_failure(s, {"Wrong friction data: the friction coefficient" + freeD(mu) + " must not be negative"},
                   " merror =", kErrFrictionValue);
    merror = kErrFrictionValue;
    return false;
  }
  s.friction = mu;
  read_deck_line(s, s.deck, s.dbg, 1, record, 1);
  return true;
}

// The seconds of each stage, summed over the steps, at a debug level above 0.
void stageLines(Solver& s) {
  s.sum.empty();
  s.sum.line(fmtX(1) + "Seconds by stage:");
  double total = 0.0;
  for (int k = 0; k < kStages; ++k) {
    const Stage stage = static_cast<Stage>(k);
    total += s.stages.seconds(stage);
    std::string name = StageClock::name(stage);
    name.resize(20, ' ');
    s.sum.line(fmtX(3) + name + fmtF(s.stages.seconds(stage), 12, 3));
  }
  s.sum.line(fmtX(3) + std::string("all stages").append(10, ' ') + fmtF(total, 12, 3));
}

}  // namespace

namespace {

// A piece facing away starts turned over: with no step it has no blank, and
// one step turns it back without developing it (unless the steps go on until
// they converge, or the start is a reference result's). One that curves round
// the draw direction is developed on past the deck's steps until its blank
// settles (results/BlankCheck).
bool stepsForFacing(Solver& s, int& merror, bool convergenceMode) {
  if (s.facing.awayPieces == 0) return true;
  if (!convergenceMode && s.ctl[7] != 1) {
    const std::string why = facing_away_refusal(s.facing, s.nstep, false);
    if (!why.empty()) {
      s.con.free(why);
      report_failure(s, {why}, " merror =", kErrFacingAway);
      merror = kErrFacingAway;
      return false;
    }
  }
  if (s.facing.curvedPieces > 0 && s.nstep > 0) {
    s.settleFrom = convergenceMode ? 1 : s.nstep;
    if (!convergenceMode) s.nstep = std::max(s.nstep, kMostSettlingSteps);
    if (s.stepLimit > 0 && s.nstep > s.stepLimit) s.nstep = s.stepLimit;
  }
  return true;
}

void run(Solver& s, const RunArguments& args) {
  int& merror = s.merror;
  s.deckPath = trimRight(copy_text_field(args.deckPath, 256, 256));
  s.baseName = trimRight(copy_text_field(args.baseName, 256, 256));
  s.resultPath = trimRight(copy_text_field(args.resultPath, 256, 256));
  s.solverFolder = trimRight(copy_text_field(args.solverFolder, 256, 256));
  s.versionText = trimRight(copy_text_field(args.version, 80, 80));
  s.versionField = s.versionText + " - November 2000";
  s.ram = args.ram;
  s.reclFlag = args.reclFlag;
  if (!s.con.isOpen()) s.con.attachConsole();

  open_run_files(s, merror);
  if (merror != 0) return errorExit(s, merror);

  std::optional<StageClock::Span> inputStage(std::in_place, s.stages, Stage::Input);
  s.sum.free("Kolv_3D version number:  " + s.versionField);
  s.sum.free("Kolv_3D Input File :  " + s.deckPath);
  status_line(s, 0, 1788, "Welcome to Kolvex", true);
  status_line(s, 0, 1789, "Version " + s.versionText, true);

  s.start = now_datetime();
  s.scratchPrefix = s.solverFolder + "zz_" + s.baseName + "_" + twoDigits(s.start.hour) + twoDigits(s.start.minute) +
                    twoDigits(s.start.second);

  s.npoin = 0;
  merror = 0;
  read_control_line(s, merror);
  if (merror != 0) return errorExit(s, merror);

  s.sum.empty();
  s.sum.line(fmtX(1) + "Maximum number of nodes:   " + fmtI(s.npoin, 9));
  s.sum.line(fmtX(1) + "Maximum number of elements:" + fmtI(s.nelem, 9));

  if (s.ctl[5] == 1) {
    open_binder_files(s, merror, s.deckPath);
    if (merror == 0) {
      std::string record;
      read_deck_line(s, s.bdeck, s.con, 1, record, 0);
      if (s.deckReadStatus != 0) {
        deck_read_failure(s, s.bdeck, kErrDeckEnd, "the binder deck has no separator record");
      } else {
        skip_record(s, s.bdeck, "the binder deck");
      }
    }
    if (merror == 0) {
      FreeRead r(s, s.bdeck, "the binder deck counts");
      r >> s.nbpoin >> s.nbelem;
    }
    if (merror == 0) binder_analysis(s, merror);
    s.bdeck.close();
    s.bres.close();
    if (merror != 0) return errorExit(s, merror);
  }

  status_line(s, 0, 1804, "The number of Elements for this problem  = " + fmtI(s.nelem, 8), true);
  status_line(s, 0, 1805, "The number of Nodes used in this problem = " + fmtI(s.npoin, 8), true);
  report_progress(s, 0, s.nelem, 1, 100);
  s.res.restart();

  s.ntotv = s.npoin > 0 && s.npoin < (1 << 30) ? 2 * s.npoin : 0;
  s.nevab = 18;
  merror = allocateFirstBatch(s);
  if (merror != 0) {
    allocationFailure(s, merror);
    return errorExit(s, merror);
  }

  s.istep0 = 0;
  input(s, merror, 9999, 2, s.nelem, s.nmats, 9, 21, 3, s.ngeos, 1);
  if (merror != 0) return errorExit(s, merror);

  if (s.ctl[5] == 1) s.sum.free("Curved binder analysis");
  if (s.ctl[23] == 1) s.sum.free("Auto-boundary conditions");
  if (s.ctl[11] != 0) s.sum.free("Advanced stress-strain iteration scheme");
  if (s.ctl[25] != 0) s.sum.free("Linear strain calculation");

  s.nstep = static_cast<int>(std::clamp(static_cast<long>(s.ctl[26]) + 3, 0L, 2147483647L));
  loads(s, s.nevab, 2, 1, merror);
  if (merror != 0) return errorExit(s, merror);
  udsscread(s, merror, s.nmats, s.nucurv);
  if (merror != 0) return errorExit(s, merror);

  if (!weldedBlanks(s, merror)) return errorExit(s, merror);
  check_materials(s, merror);
  if (merror != 0) return errorExit(s, merror);
  if (!frictionBlock(s, merror)) return errorExit(s, merror);

  if (s.ctl[8] == 1) {
    read_udb(s, merror);
    if (merror != 0) return errorExit(s, merror);
  }

  if (s.autoBend % 2 != 0) {
    s.sum.line("Auto bending is ON with friction coefficient " + fmtF(s.friction, 13, 2));
  } else {
    s.sum.free("Auto bending is OFF");
  }

  disp_bc(s, merror, s.nvfix, 2);
  if (merror != 0) return errorExit(s, merror);
  if (s.ctl[23] == 1) {
    auto_boundary_conditions(s, merror);
    if (merror != 0) return errorExit(s, merror);
  }

  merror = allocateSecondBatch(s);
  if (merror != 0) {
    allocationFailure(s, merror);
    return errorExit(s, merror);
  }
  if (s.stopBeforeSteps) return errorExit(s, merror);

  if (s.ctl[8] == 1 && s.nstep <= 2147483645) s.nstep += 2;
  s.istep = 0;
  if (s.ctl[7] != 0) outfrm(s, merror);

  s.sum.empty();
  if (s.istep0 != 0) s.sum.free("Iterations renewed after step" + freeI(s.istep0));
  if (merror != 0) return errorExit(s, merror);

  const bool convergenceMode = s.ctl[13] != 0;
  status_line(s, 0, 1806, "The number of steps is " + wideI(s.nstep, 3) + " and the number of stages is 1.",
              !convergenceMode);

  if (convergenceMode) {
    s.dnorm = 0;
    s.dnormPrev = 0;
    s.nstep = 50;
    s.converged = 0;
    s.dtol = 0.009999999776482582 * std::min(std::fabs(s.bbox[1] - s.bbox[0]), std::fabs(s.bbox[3] - s.bbox[2]));
  }

  if (s.stepLimit > 0 && s.nstep > s.stepLimit) s.nstep = s.stepLimit;
  if (!stepsForFacing(s, merror, convergenceMode)) return errorExit(s, merror);
  inputStage.reset();
  s.deckSteps = s.nstep;
  s.lastTurning = 0.0;
  for (s.istep = 1; s.istep <= s.nstep; ++s.istep) {
    status_line(s, 0, 1803, "*** Now Starting step " + wideI(static_cast<long>(s.istep) + s.istep0, 3) + " of stage 1",
                !convergenceMode);
    if (s.nvfix > 0 && s.istep > 1) {
      for (int k = 1; k <= s.nvfix; ++k) {
        for (int v = 1; v <= 3; ++v) s.presc(v, k) = 0.0;
      }
    }
    INTERF(s, merror);
    if (merror != 0) return errorExit(s, merror);

    for (int i = 1; i <= s.npoin; ++i) {
      s.cflat(1, i) += s.dplan(1, i);
      s.cflat(2, i) += s.dplan(2, i);
    }
    if (s.ctl[5] != 1) {
      if (s.ctl[10] == 2) {
        tubebind(s);
      } else {
        for (int i = 1; i <= s.npoin; ++i) {
          for (int k = 1; k <= 3; ++k) s.cbind(k, i) = s.cflat(k, i);
        }
      }
    } else {
      mapping_to_binder(s, merror);
      if (merror != 0) return errorExit(s, merror);
    }

    if (convergenceMode) {
      for (int i = 1; i <= s.npoin; ++i) s.dnorm += s.dplan(1, i) * s.dplan(1, i) + s.dplan(2, i) * s.dplan(2, i);
      s.sum.empty();
      s.sum.free("Step " + freeI(s.istep + s.istep0) + "  displ norm:" + freeD(s.dnorm) + "  tolerance:" +
                 freeD(s.dtol));
    }

    if (s.istep < s.nstep && s.ctl[8] == 1) {
      if (s.istep == 1) {
        s.sum.free(" ");
        s.sum.free("User Defined Blank Analysis is ON");
      }
      udb_main(s, s.nstep, merror);
      if (merror != 0) {
        s.sum.free("ERROR: User Defined Blank Analysis Failed");
        return errorExit(s, merror);
      }
    }

    {
      StageClock::Span stage(s.stages, Stage::Results);
      outfrm(s, merror);
    }
    if (merror != 0) s.sum.free("Program Stopped with error in -outfrm-");
    if (merror == kErrWriteFile || merror == kErrResultField || merror == kErrUnsoundBlank ||
        merror == kErrFacingAway) {
      return errorExit(s, merror);
    }
    // A curved piece facing away whose blank settled, past the deck's steps.
    if (s.settleFrom > 0 && !convergenceMode && s.settled && s.istep >= s.settleFrom && s.istep < s.nstep) {
      if (s.istep > s.settleFrom) s.sum.free(settled_note(s.istep, s.settleFrom));
      s.converged = 1;
      break;
    }

    if (s.istep < s.nstep && s.ctl[8] == 1) {
      udb_accept(s);
      if (s.ctl[5] != 1) {
        for (int i = 1; i <= s.npoin; ++i) {
          for (int k = 1; k <= 3; ++k) s.cbind(k, i) = s.cflat(k, i);
          s.cplan(1, i) = s.coord(1, i);
          s.cplan(2, i) = s.coord(2, i);
        }
      } else {
        mapping_to_binder(s, merror);
        if (merror == 0) mapping_to_unfolded_binder(s, merror);
        if (merror != 0) return errorExit(s, merror);
      }
    }

    if (convergenceMode) {
      s.con.line("step:" + fmtI(s.istep, 3) + fmtX(2) + "Dsip. Norm:" + fmtE(s.dnorm, 15, 7) + fmtX(2) + "Tol.:" +
                 fmtE(s.dtol, 15, 7));
      if (std::fabs(s.dnorm - s.dnormPrev) < s.dtol && (s.settleFrom == 0 || s.settled)) {
        s.converged = 1;
        break;
      }
      s.dnormPrev = s.dnorm;
      s.dnorm = 0;
    }
  }

  if (s.converged == 1 || s.nstep == 0) {
    s.noStepSolved = s.nstep == 0;
    s.nstep = s.istep;
    StageClock::Span stage(s.stages, Stage::Results);
    outfrm(s, merror);
  }

  // The result file is written whole before the run may say it completed.
  if (merror == 0) {
    StageClock::Span stage(s.stages, Stage::Output);
    if (!s.res.commit()) write_failure(s, s.res, merror);
  }
  if (merror == 0) {
    s.dbg.closeAndDelete();
  } else {
    if (merror == 4 || merror == 7 || merror == 8) {
      // The head alone, with the failure as its status, replaces the result file.
      write_result_header(s, merror);
      if (!s.res.commit()) write_failure(s, s.res, merror);
    }
    return errorExit(s, merror);
  }

  s.sum.empty();
  s.sum.free("Kolv_3D Output File:  " + s.resultPath);
  s.sum.empty();
  s.sum.line(date_line(s.start));
  s.sum.line(clock_line("starting at: ......... ", s.start));
  DateTime end = now_datetime();
  s.sum.line(clock_line("ending at: ........... ", end));
  int seconds = 0;
  elapsed_time(s.start, end, seconds);
  s.sum.line(clock_line("Total Execution Time : ", end));
  if (gfDebugLevel() > 0) stageLines(s);
  Completion completion;
  completion.lines = {{1811, "The current computation time is " + wideI(seconds, 6) + " seconds - 100% complete"},
                      {1808, "***** Completed Analysis on " + s.baseName + " *****"}};
  completion.last = "9 9999 ##### Completion of Status File. #####";
  errorExit(s, merror, completion);
}

}  // namespace

void main(Solver& s, int& merror, const RunArguments& args) {
  s.merror = merror;
  run(s, args);
  merror = s.merror;
}

}  // namespace kolvex
