// Test folders and helpers that run the solver on a deck and read its run files.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "MeshDeck.h"
#include "base/Solver.h"

namespace kolvex::test {


// Replaces the first line that equals from (exactly) by to; fails the test when absent.
std::string replace_line(const std::string& deck, const std::string& from, const std::string& to);

// A fresh folder for one test.
std::filesystem::path test_folder(const std::string& name);
void write_text(const std::filesystem::path& path, const std::string& text);
std::string read_text(const std::filesystem::path& path);
std::vector<std::string> read_lines(const std::filesystem::path& path);

// Runs the analysis driver in this process on folder/name.zvi; returns merror.
int run_deck(const std::filesystem::path& folder, const std::string& name, const std::string& deck);
// The same on a solver state that the caller keeps for inspection.
int run_deck(const std::filesystem::path& folder, const std::string& name, const std::string& deck, Solver& s);
// Runs the deck "<name>.zvi" already in the folder.
int run_deck_file(const std::filesystem::path& folder, const std::string& name, Solver& s);

}  // namespace kolvex::test
