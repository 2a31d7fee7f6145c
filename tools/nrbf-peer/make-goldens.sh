#!/usr/bin/env bash
# Rebuilds the peer and rewrites the golden values under tests/fixtures/nrbf/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../tests/fixtures/nrbf}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
mcs -nologo -warn:4 -out:"$tmp/frontline.exe" "$here/Peer.cs"
mcs -nologo -warn:4 -out:"$tmp/rec.exe" "$here/Peer.cs"
mcs -nologo -target:library -out:"$tmp/UnityEngine.CoreModule.dll" "$here/OtherProgramEnum.cs"
mcs -nologo -define:OTHER_PROGRAM -r:"$tmp/UnityEngine.CoreModule.dll" -out:"$tmp/Assembly-CSharp.exe" "$here/Peer.cs"
mono "$tmp/frontline.exe" goldens "$out"
mono "$tmp/Assembly-CSharp.exe" goldens "$out" other-program-
mono "$tmp/rec.exe" goldens "$out" short-library- info-default version-default
