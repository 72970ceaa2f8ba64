#!/usr/bin/env bash
# Side by side: `brixa-cli render` and POV-Ray render the same scene (a
# reflective floor, a wavy torus mesh of 102400 triangles, three spheres, two
# point lights with shadows) at the same resolution, one sample a pixel
# (POV-Ray without anti-aliasing) and the same recursion depth. Prints the
# best wall-clock and CPU time of each over RUNS runs (reading the scene
# included) and the ratios. Both use every core.
#
# Environment: BRIXA_CLI (default build/release-rt/cli/brixa-cli, built from
# `cmake --preset release -B build/release-rt`), WIDTH, HEIGHT (1920 x 1080),
# DEPTH (5 reflections: POV-Ray max_trace_level 6), RUNS (3), MESH_U, MESH_V
# (torus quads around and across, 256 x 200), WORK (directory for the inputs
# and images, default a new temporary directory).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${BRIXA_CLI:-$root/build/release-rt/cli/brixa-cli}
width=${WIDTH:-1920}
height=${HEIGHT:-1080}
depth=${DEPTH:-5}
runs=${RUNS:-3}
work=${WORK:-$(mktemp -d /tmp/brixa-raytrace-bench.XXXXXX)}

if [ ! -x "$cli" ]; then
  echo "brixa-cli not found at $cli; build it with:" >&2
  echo "  cmake --preset release -B build/release-rt && cmake --build build/release-rt --target brixa-cli" >&2
  exit 1
fi
if ! command -v povray >/dev/null; then
  echo "installing povray" >&2
  apt-get install -y povray >/dev/null
fi

python3 "$root/bench/raytrace/make_scene.py" "$work" "$width" "$height" "$depth" "${MESH_U:-256}" "${MESH_V:-200}"
cd "$work"

# Best wall-clock and best CPU (user + system) seconds of a command over the
# runs, as "WALL CPU". The two runs alternate, so that a busy machine slows
# both alike.
measure() {  # measure RESULTVAR command...
  local var=$1
  shift
  local wall cpu
  /usr/bin/time -o "$work/time.txt" -f "%e %U %S" "$@" >/dev/null 2>&1
  read -r wall user sys <"$work/time.txt"
  cpu=$(echo "$user + $sys" | bc -l)
  local previous=${!var:-}
  if [ -n "$previous" ]; then
    read -r bw bc <<<"$previous"
    if [ "$(echo "$wall > $bw" | bc -l)" = 1 ]; then wall=$bw; fi
    if [ "$(echo "$cpu > $bc" | bc -l)" = 1 ]; then cpu=$bc; fi
  fi
  printf -v "$var" '%s %s' "$wall" "$cpu"
}

brixa=(
  "$cli" render scene.bxs -o brixa.png --width "$width" --height "$height" --samples 1 --depth "$depth"
  --camera 0,140,420 --look-at 0,60,0 --fov 45
)
pov=(povray +Iscene.pov +Opov.png "+W$width" "+H$height" -A -D +FN)

echo "scene: $width x $height, 1 sample a pixel, depth $depth, $(nproc) cores, best of $runs runs; inputs in $work"
r_brixa="" r_pov=""
for _ in $(seq "$runs"); do
  measure r_brixa "${brixa[@]}"
  measure r_pov "${pov[@]}"
done
read -r w_brixa c_brixa <<<"$r_brixa"
read -r w_pov c_pov <<<"$r_pov"
echo "brixa-cli render: ${w_brixa} s wall, ${c_brixa} s CPU   ($("${brixa[@]}" 2>&1 | sed 's/.*threads; //'))"
pov_stats=$("${pov[@]}" 2>&1 | grep -E "Parse Time|Trace Time" | sed -E 's/.*\(([0-9.]+) seconds\)/\1/' | tr '\n' ' ')
echo "povray:           ${w_pov} s wall, ${c_pov} s CPU   (parse, trace: ${pov_stats}s)"
echo "ratio povray / brixa: wall $(echo "scale=2; $w_pov / $w_brixa" | bc -l), CPU $(echo "scale=2; $c_pov / $c_brixa" | bc -l)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
