#!/bin/sh
# HouseDrawBench: the house and garden drawn in the window with their still furniture, walls and
# fences merged at load by the mesh combiners, against the same scene unmerged
# (OVALUNE_MESH_COMBINE=0), each with the renderer's own static merge on and off. Prints, per
# level and setting, the draw calls and meshes of frame 600, the frames per second of each run and,
# when perf is installed, the processor time of each whole run (all threads, start-up included),
# which a busy machine moves less than the frame rate.
#
#   bench/HouseDrawBench.sh [BUILD_DIR] [RUNS] [LEVEL...]     # defaults: build 3 1 15 17 26
#
# Runs alternate between the settings, so a change of the machine's load lands on both sides.
set -eu
build=${1:-build}
runs=${2:-3}
[ $# -ge 2 ] && shift 2 || shift $#
levels=${*:-1 15 17 26}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export LP_NUM_THREADS=4 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OVALUNE_DRAW_STATS=300

for level in $levels; do
    data="$work/level$level"
    mkdir -p "$data"
    # The level stored, the consent given and the tutorial seen, as a player who has played.
    printf '{"entries": {"CurrentLevel": {"int": %d}, "Policy": {"int": 2}, "Tutorial": {"int": 1}}, "version": 1}\n' \
        "$level" >"$data/settings.json"
    for static in 1 0; do
        for combine in 1 0; do : >"$work/fps-$level-$static-$combine"; : >"$work/cpu-$level-$static-$combine"; done
        i=0
        while [ $i -lt "$runs" ]; do
            for combine in 1 0; do
                run="$build/ovalune --bench-frames 600 --scene Game --data-dir $data"
                if command -v perf >/dev/null 2>&1; then
                    run="perf stat -x , -e task-clock -o $work/perf $run"
                fi
                out=$(OVALUNE_STATIC_MERGE=$static OVALUNE_MESH_COMBINE=$combine $run 2>&1)
                if [ -f "$work/perf" ]; then
                    awk -F, '/task-clock/ {printf "%.2f\n", $1 / 1000}' "$work/perf" >>"$work/cpu-$level-$static-$combine"
                fi
                echo "$out" | sed -n 's/.*: \([0-9.]*\) frames per second.*/\1/p' >>"$work/fps-$level-$static-$combine"
                echo "$out" | grep 'Window: draw calls' | tail -1 >"$work/draws-$level-$static-$combine"
            done
            i=$((i + 1))
        done
        for combine in 1 0; do
            draws=$(sed 's/.*Window: //; s/, [0-9]* out of view.*//' "$work/draws-$level-$static-$combine")
            fps=$(tr '\n' ' ' <"$work/fps-$level-$static-$combine")
            cpu=$(tr '\n' ' ' <"$work/cpu-$level-$static-$combine")
            echo "level $level  static merge $static  mesh combine $combine:  $draws;  fps $fps; processor s ${cpu:--}"
        done
    done
done
