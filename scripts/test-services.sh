#!/usr/bin/env bash
# Starts and stops the private services the tests need: a MariaDB server and an sshd,
# both on 127.0.0.1 on free ports, with their data under one state folder.
#   scripts/test-services.sh start|stop|status
# start writes the addresses and credentials to "$STATE/env" as shell exports; the tests
# read them from the environment or from that file. stop ends exactly what start began.
#
# A test that stops or restarts its server has one of its own, in a state folder of its own
# (LITHOMERE_SERVICES_DIR), with the MariaDB part alone:
#   scripts/test-services.sh mariadb-start|mariadb-stop|mariadb-resume|mariadb-remove
# mariadb-start installs and starts a fresh server and writes its "$STATE/env"; mariadb-stop shuts
# it down cleanly, keeping its data; mariadb-resume starts it again on the same port with the same
# data; mariadb-remove stops it and deletes the state folder.
set -euo pipefail

STATE=${LITHOMERE_SERVICES_DIR:-/tmp/lithomere-services}
SSH_USER=${LITHOMERE_SSH_TEST_USER:-lithomere_ssh}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

random_secret() {
  openssl rand -hex 12
}

wait_for() { # seconds, command...
  local seconds=$1; shift
  for _ in $(seq 1 $((seconds * 10))); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

run_mariadb() {
  local dir=$STATE/mariadb port=$1
  /usr/sbin/mariadbd --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$dir/mysqld.sock" --port="$port" \
    --bind-address=127.0.0.1 --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" --user=root \
    --skip-name-resolve --local-infile=1 --max-allowed-packet=256M --innodb-buffer-pool-size=512M \
    --innodb-flush-log-at-trx-commit=2 --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
    --sql-mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION \
    >"$dir/stdout.log" 2>&1 </dev/null &
  if ! wait_for 60 mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping; then
    echo "test-services: MariaDB did not start; see $dir/error.log" >&2
    cat "$dir/error.log" >&2 || true
    return 1
  fi
}

start_mariadb() {
  local dir=$STATE/mariadb port=$1 admin_pw=$2 user_pw=$3
  # A temporary folder of its own: servers installed side by side must not meet in /tmp.
  mkdir -p "$dir/tmp"
  if ! mariadb-install-db --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --user=root \
    --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1; then
    echo "test-services: MariaDB could not be installed; see $dir/install.log" >&2
    cat "$dir/install.log" >&2 || true
    return 1
  fi
  run_mariadb "$port"
  # The administrator may do anything; the user owns only the schemas whose names start with "lt_".
  mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot <<SQL
CREATE USER 'lithomere_admin'@'%' IDENTIFIED BY '$admin_pw';
GRANT ALL PRIVILEGES ON *.* TO 'lithomere_admin'@'%' WITH GRANT OPTION;
CREATE USER 'lithomere_user'@'%' IDENTIFIED BY '$user_pw';
GRANT ALL PRIVILEGES ON \`lt\\_%\`.* TO 'lithomere_user'@'%';
FLUSH PRIVILEGES;
SQL
}

start_sshd() {
  local dir=$STATE/sshd port=$1 password=$2
  mkdir -p "$dir" /run/sshd
  chmod 0755 /run/sshd
  if ! id "$SSH_USER" >/dev/null 2>&1; then
    useradd --create-home --shell /bin/sh "$SSH_USER"
  fi
  echo "$SSH_USER:$password" | chpasswd
  rm -f "$dir/host_key" "$dir/host_key.pub"
  ssh-keygen -q -t ed25519 -N '' -f "$dir/host_key"
  cat >"$dir/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $dir/host_key
PidFile $dir/sshd.pid
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication no
UsePAM no
PermitRootLogin no
AllowUsers $SSH_USER
AllowTcpForwarding yes
StrictModes no
MaxSessions 64
MaxStartups 64
CONF
  /usr/sbin/sshd -f "$dir/sshd_config" -E "$dir/sshd.log"
  if ! wait_for 20 test -s "$dir/sshd.pid"; then
    echo "test-services: sshd did not start; see $dir/sshd.log" >&2
    cat "$dir/sshd.log" >&2 || true
    return 1
  fi
}

stop_pidfile() {
  local pidfile=$1
  [ -s "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  if kill "$pid" 2>/dev/null; then
    for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$pidfile"
}

stop() {
  stop_pidfile "$STATE/sshd/sshd.pid"
  stop_pidfile "$STATE/mariadb/mysqld.pid"
  rm -rf "$STATE"
}

mysql_env() { # port admin-password user-password
  cat <<ENV
export LITHOMERE_MYSQL_HOST='127.0.0.1'
export LITHOMERE_MYSQL_PORT='$1'
export LITHOMERE_MYSQL_ADMIN_USER='lithomere_admin'
export LITHOMERE_MYSQL_ADMIN_PASSWORD='$2'
export LITHOMERE_MYSQL_USER='lithomere_user'
export LITHOMERE_MYSQL_PASSWORD='$3'
export LITHOMERE_MYSQL_SCHEMA_PREFIX='lt_'
ENV
}

# Installs and starts a fresh MariaDB on a free port; its settings begin "$STATE/env".
fresh_mariadb() {
  local port admin_pw user_pw
  port=$(free_port)
  admin_pw=$(random_secret)
  user_pw=$(random_secret)
  start_mariadb "$port" "$admin_pw" "$user_pw"
  (umask 077 && mysql_env "$port" "$admin_pw" "$user_pw" >"$STATE/env")
  echo "test-services: MariaDB on 127.0.0.1:$port; settings in $STATE/env"
}

new_state() {
  mkdir -p "$STATE"
  chmod 0700 "$STATE"
}

mariadb_start() {
  mariadb_remove
  new_state
  fresh_mariadb
}

mariadb_resume() {
  local port
  port=$(sed -n "s/^export LITHOMERE_MYSQL_PORT='\(.*\)'$/\1/p" "$STATE/env")
  run_mariadb "$port"
}

mariadb_remove() {
  stop_pidfile "$STATE/mariadb/mysqld.pid"
  rm -rf "$STATE"
}

start() {
  stop
  new_state
  fresh_mariadb
  local ssh_port ssh_pw
  ssh_port=$(free_port)
  ssh_pw=$(random_secret)
  start_sshd "$ssh_port" "$ssh_pw"
  umask 077
  cat >>"$STATE/env" <<ENV
export LITHOMERE_SSH_HOST='127.0.0.1'
export LITHOMERE_SSH_PORT='$ssh_port'
export LITHOMERE_SSH_USER='$SSH_USER'
export LITHOMERE_SSH_PASSWORD='$ssh_pw'
export LITHOMERE_SSH_HOST_KEY='$STATE/sshd/host_key.pub'
ENV
  echo "test-services: sshd on 127.0.0.1:$ssh_port; settings in $STATE/env"
}

case "${1:-}" in
  mariadb-*)
    if [ -z "${LITHOMERE_SERVICES_DIR:-}" ]; then
      echo "test-services: $1 needs LITHOMERE_SERVICES_DIR, a state folder of the test's own" >&2
      exit 2
    fi ;;
esac

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  status) [ -s "$STATE/env" ] && cat "$STATE/env" | sed -E "s/(PASSWORD=).*/\1.../" ;;
  mariadb-start) mariadb_start ;;
  mariadb-stop) stop_pidfile "$STATE/mariadb/mysqld.pid" ;;
  mariadb-resume) mariadb_resume ;;
  mariadb-remove) mariadb_remove ;;
  *) echo "usage: $0 start|stop|status|mariadb-start|mariadb-stop|mariadb-resume|mariadb-remove" >&2; exit 2 ;;
esac
