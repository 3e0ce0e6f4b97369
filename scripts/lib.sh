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

# Sets the address the server listens on, read when it starts: 127.0.0.1 for this machine alone, or
# empty for every address of the machine (the server's own default, so the setting is removed).
# Leaves the file alone when it already says so; fails when it must change it and cannot.
set_bind_address() {
    local wanted="$1" current
    current="$(sed -n 's/^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*\([^[:space:]#]*\).*/\1/p' "$FB_CONF" 2>/dev/null | tail -n 1)"
    [[ "$current" == "$wanted" ]] && return 0
    if [[ ! -w "$FB_CONF" ]]; then
        say "cannot write $FB_CONF to set RemoteBindAddress = ${wanted:-(every address)}: run as root"
        return 1
    fi
    if [[ -z "$wanted" ]]; then
        sed -i '/^[[:space:]]*RemoteBindAddress[[:space:]]*=/d' "$FB_CONF"
    elif grep -q '^[[:space:]]*RemoteBindAddress[[:space:]]*=' "$FB_CONF"; then
        sed -i "s/^[[:space:]]*RemoteBindAddress[[:space:]]*=.*/RemoteBindAddress = $wanted/" "$FB_CONF"
    else
        printf 'RemoteBindAddress = %s\n' "$wanted" >>"$FB_CONF"
    fi
}

# Runs isql-fb with the SQL of stdin (extra arguments go to isql-fb), fails on any error: isql
# does not always set its exit status, so its output is checked too. The output is kept in
# ISQL_OUTPUT for the caller's message.
ISQL_OUTPUT=""
run_isql() {
    local status=0
    ISQL_OUTPUT="$(ISC_USER=SYSDBA ISC_PASSWORD="$PASSWORD" isql-fb -q -bail -m "$@" 2>&1)" || status=$?
    if (( status != 0 )) || grep -qE 'Statement failed|SQLSTATE|^Dynamic SQL Error|unsuccessful|[Ee]rror' <<<"$ISQL_OUTPUT"; then
        return 1
    fi
}

sql_quote() { printf "%s" "${1//\'/\'\'}"; }

# Applies the schema's upgrade steps (data/upgrades/*.sql, in name order) that the database at
# TARGET (host:path) has not had yet, recording each in SCHEMA_UPGRADES in the step's own
# transaction. Needs PASSWORD. A database made before the steps existed gets the table first.
apply_upgrades() {
    local target="$1" applied step name
    run_isql "$target" <<'SQL' || return 1
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SCHEMA_UPGRADES')) THEN
  BEGIN
    EXECUTE STATEMENT 'CREATE TABLE SCHEMA_UPGRADES (NAME VARCHAR(100) NOT NULL PRIMARY KEY,
      APPLIED_AT TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL)';
    EXECUTE STATEMENT 'GRANT SELECT ON SCHEMA_UPGRADES TO FULL_ACCESS';
    EXECUTE STATEMENT 'GRANT SELECT ON SCHEMA_UPGRADES TO READ_ONLY_ACCESS';
  END
END^
SET TERM ; ^
COMMIT;
SQL
    run_isql "$target" <<<"SET HEADING OFF; SELECT '=' || NAME FROM SCHEMA_UPGRADES;" || return 1
    applied="$(sed -n 's/^=\(.*[^ ]\) *$/\1/p' <<<"$ISQL_OUTPUT")"
    for step in "$ROOT"/data/upgrades/*.sql; do
        [[ -e "$step" ]] || continue
        name="$(basename "$step" .sql)"
        grep -qxF -- "$name" <<<"$applied" && continue
        # A step may rewrite every client of a large office (minutes): say which one is running.
        say "applying upgrade step $name..."
        if ! { cat "$step"; printf "\nINSERT INTO SCHEMA_UPGRADES (NAME) VALUES ('%s');\nCOMMIT;\n" "$(sql_quote "$name")"; } |
            run_isql "$target"; then
            ISQL_OUTPUT="upgrade step $name: $ISQL_OUTPUT"
            return 1
        fi
        say "applied upgrade step $name"
    done
}
