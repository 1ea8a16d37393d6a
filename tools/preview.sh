#!/usr/bin/env bash
# The main job: a score file in, a PDF out.
set -euo pipefail
echo "The preview entry (score file in, PDF out) is not available yet." >&2
exit 2
