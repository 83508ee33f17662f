#!/bin/sh
# Renders the manual page as man(1) does and fails on any warning of the
# formatter, or when the page's title names another version than the
# program's. Usage: check_manual.sh PAGE VERSION
page="$1"
version="$2"
warnings=$(groff -man -ww -z "$page" 2>&1 >/dev/null)
status=$?
if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  echo "groff -man -ww -z $page: exit status $status, warnings above"
  exit 1
fi
if ! grep -q "^\.TH PARVANTA 1 \"[^\"]*\" \"Parvanta $version\"" "$page"; then
  echo "$page: the .TH line does not name Parvanta $version"
  exit 1
fi
