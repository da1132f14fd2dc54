#!/usr/bin/env bash
# Meshes a part the way the user does, through the document's own mesh step:
# drevanto_headless opens <folder>/part.igs (or the folder's one part.iges,
# .stp, .step, .vda, .lin, .zvi, .nas or .bdf; the name in any case, as
# "PART.IGS") and meshes it at the part's automatic element sizes. The mesh is what is measured, so the mesher's mesh and
# messages are kept beside the part as the mesher left them:
#   mesher.dat   its mesh (velt.dat), mesher.msg its messages (velt.msg),
#   mesher.rc    its exit status, mesher.cmd its command line,
#   headless.out what drevanto_headless said (the sizes on its "== mesh" line),
#   headless.rc  drevanto_headless's exit status (124: it hit the time limit,
#                HEADLESS_TIMEOUT seconds, 1200 unless set; 128 + n: signal n).
# No mesher.rc: the run ended before the mesher was started (the open failed,
# the part gave no automatic size, or a deck brought its own mesh; headless.out
# says why).
#
#   scripts/headless-mesh.sh <build> <folder>
#
# Exit 0 when the mesher ran, 1 when it did not, 2 on a wrong command line.
# The build's programs are run from a program folder of the run's own
# (<folder>/bin, removed after the run): drevanto_headless is copied there, its
# mesher is a wrapper that keeps the mesh, and the forming solver is left out
# (it would only add time: the run stops after the mesh with "the solver run
# failed"); with HEADLESS_SOLVE=1 the solver is the build's and the run goes
# on to the blank and its reports. The registry and the settings are private
# to the run: the user's own are neither read nor changed, and every build
# meshes with the same defaults.
set -uo pipefail
part=""
if [ $# -eq 2 ] && [ -d "$2" ]; then
  for ext in igs iges stp step vda lin zvi nas bdf; do
    for f in "$2"/*; do
      name="${f##*/}"
      if [ -f "$f" ] && [ "${name,,}" = "part.$ext" ]; then part="$name"; break 2; fi
    done
  done
fi
if [ $# -ne 2 ] || [ ! -x "$1/bin/drevanto_headless" ] || [ -z "$part" ]; then
  echo "usage: $0 <build with bin/drevanto_headless> <folder with part.igs (.iges, .stp, .step, .vda, .lin, .zvi, .nas, .bdf)>" >&2
  exit 2
fi
build="$(cd "$1" && pwd)" run="$(cd "$2" && pwd)"
bin="$run/bin"
rm -rf "$bin" "$run/settings" "$run"/mesher.* "$run"/headless.rc
mkdir -p "$bin" "$run/settings/registry"
# The settings files are copied (the program writes them back when it ends),
# the other programs and folders linked.
for f in "$build"/bin/*; do
  case "$(basename "$f")" in
    drevanto_headless | pellum) ;;
    kolvex) [ "${HEADLESS_SOLVE:-}" != 1 ] || ln -s "$f" "$bin/" ;;
    *) if [ -f "$f" ] && [ ! -x "$f" ]; then cp "$f" "$bin/"; else ln -s "$f" "$bin/"; fi ;;
  esac
done
# A copy, not a link: the program finds its folder by its own path.
cp "$build/bin/drevanto_headless" "$bin/"
# The mesher runs in the work folder of its run (in the part's folder for
# older builds), where it leaves its mesh and messages; they are kept beside the part.
cat >"$bin/pellum" <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$*" >"$run/mesher.cmd"
rc=0
"$build/bin/pellum" "\$@" || rc=\$?
cp -f velt.dat "$run/mesher.dat" 2>/dev/null
cp -f velt.msg "$run/mesher.msg" 2>/dev/null
echo "\$rc" >"$run/mesher.rc"
exit "\$rc"
EOF
if [ "${HEADLESS_SOLVE:-}" != 1 ]; then
  printf '#!/bin/sh\necho "the forming solver is not run when only the mesh is measured" >&2\nexit 1\n' >"$bin/kolvex"
  chmod +x "$bin/kolvex"
fi
chmod +x "$bin/pellum"
rc=0
(cd "$run" && XDG_CONFIG_HOME="$run/settings" QZV_REGISTRY_DIR="$run/settings/registry" \
   timeout "${HEADLESS_TIMEOUT:-1200}" "$bin/drevanto_headless" "$part" >headless.out 2>&1) || rc=$?
echo "$rc" >"$run/headless.rc"
rm -rf "$bin" "$run/settings"
[ -f "$run/mesher.rc" ] || exit 1
exit 0
