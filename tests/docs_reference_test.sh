#!/bin/sh
# Fails when docs/reference.md is not what the program's type registry says.
# Usage: docs_reference_test.sh PROGRAM REFERENCE
fresh=$("$1" types --markdown) || exit 1
if ! printf '%s\n' "$fresh" | diff -u "$2" - >&2; then
    echo "docs/reference.md is stale: run scripts/gen-reference and commit it" >&2
    exit 1
fi
