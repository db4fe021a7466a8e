#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo through their validators, where installed: both
# must pass with nothing to report above an info. Skipped (77) when neither validator is there.
#   validate-desktop-files.sh DESKTOP_FILE METAINFO_FILE
set -euo pipefail
desktop=${1:?usage: validate-desktop-files.sh DESKTOP_FILE METAINFO_FILE}
metainfo=${2:?usage: validate-desktop-files.sh DESKTOP_FILE METAINFO_FILE}
ran=0
if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$desktop" 2>&1) || { echo "$out"; exit 1; }
    [[ -z $out ]] || { echo "desktop-file-validate: $out"; exit 1; }
    ran=$((ran + 1))
fi
if command -v appstreamcli >/dev/null; then
    # --no-net: the screenshots' addresses are checked for form, not fetched.
    timeout 60 appstreamcli validate --no-net --explain "$metainfo" || exit 1
    ran=$((ran + 1))
fi
if ((ran == 0)); then
    echo "validate-desktop-files: neither desktop-file-validate nor appstreamcli is installed: skipped"
    exit 77
fi
