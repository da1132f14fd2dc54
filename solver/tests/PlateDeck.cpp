#include "PlateDeck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

#include "run/Driver.h"
#include "run/Entry.h"

namespace fs = std::filesystem;

namespace kolvex::test {

namespace {

fs::path rootFolder() { return fs::temp_directory_path() / ("kolvex_test_" + std::to_string(getpid())); }

// Removes the test folders when the tests end.
class CleanUp : public ::testing::Environment {
 public:
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(rootFolder(), ec);
  }
};

[[maybe_unused]] ::testing::Environment* const kCleanUp = ::testing::AddGlobalTestEnvironment(new CleanUp);

}  // namespace

std::string plate_deck(const PlateOptions& o) {
  const int n = o.n;
  const int npoin = (n + 1) * (n + 1), nelem = n * n;
  std::ostringstream d;
  d << "Drevanto solver deck\nversion 5\n**********\n**********BLOCK II - Control Line\n";
  int ctl[31] = {};
  ctl[1] = npoin;
  ctl[2] = nelem;
  ctl[3] = o.nmats;
  ctl[4] = o.nmats - 1;
  ctl[26] = o.extraSteps;
  ctl[30] = 1;
  for (int i = 1; i <= 30; ++i) d << ctl[i] << (i % 10 == 0 ? "\n" : " ");
  const int cont[6][6] = {{o.formatVersion, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, {22, 0, 0, 0, 0, 1},
                          {0, 0, 0, 0, 0, 1},               {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0}};
  for (const auto& line : cont) {
    for (int v = 0; v < 6; ++v) d << line[v] << (v == 5 ? "\n" : " ");
  }
  d << "**********\nblock III - Nodal Coordinates\n";
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const double x = i * o.size, y = j * o.size;
      auto num = [](double v) {
        char b[40];
        std::snprintf(b, sizeof b, "%.10g", v);
        std::string text = b;
        if (text.find_first_of(".e") == std::string::npos) text += ".0";
        return text;
      };
      d << (j * (n + 1) + i + 1) << " " << num(x) << " " << num(o.vertical ? 0.0 : y) << " " << num(o.vertical ? y : 0.0)
        << "\n";
    }
  }
  d << "**********\nblock IV - Element Connectivities\n";
  std::vector<int> order(static_cast<std::size_t>(nelem));
  std::iota(order.begin(), order.end(), 0);
  if (o.scramble) std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (int k = 0; k < nelem; ++k) {
    const int e = order[static_cast<std::size_t>(k)];
    const int i = e % n, j = e / n;
    const int a = j * (n + 1) + i + 1;
    d << (e + 1) << " 1 1 0 1 " << a << " " << a + 1 << " " << a + n + 2 << " " << a + n + 1 << "\n";
  }
  d << "**********\nblock V - Material Properties\n";
  for (int m = 1; m <= o.nmats; ++m) {
    d << m << " 0.0 0.0 0.0 30000.0 0.22 1.6 80000.0\n";
    d << "0 0.0 0.0 0.0 0.0 0.039 0.0 0.0\n";
    d << "0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n";
  }
  const char* blocks[] = {"block VI - Kvik Boundary Condition Tables", "block VII - Beam Tables",
                          "block VIII - Nodal Displacement Tables",  "block IX - PRESSURE PAD",
                          "block X - Rigid Constraint Equations",      "block XI - Force Boundary Condition",
                          "block XII - Blankholder Force",             "block XIII - Friction Tables",
                          "block XIV - Friction Nodes"};
  for (const char* b : blocks) d << "**********\n" << b << "\n";
  d << "**********\nblock XV - Bendline Tables\n0 0 0\n";
  d << "**********\nblock XVII - Drawbead Tables\n0 0 0\n";
  d << "**********\nblock XVIII - Lockbead Tables\n0 0 0\n";
  for (const char* b : {"XIX", "XX", "XXI", "XXII", "XXIII", "XXIV", "XXV"}) d << "**********\nblock " << b << "\n";
  d << "**********\nblock XXVI - User Defined Stress-Strain Curves\n";
  for (int m = 1; m < o.nmats; ++m) d << m << " 0 0 0 0 0.0 0.0 'steel'\n";
  d << "**********\nblock XXVII - User Defined Forming Limit Curves\n";
  d << "**********\nblock XXVIII - Integration Point Information\n";
  d << "**********\nblock XXIX - Friction Table\n0.12\n";
  d << "**********\nblock XXX\n**********\nblock XXXI\n**********\nblock XXXV\n**********\n";
  return d.str();
}

std::string replace_line(const std::string& deck, const std::string& from, const std::string& to) {
  std::string needle = "\n" + from + "\n";
  std::size_t at = deck.find(needle);
  EXPECT_NE(at, std::string::npos) << "no line '" << from << "' in the deck";
  if (at == std::string::npos) return deck;
  return deck.substr(0, at + 1) + to + (to.empty() ? "" : "\n") + deck.substr(at + needle.size());
}

fs::path test_folder(const std::string& name) {
  fs::path p = rootFolder() / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

void write_text(const fs::path& path, const std::string& text) {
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
  const fs::path deckPath = folder / (name + ".zvi");
  write_text(deckPath, deck);
  RunArguments args;
  args.deckPath = deckPath.string();
  args.baseName = path_base_name(deckPath.string());
  args.resultPath = (folder / (name + ".zvo")).string();
  args.solverFolder = folder.string() + "/";
  args.version = "8.2 for TORSANE";
  int merror = 1;
  main(s, merror, args);
  return merror;
}

}  // namespace kolvex::test
