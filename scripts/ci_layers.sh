#!/usr/bin/env bash
# The layers hold: every file under src/ includes only headers of the layers it may use, the engine and
# the game use nothing of the operating system, SQLite or SDL, and each library links alone with only
# the libraries it declares. A file that breaks a rule is named with the include that breaks it.
#   src/platform            the engine: only platform/
#   src/<component folder>  the game's components: platform/ and the component folders (not scenes/)
#   src/scenes              platform/, the component folders and scenes/
#   src/store/NAME          a store backend: platform/ and store/NAME/
#   src/host/posix          what hosts on POSIX share: platform/ and host/posix/
#   src/host/script         the script runner: platform/, the component folders (the stand-in ad
#                           service it drives is the game's) and host/script/
#   src/host/common         what the window and the page share (synthesized sounds, links): platform/
#                           and host/common/
#   src/host/NAME           a host: everything but another host's folder
# The component folders are the ones the build lists in HAZINE_COMPONENT_FOLDERS.
set -euo pipefail
cd "$(dirname "$0")/.."

read -r -a folders < <(sed -n 's/^set(HAZINE_COMPONENT_FOLDERS \(.*\))$/\1/p' CMakeLists.txt)
if [ ${#folders[@]} -eq 0 ]; then
  echo "ci_layers: CMakeLists.txt sets no HAZINE_COMPONENT_FOLDERS" >&2
  exit 1
fi
components=()
for f in "${folders[@]}"; do components+=("$f/"); done

# What a file of a folder may include (prefixes of quoted include paths); empty: the folder has no layer.
allowed_for() {
  local folder=$1
  case "$folder" in
    platform) echo "platform/" ;;
    scenes) echo "platform/ ${components[*]} scenes/" ;;
    store/*) echo "platform/ $folder/" ;;
    host/posix | host/common) echo "platform/ $folder/" ;;
    host/script) echo "platform/ ${components[*]} $folder/" ;;
    host/*) echo "platform/ ${components[*]} scenes/ store/ host/posix/ host/script/ host/common/ $folder/" ;;
    *)
      for f in "${components[@]}"; do
        if [ "$folder/" = "$f" ]; then
          echo "platform/ ${components[*]}"
          return
        fi
      done
      ;;
  esac
}

# The engine and the game know no operating system, no SQLite, no SDL, no browser.
system_headers='^(sqlite3\.h|SDL.*|unistd\.h|signal\.h|csignal|poll\.h|fcntl\.h|sys/.*|spawn\.h|pthread\.h|dlfcn\.h|termios\.h|emscripten.*)$'
system_words='\b(sqlite3_[a-z_]+|sigaction|STDIN_FILENO|stdin|std::cin|poll)\b'

bad=0
report() {
  echo "ci_layers: $1" >&2
  bad=$((bad + 1))
}

mapfile -t files < <(find src -name '*.cpp' -o -name '*.hpp' -o -name '*.h' | sort)
for file in "${files[@]}"; do
  rel=${file#src/}
  folder=$(dirname "$rel")
  # The folder of a layer is its first part, or the first two for a store or a host.
  case "$folder" in
    store/* | host/*) folder=$(echo "$folder" | cut -d/ -f1-2) ;;
    *) folder=${folder%%/*} ;;
  esac
  allowed=$(allowed_for "$folder")
  if [ -z "$allowed" ]; then
    report "$file: src/$folder belongs to no layer (a component folder goes into HAZINE_COMPONENT_FOLDERS)"
    continue
  fi
  while IFS=: read -r line path; do
    ok=0
    for prefix in $allowed; do
      case "$path" in "$prefix"*) ok=1 ;; esac
    done
    case "$path" in *../*) ok=0 ;; esac
    [ $ok -eq 1 ] || report "$file:$line: includes \"$path\", which src/$folder may not use"
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/' || true)
  case "$folder" in
    store/* | host/*) continue ;;
  esac
  while IFS=: read -r line path; do
    [[ "$path" =~ $system_headers ]] && report "$file:$line: includes <$path>, a system the engine and game do not know"
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<' "$file" | sed -E 's/^([0-9]+):[^<]*<([^>]*)>.*/\1:\2/' || true)
  while IFS= read -r hit; do
    report "$file:${hit%%:*}: uses '${hit#*:}', which belongs to a host or a store"
  done < <(grep -n -o -E "$system_words" "$file" || true)
done

if [ $bad -gt 0 ]; then
  echo "ci_layers: $bad includes or uses break the layers" >&2
  exit 1
fi
echo "ci_layers: ${#files[@]} files keep to their layers"

# Each library linked alone (tests/link): the build of these programs fails on a hidden dependency.
if [ "${1:-}" != --includes-only ]; then
  [ -f build/default/build.ninja ] || cmake --preset default >/dev/null
  cmake --build --preset default --target link_alone >/dev/null
  mkdir -p build/default/graph
  cmake --preset default --graphviz=build/default/graph/libraries.dot >/dev/null
  echo "ci_layers: every library links alone with what it declares; the libraries and their edges:"
  # The libraries are what tests/link links alone.
  sed -n 's#.*// \([a-z_]*\) -> \(.*\)$#\1 \2#p' build/default/graph/libraries.dot |
    awk '$1 ~ /^link_alone_/ { library[$2] = 1; next }
         { out[$1] = out[$1] " " $2 }
         END { for (f in out) if (f in library) print "  " f " ->" out[f] }' | sort
fi
