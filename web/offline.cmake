# Writes the service worker sw.js into the web build folder DIR from the
# template TEMPLATE: its version is a digest of every file it keeps, so
# that a build that changes any of them makes a new worker with a cache of
# its own. Run with cmake -DDIR=... -DTEMPLATE=... -DFILES=a,b,c -P offline.cmake.
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(listed "")
foreach(name IN LISTS FILES)
  file(SHA256 ${DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  if(listed)
    string(APPEND listed ", ")
  endif()
  string(APPEND listed "'${name}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 NIDREL_WEB_VERSION)
set(NIDREL_WEB_FILES ${listed})
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
