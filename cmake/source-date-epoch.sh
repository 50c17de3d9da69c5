#!/bin/sh
# source-date-epoch.sh SOURCE_DIR COMMAND [ARG...]: runs a build step with SOURCE_DATE_EPOCH
# set, as the caller set it or else to the time of the source tree's last commit, so that the
# time stamps a tool writes (rcc's in resources) are the same in every build of one commit.
source_dir=$1
shift
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
    SOURCE_DATE_EPOCH=$epoch
    export SOURCE_DATE_EPOCH
  fi
fi
exec "$@"
