#!/usr/bin/env bash
# How hard the rounds play: the route finder's human mode plays each round on
# each seed (from the round's first room to its goal, dying and starting
# again as often as it takes), and a table tells, per round and difficulty,
# the games won, the deaths of each seed with their median, and the deaths
# of each room. Runs on a copy of the round directory, never in it.
#
#   human_table.sh BUILD_DIR DATA_DIR [-r "0 1 2"] [-d "3"] [-s "1 .. 10"] [-w 0] [-m MINUTES] [-j JOBS]
#
# -m gives a game up after that many minutes of game time (default 20): a
# game given up counts as not won, marked "(lost)" after its deaths.
set -euo pipefail
usage() { echo "usage: human_table.sh BUILD_DIR DATA_DIR [-r ROUNDS] [-d LEVELS] [-s SEEDS] [-w SPEED] [-m MINUTES] [-j JOBS]" >&2; exit 2; }
[ $# -ge 2 ] || usage
build=$(realpath "$1")
data=$(realpath "$2")
shift 2
rounds="0 1 2" levels="3" seeds="1 2 3 4 5 6 7 8 9 10" speed=0 minutes=20 jobs=6
while [ $# -gt 0 ]; do
    [ $# -ge 2 ] || usage
    case "$1" in
        -r) rounds=$2 ;; -d) levels=$2 ;; -s) seeds=$2 ;; -w) speed=$2 ;; -m) minutes=$2 ;; -j) jobs=$2 ;;
        *) usage ;;
    esac
    shift 2
done
route="$build/tools/nidrel-route"
[ -x "$route" ] || { echo "human_table: no $route" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
cp "$data"/[0-9]*.[0-9]* "$data"/maze.* "$data"/image.* "$work/data/"

# One game: round, difficulty, seed; its report goes to r_d_s.out.
play() {
    local r=$1 d=$2 s=$3 dir="$work/run.$1.$2.$3"
    cp -r "$work/data" "$dir"
    (cd "$dir" && "$route" --human --minutes "$minutes" "$s" 1 game.script "-d$d" "-w$speed" "-r$r" \
        > "$work/$r.$d.$s.out" 2>&1) || true
    rm -rf "$dir"
}
export -f play
export work route minutes speed
for r in $rounds; do for d in $levels; do for s in $seeds; do echo "$r $d $s"; done; done; done |
    xargs -P "$jobs" -n 3 bash -c 'play "$@"' _

for r in $rounds; do
    for d in $levels; do
        for s in $seeds; do
            out="$work/$r.$d.$s.out"
            won=0
            grep -q '^goals reached: 1,.* status 0,' "$out" && won=1
            echo "$s $won $(sed -n 's/^goals reached:.* deaths \([0-9]*\) .*/\1/p' "$out")"
            sed -n 's/^room \([0-9]*\): .* \([0-9]*\) deaths$/room \1 \2/p' "$out"
        done | awk -v r="$r" -v d="$d" -v speed="$speed" '
            /^room / { by[$2] += $3; if ($2 > top) top = $2; next }
            { n++; won += $2; lost[n] = $2 ? "" : "(lost)"; dead[n] = $3 + 0; all += $3 }
            END {
                line = ""
                for (i = 1; i <= n; i++) { line = line sprintf(" %d%s", dead[i], lost[i]); sorted[i] = dead[i] }
                for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
                median = n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
                printf "round %d -d%d -w%d: won %d/%d, deaths median %g, total %d; per seed:%s\n", r, d, speed, won, n, median, all, line
                rooms = ""; most = 0
                for (k = 1; k <= top; k++) { rooms = rooms sprintf(" %d:%d", k, by[k]); if (by[k] > most) most = by[k] }
                printf "    deaths by room:%s; the most in one room %d%%\n", rooms, all ? int(100 * most / all + 0.5) : 0
            }'
    done
done
