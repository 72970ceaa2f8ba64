#!/usr/bin/env bash
# Side by side: `brixa-cli render` and POV-Ray render the same scene (a
# reflective floor, a wavy torus mesh of 102400 triangles, three spheres, two
# point lights with shadows) at the same resolution, one sample a pixel
# (POV-Ray without anti-aliasing) and the same recursion depth. Prints the
# best wall-clock time of each over RUNS runs (reading the scene included)
# and the ratio. Both use every core.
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

now() { date +%s.%N; }
best() {  # best of the runs of a command, in seconds
  local best="" start end t
  for _ in $(seq "$runs"); do
    start=$(now)
    "$@" >/dev/null 2>&1
    end=$(now)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  printf '%.3f' "$best"
}

brixa=(
  "$cli" render scene.bxs -o brixa.png --width "$width" --height "$height" --samples 1 --depth "$depth"
  --camera 0,140,420 --look-at 0,60,0 --fov 45
)
pov=(povray +Iscene.pov +Opov.png "+W$width" "+H$height" -A -D +FN)

echo "scene: $width x $height, 1 sample a pixel, depth $depth, $(nproc) cores; inputs in $work"
t_brixa=$(best "${brixa[@]}")
t_pov=$(best "${pov[@]}")
echo "brixa-cli render: ${t_brixa} s   ($("${brixa[@]}" 2>&1 | sed 's/.*threads; //'))"
pov_stats=$("${pov[@]}" 2>&1 | grep -E "Parse Time|Trace Time" | sed -E 's/.*\(([0-9.]+) seconds\)/\1/' | tr '\n' ' ')
echo "povray:           ${t_pov} s   (parse and trace: ${pov_stats}s)"
echo "ratio povray / brixa: $(echo "scale=2; $t_pov / $t_brixa" | bc -l)"
