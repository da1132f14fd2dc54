/*
 * Writes a deck into a test's folder, runs the solver on it in this process and reads back the
 * text files of the run. The run_deck overloads funnel into run_deck_file, which expects the deck
 * on disk already; a caller passing its own Solver can inspect the state afterwards.
 */
#include "PlateDeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

#include "TempDir.h"
#include "run/Driver.h"
#include "run/Entry.h"

namespace fs = std::filesystem;

namespace kolvex::test {

namespace {

// One private folder for the test program, removed when it ends; each test
// takes a folder in it.
const fs::path& rootFolder() {
  static const testsupport::TempDir root("kolvex_test");
  return root.path();
}

}  // namespace

std::string replace_line(const std::string& deck, const std::string& from, const std::string& to) {
  // The newlines on both sides force a whole-line match, so a deck's very first line is not found.
  std::string needle = "\n" + from + "\n";
  std::size_t at = deck.find(needle);
  EXPECT_NE(at, std::string::npos) << "no line '" << from << "' in the deck";
  if (at == std::string::npos) return deck;
  // In "a\nb\nc\n", replacing b keeps "a\n" and resumes at "c\n"; an empty replacement drops the
  // line together with its newline.
  return deck.substr(0, at + 1) + to + (to.empty() ? "" : "\n") + deck.substr(at + needle.size());
}

fs::path test_folder(const std::string& name) {
  fs::path p = rootFolder() / name;
  // Asking for the same name again deletes what the earlier run left there.
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

void write_text(const fs::path& path, const std::string& text) {
  // Binary mode keeps "\n" unconverted on every platform.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> read_lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

int run_deck(const fs::path& folder, const std::string& name, const std::string& deck) {
  Solver s;
  return run_deck(folder, name, deck, s);
}

int run_deck(const fs::path& folder, const std::string& name, const std::string& deck, Solver& s) {
  write_text(folder / (name + ".zvi"), deck);
  return run_deck_file(folder, name, s);
}

int run_deck_file(const fs::path& folder, const std::string& name, Solver& s) {
  const fs::path deckPath = folder / (name + ".zvi");
  RunArguments args;
  args.deckPath = deckPath.string();
  args.baseName = path_base_name(deckPath.string());
  args.resultPath = (folder / (name + ".zvo")).string();
  args.solverFolder = folder.string() + "/";
  args.version = "8.2 for TORSANE";
  // Starts nonzero, because the tests take 0 as success.
  int merror = 1;
  main(s, merror, args);
  return merror;
}

}  // namespace kolvex::test
