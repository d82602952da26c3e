# The account that runs Wine for the Windows tests and the demo (sourced, not run).
# Root passes every permission check, so Wine run as root opens read-only files for writing and
# the tests would not see Windows' permissions: started as root, the harness runs Wine as the
# unprivileged system user below (made by scripts/setup.sh); started by anyone else, as the caller.

VANTREL_WINE_USER=vantrel-wine

# True when Wine runs as VANTREL_WINE_USER rather than as the caller.
wine_user_switch() { [ "$(id -u)" -eq 0 ]; }

# The uid that Wine runs as.
wine_user_uid() {
  if wine_user_switch; then id -u "$VANTREL_WINE_USER"; else id -u; fi
}

# Fails with a hint when the account is needed and missing.
wine_user_check() {
  wine_user_switch || return 0
  id -u "$VANTREL_WINE_USER" >/dev/null 2>&1 && return 0
  echo "the user $VANTREL_WINE_USER that runs Wine is missing: run scripts/setup.sh" >&2
  return 1
}

# wine_user_run HOME CMD...: runs CMD as the Wine user, HOME its home directory; wine_user_exec
# replaces the shell with it. The caller's environment is kept, but for the user's names.
wine_user_run() {
  local as_user
  wine_user_prefix "$1"
  shift
  "${as_user[@]}" "$@"
}
wine_user_exec() {
  local as_user
  wine_user_prefix "$1"
  shift
  exec "${as_user[@]}" "$@"
}
wine_user_prefix() {
  as_user=()
  wine_user_switch || return 0
  as_user=(env -u XDG_RUNTIME_DIR HOME="$1" USER="$VANTREL_WINE_USER" LOGNAME="$VANTREL_WINE_USER"
           setpriv --reuid="$VANTREL_WINE_USER" --regid="$VANTREL_WINE_USER" --init-groups --)
}

# wine_user_give PATH...: makes the Wine user own each PATH and all it holds, so that a program
# under Wine can read and write what root made for it (root keeps every right regardless).
wine_user_give() {
  wine_user_switch || return 0
  chown -R "$VANTREL_WINE_USER:$VANTREL_WINE_USER" -- "$@"
}

# wine_user_reach PATH...: lets the Wine user search every folder on the way to each PATH (a clone
# under /root, whose mode is 700): where it may not, others are granted search, never listing.
wine_user_reach() {
  wine_user_switch || return 0
  local path dir part parts
  for path in "$@"; do
    dir=""
    IFS=/ read -ra parts <<<"${path#/}"
    for part in "${parts[@]}"; do
      dir="$dir/$part"
      wine_user_run / test -x "$dir" || chmod o+x "$dir"
    done
  done
}
