# Shared helpers for the project's scripts (sourced, not run).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FB_CONF=/etc/firebird/3.0/firebird.conf
FB_PASSWORD_FILE=/etc/firebird/3.0/SYSDBA.password
FB_DATA_DIR=/var/lib/firebird/3.0/data

say() { printf '[brindlemark] %s\n' "$*" >&2; }

# The SYSDBA password: the environment first, else the server installation's own file. Fails
# (with a hint) when neither gives one.
sysdba_password() {
    local password="${BRINDLEMARK_SYSDBA_PASSWORD:-}"
    if [[ -z "$password" && -r "$FB_PASSWORD_FILE" ]]; then
        # shellcheck disable=SC1090
        password="$( . "$FB_PASSWORD_FILE"; printf '%s' "${ISC_PASSWORD:-}" )"
    fi
    if [[ -z "$password" ]]; then
        say "no SYSDBA password: set BRINDLEMARK_SYSDBA_PASSWORD, or install the server (scripts/setup)" \
            "so that $FB_PASSWORD_FILE holds ISC_PASSWORD"
        return 1
    fi
    printf '%s' "$password"
}

server_listening() { (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null; }
