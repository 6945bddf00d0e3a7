#!/usr/bin/env bash
# Render benchmarks under Xvfb, each beside the floor (an empty SDL2 + OpenGL window that clears every
# frame): launch to the first presented frame, and CPU use and resident memory of a still menu (the
# consent window on a fresh data dir).
# Usage: window_bench.sh QUILLMARK EMPTY_WINDOW [SECONDS]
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

# Median wall time of a run of one frame (launch, window, first frame presented, exit).
first_frame() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    rm -rf "${work}/data"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(echo "${end} - ${start}" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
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

echo "launch to first presented frame (median of ${runs}):"
echo "  floor:     $(first_frame "${floor}" --frames 1) s"
echo "  quillmark: $(first_frame "${game}" --data-dir "${work}/data" --frames 1) s  (budget 0.25 s)"
echo "still menu over ${seconds} s:"
echo "  floor:     $(idle "${floor}")"
echo "  quillmark: $(idle "${game}" --data-dir "${work}/data")  (budget 5 %, 110 MiB)"
