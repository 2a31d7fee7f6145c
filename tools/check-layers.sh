#!/usr/bin/env bash
# Fails when a source file includes from a floor above its own: the floors of the README's
# layout, each allowed to include only the floors listed for it.
set -euo pipefail
src=${1:-$(dirname "$0")/../src}

declare -A allowed=(
  [engine]="engine"
  [data]="engine data player"
  [player]="engine data player"
  [services]="engine data player services"
  [battle]="engine data player services battle placement stattree ui"
  [placement]="engine data player services battle placement stattree ui"
  [stattree]="engine data player services battle placement stattree ui"
  [ui]="engine data player services battle placement stattree ui"
  [devtools]="engine data player services battle placement stattree ui devtools"
  [app]="engine data player services battle placement stattree ui devtools app"
)

status=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  floor=${rel%%/*}
  [[ $floor == "$rel" ]] && continue  # main.cpp composes everything
  if [[ -z ${allowed[$floor]+set} ]]; then
    echo "$rel: folder '$floor' has no floor in tools/check-layers.sh" >&2
    status=1
    continue
  fi
  while IFS=: read -r line target; do
    top=${target%%/*}
    [[ " ${allowed[$floor]} " == *" $top "* ]] && continue
    echo "$rel:$line: $floor/ includes \"$target\" from $top/, a floor above it" >&2
    status=1
  done < <(grep -n '^#include "[a-z_]*/' "$file" | sed 's/^\([0-9]*\):#include "\([^"]*\)".*/\1:\2/' || true)
done < <(find "$src" -name '*.cpp' -print0 -o -name '*.h' -print0)
exit $status
