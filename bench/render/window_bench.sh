#!/usr/bin/env bash
# Render benchmarks under Xvfb, each beside the floor (an empty SDL2 + OpenGL window that clears every
# frame), in one run:
# - launch to the first presented frame, and launch to exit of a one-frame run;
# - the still consent window (a fresh data dir);
# - the main-menu showroom (a returning player's data dir, so the game opens on the main menu);
# - the free-roam town by day and by night, from the spawn point;
# - the parking level with the most draw calls (each level of ParkingDay and ParkingNight is looked
#   at for a few seconds first), driven by the autopilot.
# For each view: CPU of all the process's threads (one core = 100 %), resident memory, frames drawn a
# second, draw calls and triangles (median), and frame wall time (median and 95th percentile) of the
# drawn frames. The game runs as a player's run does (the real clock, frames paced to the target
# rate); the gameplay views are reached by a scenario on the real clock (`--window --real-time`).
# Usage: window_bench.sh QUILLMARK EMPTY_WINDOW [SECONDS]
#
# Launch is the wall-clock instant just before this script starts the program (bash's
# EPOCHREALTIME, so no helper process runs in between); the program writes the wall-clock instant its
# first SDL_GL_SwapWindow returned (--mark-first-frame FILE). Both are CLOCK_REALTIME.
set -euo pipefail
game=$1
floor=$2
seconds=${3:-10}
runs=5
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
content=${QUILLMARK_CONTENT_DIR:-"${here}/../../content"}

if [[ -z "${QM_UNDER_XVFB:-}" ]]; then
  exec env QM_UNDER_XVFB=1 xvfb-run -a -s '-screen 0 1280x720x24' "$0" "$@"
fi
export SDL_VIDEODRIVER=x11

median() {
  sort -n | sed -n "$(((runs + 1) / 2))p"
}

# Runs of one frame: the median time to the first presented frame, then to the exit.
launch() {
  local shown=() exited=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "${work}/data" "${work}/mark"
    local start end
    start=${EPOCHREALTIME}
    "$@" --frames 1 --mark-first-frame "${work}/mark" >/dev/null 2>&1
    end=${EPOCHREALTIME}
    shown+=("$(echo "$(cat "${work}/mark") - ${start}" | bc)")
    exited+=("$(echo "${end} - ${start}" | bc)")
  done
  echo "$(printf '%s\n' "${shown[@]}" | median) s to the first frame, $(printf '%s\n' "${exited[@]}" | median) s to exit"
}

cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$1/stat"
}

# The figures of one view: starts the command in the background; once `ready` exists (or after
# `settle` seconds when it is empty) measures the CPU of all threads over `seconds`, then the
# resident memory, stops the program (SIGTERM: a clean exit that writes its frame figures, when
# `stats` is given) and sums up the frames drawn in the window.
# Usage: view NAME READY_FILE SETTLE STATS_FILE COMMAND...
view() {
  local name=$1 ready=$2 settle=$3 stats=$4
  shift 4
  "$@" >"${work}/${name}.out" 2>&1 &
  local pid=$!
  if [[ -n "${ready}" ]]; then
    local waited=0
    while [[ ! -e "${ready}" && ${waited} -lt 600 ]]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    sleep "${settle}"
  else
    sleep "${settle}"
  fi
  local tick before after from
  tick=$(getconf CLK_TCK)
  from=${EPOCHREALTIME}
  before=$(cpu_ticks "${pid}")
  sleep "${seconds}"
  after=$(cpu_ticks "${pid}")
  local rss
  rss=$(awk '/VmRSS/ {print $2}' "/proc/${pid}/status")
  kill "${pid}"
  wait "${pid}" 2>/dev/null || true
  local cpu
  cpu=$(echo "scale=1; 100 * (${after} - ${before}) / ${tick} / ${seconds}" | bc)
  local frames="no frame figures"
  if [[ -n "${stats}" && -s "${stats}" ]]; then
    frames=$(awk -v from="${from}" -v span="${seconds}" '
      /^# start_epoch/ {start = $3; next}
      /^#/ {next}
      start + $1 >= from {n++; wall[n] = $2; calls[n] = $3; tris[n] = $4}
      function pick(a, p,   i, j, t, k) {
        for (i = 1; i <= n; i++) s[i] = a[i]
        for (i = 2; i <= n; i++) { t = s[i]; for (j = i - 1; j >= 1 && s[j] > t; j--) s[j + 1] = s[j]; s[j + 1] = t }
        k = int(p / 100 * n + 0.999999); if (k < 1) k = 1; if (k > n) k = n
        return s[k]
      }
      END {
        if (n == 0) { print "no frame drawn"; exit }
        printf "%.1f frames drawn/s, %d draw calls, %d triangles, frame wall %.2f / %.2f ms (median / p95)",
          n / span, pick(calls, 50), pick(tris, 50), pick(wall, 50), pick(wall, 95)
      }' "${stats}")
  fi
  echo "${cpu} % CPU (all threads), $((rss / 1024)) MiB resident, ${frames}"
}

# A returning player's data dir: consent given, profile done.
returning() {
  rm -rf "$1"
  cat >"${work}/returning.scenario" <<'EOF'
prefs clear
prefs set-int PrivacyPolicyConsent 1
prefs set-int Profile 1
EOF
  "${game}" --data-dir "$1" --scenario "${work}/returning.scenario" >/dev/null 2>&1
}

# A scenario that goes from the main menu to a gameplay view, marks it with a screenshot and
# stays there. Usage: to_view FILE MODE WEATHER SCENE LEVEL AUTOPILOT(0|1)
to_view() {
  local drive=""
  [[ "$6" == 1 ]] && drive="autopilot"
  cat >"$1" <<EOF
start
wait-until scene MainMenu loaded timeout 20
set asset:data/DataController SelectedGameMode $2
set asset:data/DataController SelectedWeatherMode $3
set asset:data/DataController CurrentLevel $5
raise asset:channels/LoadScene asset:scenes/$4 true true
wait-until scene $4 loaded timeout 20
wait 3
${drive}
screenshot $1.ready.png
wait 600
EOF
}

# The median draw calls of a view over a few seconds.
draw_calls_of() {
  local scenario=$1
  rm -f "${scenario}.ready.png" "${work}/probe.stats"
  view probe "${scenario}.ready.png" 0 "${work}/probe.stats" \
    "${game}" --data-dir "${work}/ret" --window --real-time --scenario "${scenario}" \
    --frame-stats "${work}/probe.stats" | sed -n 's/.* \([0-9]*\) draw calls.*/\1/p'
}

echo "launch of a one-frame run (median of ${runs}):"
echo "  floor:     $(launch "${floor}")"
echo "  quillmark: $(launch "${game}" --data-dir "${work}/data")"

echo "views, each over ${seconds} s:"
echo "  floor (clears every frame):  $(view floor "" 2 "" "${floor}")"
rm -rf "${work}/data"
echo "  consent window (still):      $(view consent "" 2 "${work}/consent.stats" \
  "${game}" --data-dir "${work}/data" --frame-stats "${work}/consent.stats")"
returning "${work}/ret"
echo "  showroom (main menu):        $(view showroom "" 6 "${work}/showroom.stats" \
  "${game}" --data-dir "${work}/ret" --frame-stats "${work}/showroom.stats")"

for weather in Day Night; do
  scenario="${work}/free${weather}.scenario"
  to_view "${scenario}" FreeMode "${weather}" "FreeMode${weather}" 0 0
  returning "${work}/ret"
  echo "  free roam by ${weather,,}:           $(view "free${weather}" "${scenario}.ready.png" 1 \
    "${work}/free${weather}.stats" "${game}" --data-dir "${work}/ret" --window --real-time \
    --scenario "${scenario}" --frame-stats "${work}/free${weather}.stats")"
done

# The parking levels: as many as ParkingDay has level objects (CurrentLevel counts from 0).
levels=$(grep -c '"name": "Level[0-9]*"' "${content}/scenes/ParkingDay.scene.json" || true)
levels=${levels:-1}
worst="" worst_calls=-1
for scene in ParkingDay ParkingNight; do
  weather=Day
  [[ "${scene}" == ParkingNight ]] && weather=Night
  for ((level = 0; level < levels; level++)); do
    scenario="${work}/${scene}${level}.scenario"
    to_view "${scenario}" Parking "${weather}" "${scene}" "${level}" 1
    returning "${work}/ret"
    calls=$(seconds=3 draw_calls_of "${scenario}")
    echo "  (${scene} level $((level + 1)): ${calls:-?} draw calls)"
    if [[ -n "${calls}" && "${calls}" -gt "${worst_calls}" ]]; then
      worst="${scene} ${level}" worst_calls=${calls}
    fi
  done
done
if [[ -n "${worst}" ]]; then
  read -r scene level <<<"${worst}"
  scenario="${work}/${scene}${level}.scenario"
  returning "${work}/ret"
  rm -f "${scenario}.ready.png"
  echo "  ${scene} level $((level + 1)) (most draw calls), driving: $(view worst "${scenario}.ready.png" 0 \
    "${work}/worst.stats" "${game}" --data-dir "${work}/ret" --window --real-time \
    --scenario "${scenario}" --frame-stats "${work}/worst.stats")"
fi
