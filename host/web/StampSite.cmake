# Gives the built site its build id and writes the two files that carry it: the page (index.html) and the
# service worker (sw.js), from their templates in SOURCE_DIR.
#   cmake -DSITE_DIR=SITE -DSOURCE_DIR=host/web -P StampSite.cmake
# The id is a hash of every file the build serves and of the two templates, so any change to the game, the
# pack, the page or the worker makes a new id, and the same sources make the same id again. The worker gets
# each served file's SHA-256, against which it checks what it caches. settings.json is left out: it is the
# site owner's to edit after the build.
foreach(var SITE_DIR SOURCE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "StampSite.cmake needs -D${var}=...")
  endif()
endforeach()
set(BUILT_FILES icon-192.png icon-512.png manifest.webmanifest velmora.data velmora.js velmora.wasm)
set(TEMPLATES index.html sw.js)

set(listing "")
foreach(name IN LISTS BUILT_FILES)
  if(NOT EXISTS ${SITE_DIR}/${name})
    message(FATAL_ERROR "the site has no ${name}")
  endif()
  file(SHA256 ${SITE_DIR}/${name} hash)
  set(hash_${name} ${hash})
  string(APPEND listing "${name} ${hash}\n")
endforeach()
foreach(name IN LISTS TEMPLATES)
  file(SHA256 ${SOURCE_DIR}/${name} hash)
  string(APPEND listing "template ${name} ${hash}\n")
endforeach()
string(SHA256 whole "${listing}")
string(SUBSTRING ${whole} 0 16 BUILD)

# configure_file leaves a file alone when its content is unchanged, so an unchanged build touches nothing.
set(FILES "")
configure_file(${SOURCE_DIR}/index.html ${SITE_DIR}/index.html @ONLY)
file(SHA256 ${SITE_DIR}/index.html hash_index.html)
set(FILES "{\n")
foreach(name IN LISTS BUILT_FILES ITEMS index.html)
  string(APPEND FILES "  \"${name}\": \"${hash_${name}}\",\n")
endforeach()
string(REGEX REPLACE ",\n$" "\n}" FILES "${FILES}")
configure_file(${SOURCE_DIR}/sw.js ${SITE_DIR}/sw.js @ONLY)
message(STATUS "the site's build is ${BUILD}")
