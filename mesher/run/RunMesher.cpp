/*
 * Turns the command line into options, runs the mesher with them and gives back an exit status.
 * pellumMain parses the arguments, sets up the Mesher state and calls RUN_MESHER, which opens the
 * message file, sets the sizes, reads or translates the input, meshes it and writes the result.
 * The size mode chosen while parsing steers the rest: -1 stops after the input is read, 0 works
 * with a uniform size and 1 with a size range. Settings, tables and recorded losses all live in
 * the one Mesher, so the sizes must be set before the quality criteria, and the losses reported
 * before the message file is closed.
 */
#include "run/RunMesher.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "run/MesherParts.h"
#include "run/PellumParts.h"
#include "run/MeshDriver.h"
#include "run/MeshSoundness.h"
#include "run/MeshDriverSteps.h"
#include "base/Messages.h"
#include "base/RunLosses.h"
#include "base/MesherState.h"
#include "base/ReadLin.h"
#include "store/Nastran.h"
#include "UnitFactors.h"

namespace pellum {

// The mesher works in single precision: the inch in millimetres as a float.
constexpr float kMmPerInch = static_cast<float>(kestor::kMillimetresPerInch);
// Options and UNITF are scaled by this same float, so a change to the shared constant that would
// alter it stops the build here.
static_assert(kMmPerInch == 25.4f);

const char* const kUsage =
    "usage: pellum -i filename.igs\n"
    "                -d filename.vad\n"
    "                -l filename.lin\n"
    "                -u size\n"
    "                -v minsize, maxsize, chord\n";

// Scans the number by hand and gives strtod just the accepted part, which keeps out forms strtod
// would take by itself, such as hexadecimal or "inf". "12.5mm" gives 12.5, ".5" gives 0.5 and
// "abc" gives 0. Callers cannot tell a written 0 from a text without a number.
float leadingNumber(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  std::size_t start = i, j = i;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
  std::size_t digits = 0;
  while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++digits;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j, ++digits;
  }
  // Digits before and after the point are counted together, so a lone sign or point is no number.
  if (digits == 0) return 0;
  std::size_t end = j;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    std::size_t ed = 0;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k, ++ed;
    // The exponent counts only with a digit in it: "3e" and "3e+" are both read as 3.
    if (ed > 0) end = k;
  }
  double d = std::strtod(s.substr(start, end - start).c_str(), nullptr);
  // A value beyond the range of a float gives 0, since converting it would be undefined.
  if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return 0;
  return static_cast<float>(d);
}

Options parse_options(const std::vector<std::string>& args) {
  Options o;
  const std::size_t n = args.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& a = args[i];
    // Only the first two characters are compared, so a longer word beginning with an option's
    // letters is taken for that option.
    auto is = [&](const char* opt) { return a.compare(0, 2, opt) == 0; };
    auto value = [&]() -> const std::string* {
      if (i + 1 >= n) {
        o.usage = true;
        return nullptr;
      }
      return &args[i + 1];
    };
    if (is("-i") || is("-l") || is("-d")) {
      const std::string* v = value();
      if (v) {
        // A VDA-FS file, given with "-d", gets the kind 'v'.
        o.kind = is("-i") ? 'i' : (is("-l") ? 'l' : 'v');
        o.file = *v;
        // The input file name's field holds 255 characters.
        if (o.file.size() >= 256) {
          o.usage = true;
          o.refused = "the input file name has " + std::to_string(o.file.size()) +
                      " characters; the mesher takes at most 255 (give it the file's name in its folder)";
        }
      }
    } else if (is("-u")) {
      if (const std::string* v = value()) o.size = leadingNumber(*v);
    } else if (is("-v")) {
      if (const std::string* v = value()) {
        // Both commas must be there. "2,40,0.05" gives minsize 2, size 40 and chord 0.05; an empty
        // field, as in "2,40,", reads as 0 and leaves the chord to its default in RUN_MESHER.
        std::size_t c1 = v->find(','), c2 = c1 == std::string::npos ? c1 : v->find(',', c1 + 1);
        if (c2 == std::string::npos) {
          o.usage = true;
        } else {
          o.minsize = leadingNumber(v->substr(0, c1));
          o.size = leadingNumber(v->substr(c1 + 1, c2 - c1 - 1));
          o.chord = leadingNumber(v->substr(c2 + 1));
        }
      }
    } else if (is("-s")) {
      if (const std::string* v = value()) {
        float f = leadingNumber(*v);
        // The bound keeps the value within the range of int, where the conversion is defined;
        // beyond it the unit is 0.
        o.unit = (std::fabs(f) < 2.0e9f) ? static_cast<int>(f) : 0;
      }
    }
    if (is("-a")) o.alt = true;
    if (is("-q")) o.mode = 1;
    if (is("-t")) o.mode = 2;
  }
  // The folder is the file name up to its last separator: "/" anywhere, "\" from the
  // second character on.
  std::size_t cut = std::string::npos;
  // The last separator found wins: "a/b/part.igs" gives the folder "a/b/". Without one the folder
  // stays empty and the run uses the current folder.
  for (std::size_t k = 0; k < o.file.size(); ++k)
    if (o.file[k] == '/' || (o.file[k] == '\\' && k >= 1)) cut = k;
  if (cut != std::string::npos) o.folder = o.file.substr(0, cut + 1);
  // The sizes override the mode set by an option letter: no size means no mesh, a minimum above
  // zero means a size range, and a size alone means uniform. With a negative size or minimum no
  // branch applies and the mode stays as it was.
  if (o.size == 0) {
    o.mode = -1;
  } else if (o.size > 0 && o.minsize > 0) {
    o.mode = 1;
  } else if (o.size > 0 && o.minsize == 0) {
    o.mode = 0;
  }
  // Sizes given in inches go on in millimetres: 2 becomes 50.8. The chord is a ratio and is not
  // scaled.
  if (o.unit == 1) {
    o.size *= kMmPerInch;
    o.minsize *= kMmPerInch;
  }
  return o;
}

// Fills the quality limits from MODE and the sizes, so both must be set first. Angles are stored
// as cosines, which fall as the angle grows: a lower angle limit becomes an upper limit on the
// cosine. Entry 9 is not written here.
void SET_QCRIT(Mesher& m) {
  const float pi = 3.141593f;
  auto cosd = [&](float a) { return static_cast<float>(std::cos(a * pi / 180.0f)); };
  float* q = m.nod.QCRIT;
  int mode = m.ctl.MODE;
  float a3 = mode == 0 ? 25.0f : 5.0f;
  q[1] = cosd(mode == 0 ? 10.0f : 15.0f);
  q[2] = mode == 0 ? 5.0f : 10.0f;
  q[3] = cosd(a3);
  q[4] = cosd(mode == 0 ? 155.0f : 150.0f);
  q[5] = cosd(30.0f);
  q[6] = cosd(150.0f);
  // The uniform mode takes the size limits as they are; other modes widen them. SIZEMIN 2 and
  // ESIZEMAX 40 then give 1 and 52.
  q[7] = mode == 0 ? m.ctl.SIZEMIN : 0.5f * m.ctl.SIZEMIN;
  q[8] = mode == 0 ? m.ctl.ESIZEMAX : 1.3f * m.ctl.ESIZEMAX;
  float a10 = mode == 0 ? 5.0f : 2.0f;
  // Keeps this angle at no more than half of a3. With the present values it changes nothing: 5
  // against 12.5 in mode 0 and 2 against 2.5 otherwise; it matters once a3 is lowered.
  if (0.5f * a3 < a10) a10 = 0.5f * a3;
  if (mode == 1 && a10 > 2.0f) a10 = 2.0f;
  q[10] = cosd(a10);
}

namespace {

const char* kStars = "* * * * * * * * * * * * * * * * * * * * * * * * * *";

void banner(Mesher& m, const char* title) {
  conLine(m, " ");
  conLine(m, std::string(" ") + kStars);
  conLine(m, std::string(" ") + title);
  conLine(m, std::string(" ") + kStars);
  conLine(m, " ");
}

// Why the input file named on the command line cannot be read, in the
// message file's words; empty when it is a file that opens for reading.
std::string inputFault(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // The type is looked at before ec, because a missing file can set ec as well and would then be
  // reported as a folder that cannot be read.
  if (status.type() == fs::file_type::not_found) return "NO SUCH FILE";
  if (status.type() == fs::file_type::directory) return "IT IS A FOLDER, NOT A FILE";
  if (ec) return "ITS FOLDER CANNOT BE READ (" + ec.message() + ")";
  if (status.type() != fs::file_type::regular) return "IT IS NO ORDINARY FILE";
  // Status alone does not show whether reading is permitted, so the file is opened once and closed
  // again.
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return std::string("IT CANNOT BE OPENED (") + std::strerror(errno) + ")";
  std::fclose(f);
  return {};
}

}  // namespace

// Goes through the run in order and returns early, with false, wherever there is nothing to mesh
// or write. The mesh and the message file go beside the input file, while a translated "velt.lin"
// goes into the current folder.
bool RUN_MESHER(Mesher& m, const Options& o, MesherParts& parts) {
  namespace fs = std::filesystem;
  m.nod.UNITF = o.unit == 1 ? kMmPerInch : 1.0f;
  m.nod.ECHO = 1;
  INIT_MESHER(m);
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(o.kind)));

  fs::path msgPath = o.folder.empty() ? fs::path("velt.msg") : fs::path(o.folder) / "velt.msg";
  std::error_code ec;
  // The error code version does not throw, so having no old file to remove is no failure.
  fs::remove(msgPath, ec);
  // An older mesh beside the input never stands for this run's result.
  fs::path datPath = o.folder.empty() ? fs::path("velt.dat") : fs::path(o.folder) / "velt.dat";
  fs::remove(datPath, ec);
  m.msgFile = std::fopen(msgPath.c_str(), "w");
  // A name nothing stands under, or a folder, is refused by name: read as an
  // empty database it ended in "NO SURFACE IN DATABASE".
  if (const std::string fault = o.kind != '\0' ? inputFault(o.file) : std::string(); !fault.empty()) {
    MSGOUT(m, " INPUT FILE " + o.file + " NOT READ: " + fault);
    if (m.msgFile) std::fclose(m.msgFile);
    m.msgFile = nullptr;
    return false;
  }
  // Tested after the input file: where the folder in its name does not exist, both fail, and the
  // message about the input is the one that helps the user.
  if (!m.msgFile) {
    conLine(m, " OPEN FILE velt.msg FAILED");
    return false;
  }

  MeshCtl& c = m.ctl;
  c.MODE = 0;
  c.ESIZE = 20.0f;
  c.ESIZEMAX = 40.0f;
  c.SIZEMIN = 2.0f;
  c.CHORD = 0.05f;
  c.QSPLIT = 0;
  c.MODE = o.mode;
  switch (o.mode) {
    case -1:
      conLine(m, "     >>> MESH WILL NOT BE GENERATED <<<    ");
      break;
    case 0:
      // "-u 10" gives an element size of 10, a maximum of 15 and a minimum of 2.
      c.ESIZE = o.size > 0 ? o.size : 20.0f;
      c.ESIZEMAX = 1.5f * c.ESIZE;
      c.SIZEMIN = 0.2f * c.ESIZE;
      SET_QCRIT(m);
      break;
    case 1:
      // Each value of "-v" that is not above zero falls back to its own default here: 40, 2 and
      // 0.05.
      c.ESIZEMAX = o.size > 0 ? o.size : 40.0f;
      c.SIZEMIN = o.minsize > 0 ? o.minsize : 2.0f;
      c.CHORD = o.chord > 0 ? o.chord : 0.05f;
      SET_QCRIT(m);
      break;
    case 2:
      c.ESIZE = 15.0f;
      break;
    default:
      break;
  }

  int status = 0;
  if (kind == 'L') {
    banner(m, "*            READING LINE DATA                    *");
    READ_LIN(m, o.file, status, 0);
    if (status == -1) {
      conLine(m, " READ VELT LINE DATA FAILED");
      return false;
    }
    conLine(m, " NUMBER OF SURFACES READ:" + ldInt(m.srf.NSURF));
  } else if (kind == 'I' || kind == 'V') {
    // The translation writes "velt.lin" in the current folder, which is then read.
    const bool iges = kind == 'I';
    banner(m, iges ? "*            IGES TRANSLATION SOFTWARE            *"
                   : "*             VDA TRANSLATION SOFTWARE            *");
    // A status other than 0 ends the run before READ_LIN, so a "velt.lin" left in the folder by an
    // earlier run is not read in place of this input.
    if (int tstat = iges ? parts.translateIges(m, o.file) : parts.translateVda(m, o.file); tstat != 0) {
      const char* text = !iges ? (tstat == 1 ? "NUMBER OF PARTS EXCEEDED LIMIT"
                                  : tstat == 2 ? "INVALID VDA FILE"
                                               : "READ VDA FILE FAILED")
                         : (tstat == 1 || tstat == 2) ? "THE IGES FILE IS A COMPRESSED ASCII FILE"
                         : tstat == 3               ? "LETTER CODE IS MISSING IN COL. 73"
                         : tstat == 4 ? "TOO MANY ERRORS IN IGES FILES, SEE FILE trans.msg"
                                      : "READ IGES FILE FAILED";
      MSGOUT(m, text);
      std::fclose(m.msgFile);
      m.msgFile = nullptr;
      return false;
    }
    READ_LIN(m, "velt.lin", status, 1);
    if (status == -1) {
      conLine(m, " READ VELT LINE DATA FAILED");
      return false;
    }
    conLine(m, " ");
    conLine(m, " NUMBER OF SURFACES READ:" + ldInt(m.srf.NSURF));
    conLine(m, " SURFACE DATA IS WRITTEN ON FILE: velt.lin");
    conLine(m, " CHECK MESSAGES WRITTEN ON FILE: trans.msg");
    conLine(m, std::string(iges ? " IGES FILE READ" : " VDA FILE READ") +
                   (m.translationLosses.empty() ? " SUCESSFULLY" : ", BUT NOT ALL OF IT TRANSLATED"));
  }

  // With no size given the run ends once the input is read or translated. No mesh is written, so
  // the result is false and the exit status 1.
  if (c.MODE == -1) {
    std::fclose(m.msgFile);
    m.msgFile = nullptr;
    return false;
  }
  banner(m, "*      AUTOMATIC MESH GENERATION SOFTWARE         *");
  int mstat = 0;
  if (c.MODE != 2) {
    if (o.alt) {
      // The alternative driver meshes with one element size: the maximum of "-v".
      if (c.MODE == 1) c.ESIZE = c.ESIZEMAX;
      MeshDriverSteps driver;
      MESH_ALT(m, mstat, driver);
    } else {
      MESH_DRIVER(m, mstat, parts);
    }
    // The driver's status is the index here, so the order of the texts must follow its numbers: 4
    // is a minimum above the maximum. Other values carry on to the checks below.
    static const char* texts[] = {"", "NO SURFACE IN DATABASE", "ELEMENT SIZE TOO SMALL",
                                  "ESIZEMAX OR SIZEMIN < 0", "SIZEMIN > SIZEMAX",
                                  "CHORDAL DEVIATION RATIO TOO SMALL"};
    if (mstat >= 1 && mstat <= 5) {
      conLine(m, std::string(" ") + texts[mstat]);
      REPORT_LOSSES(m);
      std::fclose(m.msgFile);
      m.msgFile = nullptr;
      return false;
    }
  }
  // Whichever driver made the mesh: one orientation per connected part, and no surface
  // whose elements overlap others or meet them at a non-manifold edge.
  SOUND_MESH(m);
  // Surfaces not meshed leave deleted records behind: a mesh needs a live element.
  bool anyElement = false;
  for (int e = 1; e <= c.NELEM && !anyElement; ++e) anyElement = m.nod.ELM[e].lbl != 0;
  if (anyElement) {
    WRITE_NASTRAN(m, o.folder);
    conLine(m, " ");
    // Live elements alone do not make a success: meshWritten decides, both here and in the value
    // returned at the end.
    if (!m.meshWritten) {
      conLine(m, " NO MESH WRITTEN");
      std::fclose(m.msgFile);
      m.msgFile = nullptr;
      return false;
    }
    // Success only when every selected surface is in the mesh.
    conLine(m, surfacesLost(m) > 0 ? " MESH GENERATED, BUT NOT ALL SURFACES MESHED"
               : !m.translationLosses.empty() && m.readLosses.empty() ? " MESH GENERATED, BUT NOT ALL OF THE INPUT TRANSLATED"
               : anythingLost(m)   ? " MESH GENERATED, BUT NOT ALL OF THE LIN FILE USED"
                                   : " MESH GENERATED SUCCESSFULLY");
    conLine(m, "   NUMBER OF ELEMENTS:" + ldInt(c.NELEM));
    conLine(m, "   NUMBER OF NODES:   " + ldInt(c.NNODE));
    conLine(m, " THE MESSAGES WRITTEN ON FILE: velt.msg");
  } else {
    conLine(m, " NO ELEMENTS GENERATED BY AUTO-MESH MODULE");
  }
  // Also reached when no element was made, so the summary still names what was lost.
  REPORT_LOSSES(m);
  std::fclose(m.msgFile);
  m.msgFile = nullptr;
  return m.meshWritten;
}

// A call without arguments prints the usage text and returns its length in characters, apart from
// the statuses 0 to 3 used below.
int pellumMain(const std::vector<std::string>& args, std::FILE* con, MesherParts* parts) {
  if (args.empty()) {
    std::fputs(kUsage, con);
    std::fflush(con);
    return static_cast<int>(std::string(kUsage).size());
  }
  Options o = parse_options(args);
  if (o.usage) {
    if (!o.refused.empty()) std::fprintf(con, "pellum: %s\n", o.refused.c_str());
    std::fputs(kUsage, con);
    std::fflush(con);
    // 2 stands for a command line that was refused before any file was touched.
    return 2;
  }
  auto m = std::make_unique<Mesher>();
  m->con = con;
  // One object serves the whole run, because it carries the prepared loops from meshing a surface
  // to smoothing and checking it.
  PellumParts own;
  bool written = RUN_MESHER(*m, o, parts ? *parts : own);
  // The exit status tells whether a mesh was written (1: none), and whether it
  // covers every selected surface and the whole LIN file (3: written, but surfaces or
  // records of the file are left out, each named in the summary).
  if (!written) return 1;
  return anythingLost(*m) ? 3 : 0;
}

}  // namespace pellum
