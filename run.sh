#!/usr/bin/env bash
# Installs what is missing, builds, and runs lithomere with the arguments given.
# Without arguments it shows the main job on the spot: a private MariaDB server of its own, a
# small SQLite sample, a copy of its tables through the command line, and the target's tables
# with their row counts.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target lithomere
program=$PWD/build/src/lithomere
if [ $# -gt 0 ]; then
  exec "$program" "$@"
fi

export LITHOMERE_SERVICES_DIR=/tmp/lithomere-demo-services
scripts/test-services.sh mariadb-start >/dev/null
trap '"$root/scripts/test-services.sh" mariadb-remove >/dev/null' EXIT
# shellcheck disable=SC1091
. "$LITHOMERE_SERVICES_DIR/env"

demo=$(mktemp -d /tmp/lithomere-demo-XXXXXX)
cd "$demo"
export XDG_CONFIG_HOME=$demo/config
schema=${LITHOMERE_MYSQL_SCHEMA_PREFIX}demo

python3 - <<'PY'
import sqlite3
db = sqlite3.connect("sample.db")
db.executescript("""
create table customers (id integer primary key, name text, city text);
insert into customers values (1, 'Ada', 'London'), (2, 'Linus', 'Helsinki'), (3, 'Grace', 'New York');
create table orders (id integer primary key, customer_id integer, total numeric, placed text);
insert into orders values (1, 1, 19.99, '2024-01-05 10:00:00'), (2, 3, 250.00, '2024-02-11 16:30:00');
""")
db.commit()
PY

mariadb_client() {
  MYSQL_PWD=$LITHOMERE_MYSQL_PASSWORD mariadb -h "$LITHOMERE_MYSQL_HOST" -P "$LITHOMERE_MYSQL_PORT" \
    -u "$LITHOMERE_MYSQL_USER" "$@"
}
mariadb_client -e "create database \`$schema\`"

cat > create.sql <<SQL
create table customers (id int primary key, name varchar(100), city varchar(100));
create table orders (id int primary key, customer_id int, total decimal(10,2), placed datetime);
SQL
for table in customers orders; do
  printf '[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceTable=%s\nDestTable=%s\n' \
    "$table" "$table" >"$table.uld"
done
printf '%s\n' "$demo/customers.uld" "$demo/orders.uld" >tasks.txt

logon=(sqlite_database="$demo/sample.db" mysql_server="$LITHOMERE_MYSQL_HOST" mysql_port="$LITHOMERE_MYSQL_PORT"
  mysql_username="$LITHOMERE_MYSQL_USER" mysql_password="$LITHOMERE_MYSQL_PASSWORD" mysql_database="$schema")
echo "== lithomere dest_sql=create.sql ..."
"$program" "${logon[@]}" dest_sql=create.sql logfile=run.log
echo "== lithomere workspace=tasks.txt ..."
"$program" "${logon[@]}" workspace=tasks.txt logfile=run.log
echo "== the target's tables and row counts"
mariadb_client "$schema" --table -e "select 'customers' as \`table\`, count(*) as \`rows\` from customers
      union all select 'orders', count(*) from orders"
echo "The run's log: $demo/run.log"
