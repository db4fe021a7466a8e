#!/usr/bin/env bash
# Fails, naming each file, when a tracked C++ file differs from what the repository's .clang-format
# makes of it. Run scripts/check-format.sh --fix to format them in place.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
[[ -n "$format" ]] || { echo "check-format: clang-format is not installed (scripts/install-deps.sh)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc' '*.inl')
if [[ ${1:-} == --fix ]]; then
    "$format" -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    "$format" "$f" | cmp -s - "$f" || bad+=("$f")
done
if ((${#bad[@]})); then
    printf 'check-format: not formatted by .clang-format: %s\n' "${bad[@]}" >&2
    echo "check-format: ${#bad[@]} file(s); run scripts/check-format.sh --fix" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
