# Shared helpers for the project's scripts (sourced, not run).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FB_CONF=/etc/firebird/3.0/firebird.conf
FB_PASSWORD_FILE=/etc/firebird/3.0/SYSDBA.password
FB_DATA_DIR=/var/lib/firebird/3.0/data

say() { printf '[brindlemark] %s\n' "$*" >&2; }

# The SYSDBA password: the environment first, else the server installation's own file.
sysdba_password() {
    if [[ -n "${BRINDLEMARK_SYSDBA_PASSWORD:-}" ]]; then
        printf '%s' "$BRINDLEMARK_SYSDBA_PASSWORD"
        return
    fi
    if [[ -r "$FB_PASSWORD_FILE" ]]; then
        # shellcheck disable=SC1090
        ( . "$FB_PASSWORD_FILE"; printf '%s' "${ISC_PASSWORD:-}" )
        return
    fi
    say "no SYSDBA password: set BRINDLEMARK_SYSDBA_PASSWORD or install the server"
    return 1
}

server_listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
