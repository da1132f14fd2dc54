// What the user is to know of forming results that stand but are not whole,
// said in the user's words wherever the blank's figures are read (the message
// after the solve, the status bar, the result panel, the report's page and
// file), each with the solver's own line as its detail.
#pragma once

#include "SolverSummary.h"

#include <string>
#include <vector>

struct ResultCaution {
    // The whole sentence with its reasons and figures.
    std::string said;
    // The reason in a few words, for a status line.
    std::string brief;
    // "Kolvex: " and the solver's own line (empty for a caution of this program's own).
    std::string solver;
    // The blank's figures are to be confirmed with it (a punch force not
    // computed leaves them whole).
    bool blank = true;
};

// The cautions of a run's notes, in this order: the punch force not computed,
// the elements beyond what the sheet can take, the development stopped short.
// None for whole results.
std::vector<ResultCaution> ResultCautions(const SolverRunNotes& notes);

// One status line of the brief reasons of the cautions that concern the
// blank ("Zu prüfen: ...; ..."), empty without any.
std::string CautionsStatusLine(const std::vector<ResultCaution>& cautions);

// The cautions' brief reasons under "Zu prüfen:", one line each, for a narrow
// panel; empty without any.
std::string CautionsList(const std::vector<ResultCaution>& cautions);

// The message after the solve: a heading, the sentences, then the solver's lines.
std::string CautionsMessage(const std::vector<ResultCaution>& cautions);
