#!/usr/bin/env bash
# Runs one libFuzzer target of the fuzz preset for a while, its corpus seeded from the shipped
# content (and the stored-format goldens): tools/fuzz.sh TARGET [SECONDS] [WORK_DIR]
# TARGET is a file name of fuzz/ without _fuzz.cpp (roster, stages, nrbf...). A crash is written
# to WORK_DIR/TARGET-crash-* and the run stops there; the figures are at the end of WORK_DIR/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: tools/fuzz.sh TARGET [SECONDS] [WORK_DIR]}
seconds=${2:-1800}
work=${3:-build/fuzz/work}
binary=build/fuzz/${target}_fuzz
[[ -x $binary ]] || { echo "fuzz: $binary is missing; build it with ./dev build fuzz" >&2; exit 1; }
corpus=$work/corpus/$target
mkdir -p "$corpus"

# A seed is named by its whole path, so the shipped table and the frozen fixture's are both kept;
# a file that is not there (looks.json before the fuzz build made it) is passed over.
seed() { for f in "$@"; do [[ -f $f ]] || continue; cp "$f" "$corpus/seed-${f//\//_}"; done; }
case $target in
  roster) seed content/units.json tests/fixtures/battles/content/units.json ;;
  localization) seed content/localization.json tests/fixtures/battles/content/localization.json ;;
  stages) seed content/stages.json tests/fixtures/battles/content/stages.json ;;
  stattree) seed content/stattree.json tests/fixtures/battles/content/stattree.json ;;
  unit_templates) seed content/unit_templates.json tests/fixtures/battles/content/unit_templates.json ;;
  content_json) seed content/units.json content/localization.json content/stages.json content/stattree.json \
    tests/fixtures/battles/content/{units,localization,stages,stattree}.json ;;
  json_parse | json_record)
    seed content/*.json tests/fixtures/battles/content/*.json build/fuzz/assets/sprites/units/looks.json
    # Whole files are slow to mutate: each also as its first two records, in the file's own shape.
    python3 - "$corpus" content/*.json tests/fixtures/battles/content/*.json $(ls build/fuzz/assets/sprites/units/looks.json 2>/dev/null) <<'CUT'
import json, os, sys
for i, path in enumerate(sys.argv[2:]):
    value = json.load(open(path, encoding="utf-8"))
    if isinstance(value, list):
        value = value[:2]
    elif isinstance(value, dict):
        value = {k: v[:2] if isinstance(v, list) else v for k, v in value.items()}
    with open(os.path.join(sys.argv[1], f"seed-cut{i}-{os.path.basename(path)}"), "w", encoding="utf-8") as out:
        json.dump(value, out, ensure_ascii=False, indent=1)
CUT
    ;;
  base64) seed tests/fixtures/nrbf/*.b64 ;;
  nrbf) for f in tests/fixtures/nrbf/*.b64; do base64 -d <"$f" >"$corpus/seed-$(basename "$f" .b64).bin"; done ;;
  script_steps)
    cat >"$corpus/seed-every-step.json" <<'STEPS'
[{"press": [100, 200]}, {"move": [120, 200]}, {"release": [120, 200]}, {"tap": [640, 360]},
 {"pressRelease": [10, 10]}, {"drag": [[100, 300], [200, 300]], "frames": 5}, {"tapWorld": [16.25, 19.75]},
 {"dragWorld": [[15.1, 19.75], [17.4, 19.75]]}, {"click": "mainUI/PlayButton"}, {"tapAt": "mainUI/SettingButton"},
 {"key": "Escape"}, {"text": "12"}, {"background": true}, {"background": false}, {"frames": 30},
 {"keyDown": "Left"}, {"keyUp": "Left"}, {"pressWorld": [15.5, 19]}, {"moveWorld": [16, 19]},
 {"releaseWorld": [16, 19]}, {"pressReleaseWorld": [16, 19]}, {"touchDown": {"at": [300, 400], "finger": 1}},
 {"touchMove": [310, 400]}, {"touchUp": {"at": [310, 400]}}, {"touchDownWorld": [15, 19]}, {"touchMoveWorld": [15.5, 19]},
 {"touchUpWorld": [15.5, 19]}, {"drag": [[0, 0], [1, 1]]}, {"frames": 1.0},
 {"screenshot": "shot.png"}, {"dump": "end"}, {"quit": true}]
STEPS
    ;;
esac

# The JSON targets mutate with JSON's tokens and the content files' keys.
# Their inputs are kept short (the seeds are cut above) so that each run tries many.
dict=()
[[ $target == json_* ]] && dict=(-dict=fuzz/json.dict -max_len=16384)

# Undefined behaviour is a finding like a crash: the first one stops the run with its input kept.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# An input that runs for 25 s counts as a hang (libFuzzer would wait 20 minutes).
exec "$binary" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
  "${dict[@]}" -artifact_prefix="$work/$target-" "$corpus" >"$work/$target.log" 2>&1
