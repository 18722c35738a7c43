#!/usr/bin/env bash
# Trains the analysis service's drum network on performances the trainer
# renders itself from the drum kits of Debian's sound-font and sample
# packages, and writes its model file.
#
#   bench/train_drum_model.sh                  all three package groups -> service/model/drum_model.tdm
#   bench/train_drum_model.sh --held-out G     groups other than G -> build/models/held-out-G.tdm
#   bench/train_drum_model.sh --folds          the three held-out models, one after another
#   bench/train_drum_model.sh --everything     the three held-out models and the committed one at
#                                              once, two threads each (how the committed model was made)
#
# Further arguments go to the trainer (build/bench/drum_model_train --help).
# The packages fall into three groups by where their samples come from (a
# group never shares samples with another), so a model trained without one
# group has never heard any of its kits: service_accuracy_bench --models
# build/models reports each group with the model that never heard it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAMRIL_BUILD_DIR:-$here/build}"

packages=(
  fluid-soundfont-gm fluid-soundfont-gs fluidr3mono-gm-soundfont musescore-general-soundfont-lossless
  timgm6mb-soundfont csound-soundfont opl3-soundfont
  avldrums.lv2-soundfont sonic-pi-samples freepats
)
"$here/scripts/install-packages.sh" "${packages[@]}"

cmake --build "$build" --target drum_model_train -j "${TAMRIL_JOBS:-$(nproc)}"

held_out=""
folds=0
everything=0
# Rendered songs are kept here and shared by every run on the same seed.
cache="${TAMRIL_TRAINING_CACHE:-$build/training-songs}"

args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --held-out) held_out="$2"; shift 2 ;;
    --folds) folds=1; shift ;;
    --everything) everything=1; shift ;;
    *) args+=("$1"); shift ;;
  esac
done

train() { # $1: held-out group or "", then the output file
  local groups="0,1,2"
  case "$1" in
    0) groups="1,2" ;;
    1) groups="0,2" ;;
    2) groups="0,1" ;;
  esac
  mkdir -p "$(dirname "$2")"
  echo "train_drum_model: groups $groups -> $2"
  "$build/bench/drum_model_train" --groups "$groups" --out "$2" --report "${2%.tdm}.txt" --cache "$cache" "${args[@]}"
}

if [ "$everything" -eq 1 ]; then
  # Render every song first (all threads), then train the four models side by side.
  mkdir -p "$build/models"
  "$build/bench/drum_model_train" --render-only --groups 0,1,2 --cache "$cache" "${args[@]}"
  args+=(--threads 2 --torch-threads 2)
  pids=()
  for g in 0 1 2; do train "$g" "$build/models/held-out-$g.tdm" > "$build/models/held-out-$g.log" 2>&1 & pids+=($!); done
  train "" "$here/service/model/drum_model.tdm" > "$build/models/committed.log" 2>&1 & pids+=($!)
  status=0
  for p in "${pids[@]}"; do wait "$p" || status=1; done
  exit "$status"
elif [ "$folds" -eq 1 ]; then
  for g in 0 1 2; do train "$g" "$build/models/held-out-$g.tdm"; done
elif [ -n "$held_out" ]; then
  train "$held_out" "$build/models/held-out-$held_out.tdm"
else
  train "" "$here/service/model/drum_model.tdm"
fi
