# Lays out the served folder: the page's files beside the build's, the font's licence, and sw.js with
# this build's version (a digest of every other file) and the list of files to keep for offline play.
foreach(f index.html store.js hazine.js manifest.webmanifest icon.svg)
  file(COPY ${PAGE}/${f} DESTINATION ${SITE})
endforeach()
file(COPY_FILE ${LICENCE} ${SITE}/fonts/LICENSE.txt)
# The game's own pages (the help of the settings app) open in a tab of their own.
file(REMOVE_RECURSE ${SITE}/assets)
file(COPY ${ASSETS}/help DESTINATION ${SITE}/assets)
file(GLOB_RECURSE pages RELATIVE ${SITE} ${SITE}/assets/*)
# The packager names the packed data with a new random UUID at every link; a UUID made of the data's
# own digest takes its place, so the same sources give the same page from any folder on any day.
file(SHA256 ${SITE}/hazine-web.data data)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*" "\\1-\\2-\\3-\\4-\\5" uuid ${data})
file(READ ${SITE}/hazine-web.js loader)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${uuid}\"" loader "${loader}")
file(WRITE ${SITE}/hazine-web.js "${loader}")
set(files index.html store.js hazine.js manifest.webmanifest icon.svg hazine-web.js hazine-web.wasm hazine-web.data
    fonts/DejaVuSans.ttf fonts/DejaVuSans-Bold.ttf fonts/LICENSE.txt ${pages})
set(digests "")
set(list "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} d)
  string(APPEND digests ${d})
  string(APPEND list "  \"./${f}\",\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${PAGE}/sw.js sw)
string(REPLACE "@VERSION@" "${version}" sw "${sw}")
string(REPLACE "@FILES@" "${list}" sw "${sw}")
file(WRITE ${SITE}/sw.js "${sw}")
file(WRITE ${SITE}/version.txt "${version}\n")
