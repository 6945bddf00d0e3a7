#!/usr/bin/env bash
# Render benchmarks under Xvfb, each beside the floor (an empty SDL2 + OpenGL window that clears every
# frame): launch to the first presented frame, launch to exit of a one-frame run, and CPU use and
# resident memory of a still menu (the consent window on a fresh data dir).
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

# CPU share of one core over the last `seconds` of a run that settled for 2 s, and its resident memory.
idle() {
  rm -rf "${work}/data"
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 2
  local tick before after
  tick=$(getconf CLK_TCK)
  before=$(awk '{print $14 + $15}' "/proc/${pid}/stat")
  sleep "${seconds}"
  after=$(awk '{print $14 + $15}' "/proc/${pid}/stat")
  local rss
  rss=$(awk '/VmRSS/ {print $2}' "/proc/${pid}/status")
  kill "${pid}"
  wait "${pid}" 2>/dev/null || true
  echo "$(echo "scale=1; 100 * (${after} - ${before}) / ${tick} / ${seconds}" | bc) % of a core, $((rss / 1024)) MiB resident"
}

echo "launch of a one-frame run (median of ${runs}):"
echo "  floor:     $(launch "${floor}")"
echo "  quillmark: $(launch "${game}" --data-dir "${work}/data")  (budget 0.25 s to the first frame)"
echo "still menu over ${seconds} s:"
echo "  floor:     $(idle "${floor}")"
echo "  quillmark: $(idle "${game}" --data-dir "${work}/data")  (budget 5 %, 110 MiB)"
