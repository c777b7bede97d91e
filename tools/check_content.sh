#!/bin/sh
# Regenerates the content (tools/content, tools/ui) into a copy of assets/ in a temporary folder
# and fails if any file differs from the committed one: the committed assets are what the tools make.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$root/assets" "$work/assets"
python3 "$root/tools/content/make_content.py" "$work/assets" > /dev/null
python3 "$root/tools/ui/ui_templates.py" "$work/assets" > /dev/null
python3 "$root/tools/ui/showcase_templates.py" "$work/assets" > /dev/null
diff -r "$root/assets" "$work/assets"
